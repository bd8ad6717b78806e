// The system's user-interface language from the environment.
#include "platform/Translation.h"
#include "platform/UiLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace zalb::uilanguage;

void setOrUnset(const char* name, const char* value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

TEST(UiLanguage, FollowsGettextPrecedence)
{
    struct Row {
        const char *language, *lcAll, *lcMessages, *lang;
        const char* expected;
    };
    const Row rows[] = {
        {nullptr, nullptr, nullptr, "es_AR.UTF-8", "es"},
        {nullptr, nullptr, "it_IT.UTF-8", "es_AR.UTF-8", "it"},
        {nullptr, "pt_BR.UTF-8", "it_IT.UTF-8", "es_AR.UTF-8", "pt"},
        {"fr:en", "pt_BR.UTF-8", "it_IT", "es_AR.UTF-8", "fr"},
        {"", nullptr, nullptr, "de_DE@euro", "de"},
        {nullptr, "", "", "en_GB", "en"},
        {nullptr, nullptr, nullptr, "C.UTF-8", ""},
        {nullptr, "POSIX", nullptr, "es_ES", ""},
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const Row& row : rows) {
        setOrUnset("LANGUAGE", row.language);
        setOrUnset("LC_ALL", row.lcAll);
        setOrUnset("LC_MESSAGES", row.lcMessages);
        setOrUnset("LANG", row.lang);
        EXPECT_EQ(systemUiLanguage(), row.expected)
            << "LANGUAGE=" << (row.language ? row.language : "-") << " LC_ALL=" << (row.lcAll ? row.lcAll : "-")
            << " LC_MESSAGES=" << (row.lcMessages ? row.lcMessages : "-") << " LANG=" << (row.lang ? row.lang : "-");
    }
}

TEST(UiLanguage, ProgramSupportsFourLanguagesElseEnglish)
{
    const std::pair<const char*, const char*> rows[] = {
        {"en", "en"}, {"es", "es"}, {"it", "it"}, {"pt", "pt"}, {"fr", "en"}, {"", "en"}, {"de", "en"}};
    for (const auto& [code, expected] : rows)
        EXPECT_EQ(supportedOrEnglish(code), expected) << code;
}

// Last: once the translation layer sets LANGUAGE itself, the user's own value
// still decides the system language.
TEST(UiLanguage, IgnoresTheLanguageVariableTheProgramSet)
{
    setenv("LANGUAGE", "pt", 1);
    unsetenv("LC_ALL");
    zalb::translation::setLocaleDir(ZALB_LOCALE_DIR);
    zalb::translation::setLanguage("it");
    EXPECT_STREQ(std::getenv("LANGUAGE"), "it");
    EXPECT_EQ(systemUiLanguage(), "pt");
    zalb::translation::setLanguage("");
    EXPECT_STREQ(std::getenv("LANGUAGE"), "pt");
}

} // namespace
