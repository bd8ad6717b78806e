#pragma once
#include <string>

namespace zalb::uilanguage {

// The system's user-interface language as a lower-case ISO 639-1 code ("fr"),
// from LANGUAGE (its first entry), LC_ALL, LC_MESSAGES, LANG, in gettext's order
// of precedence; empty for "C", "POSIX" or nothing set.
std::string systemUiLanguage();

// The language part of one locale name: "pt_BR.UTF-8@euro" -> "pt".
std::string languageOfLocaleName(const std::string& name);

// The program's choice for a system language: "en", "es", "it", "pt", else "en".
std::string supportedOrEnglish(const std::string& code);

} // namespace zalb::uilanguage
