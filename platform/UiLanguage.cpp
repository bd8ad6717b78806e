#include "platform/UiLanguage.h"

#include "platform/Translation.h"

#include <cctype>
#include <cstdlib>

namespace zalb::uilanguage {
namespace {

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

std::string languageOfLocaleName(const std::string& name)
{
    std::string code;
    for (char c : name) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code == "c" || code == "posix")
        return {};
    return code;
}

std::string systemUiLanguage()
{
    // The translation layer sets LANGUAGE itself; what counts is the user's own.
    std::string languageList = translation::userLanguageVariable();
    std::string first = languageList.substr(0, languageList.find(':'));
    if (std::string code = languageOfLocaleName(first); !code.empty())
        return code;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = variable(name);
        if (value.empty())
            continue;
        return languageOfLocaleName(value);
    }
    return {};
}

std::string supportedOrEnglish(const std::string& code)
{
    for (const char* known : {"en", "es", "it", "pt"})
        if (code == known)
            return code;
    return "en";
}

} // namespace zalb::uilanguage
