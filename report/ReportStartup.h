#pragma once

// Registers the report's five chart classes and its PDF export filter with
// the engine, after running frStartup() and pdfStartup(); safe to call twice.
// Called by the program's start-up and by tests (no static initialisers).
void reportStartup();
