#pragma once
// The study report's layout as readable tables, built through the engine's
// model. report/ZALBReport.frf is this template as a stream; the generator
// beside it writes the file and a test checks the file still matches.

#include <string>

class TfrReport;

// Replaces the report's pages, values and variable list by the study report's.
void buildZALBReportTemplate(TfrReport& report);

// The template as a version-23 stream, header printer "Impresora por defecto".
std::string zalbReportTemplateStream();
