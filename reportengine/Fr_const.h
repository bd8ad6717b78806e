#pragma once
#include <string>

// The engine's own texts, numbered 53000..55345 (Spanish, stored UTF-8).
// A number the table lacks loads as an empty text; the others pass through
// the "default" catalogue of the current language.
std::string frLoadStr(int number);

// How many numbers the table holds.
int frLoadStrCount();
