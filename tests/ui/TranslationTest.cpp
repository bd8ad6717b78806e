// Run-time language switching through gettext on a machine that may have no
// locale but C and C.UTF-8.
#include "platform/Translation.h"

#include <gtest/gtest.h>

namespace {

using namespace zalb::translation;

class Translation : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLocaleDir(ZALB_LOCALE_DIR);
        switchDomain(defaultDomain);
    }
    void TearDown() override { setLanguage(""); }
};

TEST_F(Translation, SwitchesLanguageAtRunTime)
{
    struct Row {
        const char* code;
        const char* openStudy;
        const char* attention;
    };
    const Row rows[] = {
        {"en", "&Open study", "ATTENTION"},   {"it", "&Apri studio", "ATTENZIONE"},
        {"pt", "&Abrir estudo", "ATENÇÃO"},   {"es", "&Abrir estudio", "ATENCIÓN"},
        {"en", "&Open study", "ATTENTION"},   {"fr", "&Abrir estudio", "ATENCIÓN"}, // no catalogue: the ids
    };
    for (const Row& row : rows) {
        setLanguage(row.code);
        EXPECT_EQ(language(), row.code);
        EXPECT_EQ(translate("&Abrir estudio"), row.openStudy) << row.code;
        EXPECT_EQ(translate("ATENCIÓN"), row.attention) << row.code;
    }
}

TEST_F(Translation, TranslatesInANamedDomainAndSwitchesDomains)
{
    setLanguage("it");
    EXPECT_EQ(translateIn(languageNamesDomain, "en"), "Inglese");
    EXPECT_EQ(translateIn(languageNamesDomain, "xx"), "xx");
    EXPECT_EQ(translate("Salir"), "Esci");

    EXPECT_EQ(switchDomain(languageNamesDomain), defaultDomain);
    EXPECT_EQ(translate("pt"), "Portoghese");
    EXPECT_EQ(translate("Salir"), "Salir"); // not in this domain
    EXPECT_EQ(switchDomain(defaultDomain), languageNamesDomain);
    EXPECT_EQ(translate("Salir"), "Esci");
    EXPECT_EQ(translate(""), "");
}

TEST_F(Translation, ListsTheLanguagesWithACatalogue)
{
    const std::vector<std::string> all = {"en", "es", "it", "pt"};
    EXPECT_EQ(availableLanguages(defaultDomain), all);
    EXPECT_EQ(availableLanguages(reportDomain), all);
    EXPECT_TRUE(availableLanguages("NoSuchDomain").empty());
}

TEST_F(Translation, EmptyCodeRestoresTheUsersLanguageVariable)
{
    // The user's LANGUAGE as the process found it (unset here) comes back.
    setLanguage("en");
    setLanguage("");
    EXPECT_EQ(userLanguageVariable(), "");
    EXPECT_EQ(translate("Salir"), "Salir");
}

} // namespace
