#pragma once
// The report template's translation: the engine's report component is
// translated line by line, so bracketed names stay inside whole message ids.

class TfrReport;

// Translates every line of every text object of the report's template in the
// current domain and language, a line as one message id; empty lines and
// lines without an entry stay as they are. Nothing else of the report changes.
void translateReport(TfrReport& report);
