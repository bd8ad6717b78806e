#pragma once
#include <string>
#include <vector>

// GNU gettext behind a small interface: the Spanish texts of the program are the
// message ids; catalogues live in <localeDir>/<lang>/LC_MESSAGES/<domain>.mo.
// The language is switched at run time, also on a machine whose only locales
// are C and C.UTF-8.
namespace zalb::translation {

inline constexpr const char* defaultDomain = "default";
inline constexpr const char* reportDomain = "ZalbReport";
inline constexpr const char* languageNamesDomain = "IsoToLanguageNames";

// Binds the three domains to the folder and makes "default" current.
void setLocaleDir(const std::string& folder);
const std::string& localeDir();

// The "locale" folder beside the running program.
std::string programLocaleDir();

// Switches every domain to the language code ("en", "es", ...); the empty code
// restores the system's own choice. Qt's own dialogs and standard buttons follow
// (Qt's catalogue of that language) once the application object exists.
void setLanguage(const std::string& code);
const std::string& language();

// Makes a domain current for translate(); returns the one that was current.
std::string switchDomain(const std::string& domain);
const std::string& currentDomain();

std::string translate(const char* msgid);
std::string translate(const std::string& msgid);
std::string translateIn(const char* domain, const char* msgid);

// Language codes that have a catalogue of the domain, sorted by code.
std::vector<std::string> availableLanguages(const std::string& domain);

// The LANGUAGE variable as the user had it before this module replaced it.
std::string userLanguageVariable();

} // namespace zalb::translation

// Marks a message id for xgettext without translating it here.
#ifndef N_
#define N_(text) text
#endif
