#pragma once
// The report dialogs, made once by the program's createForms.
class TFormReportOptions;
class TFormReportDataEditor;

extern TFormReportOptions* formReportOptions;
extern TFormReportDataEditor* formReportDataEditor;
