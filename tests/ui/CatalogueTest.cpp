// The catalogues: every .po passes msgfmt's checks, and every message id the
// windows use is in every language's catalogue, translated outside Spanish.
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using zalb::test::runCommand;

using zalb::test::sourceDir;

const std::vector<std::string> languages = {"es", "en", "it", "pt"};
const std::vector<std::string> domains = {"default", "ZalbReport", "IsoToLanguageNames"};

std::string quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// msgid -> msgstr of a catalogue, read through msgcat's plain layout.
std::map<std::string, std::string> entries(const fs::path& po)
{
    auto result = runCommand("msgcat --no-wrap --no-location " + quoted(po));
    std::map<std::string, std::string> map;
    std::regex pair(R"re(msgid "((?:[^"\\]|\\.)*)"\nmsgstr "((?:[^"\\]|\\.)*)")re");
    for (std::sregex_iterator it(result.output.begin(), result.output.end(), pair), end; it != end; ++it)
        map[(*it)[1]] = (*it)[2];
    return map;
}

TEST(Catalogues, EveryCatalogueExistsAndPassesMsgfmtCheck)
{
    for (const auto& lang : languages) {
        for (const auto& domain : domains) {
            fs::path po = sourceDir() / "locale" / lang / "LC_MESSAGES" / (domain + ".po");
            ASSERT_TRUE(fs::is_regular_file(po)) << po;
            auto result = runCommand("msgfmt --check --output-file=/dev/null " + quoted(po) + " 2>&1");
            EXPECT_EQ(result.status, 0) << po << ": " << result.output;
        }
    }
}

TEST(Catalogues, EveryMessageOfTheWindowsIsInEveryCatalogue)
{
    fs::path pot = zalb::test::freshFolder("pot") / "ui.pot";
    std::string sources;
    // Every folder whose windows or refusals reach the user in the "default" domain.
    for (const char* folder : {"ui", "platform", "acquisition", "study", "reportengine"}) {
        if (!fs::is_directory(sourceDir() / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(sourceDir() / folder))
            if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h")
                sources += " " + quoted(entry.path());
    }
    // The report view and the report dialogs speak in the "default" domain too.
    for (const char* file : {"report/frReport.cpp", "report/fReportOptions.cpp", "report/fReportDataEditor.cpp"})
        if (fs::is_regular_file(sourceDir() / file))
            sources += " " + quoted(sourceDir() / file);
    auto extract = runCommand("xgettext --language=C++ --from-code=UTF-8 --keyword=tx --keyword=N_ "
                              "--keyword=translate --keyword=translateIn:2 --output=" +
                              quoted(pot) + sources + " 2>&1");
    ASSERT_EQ(extract.status, 0) << extract.output;
    auto used = entries(pot);
    used.erase("");
    ASSERT_GT(used.size(), 50u);

    for (const auto& lang : languages) {
        auto catalogue = entries(sourceDir() / "locale" / lang / "LC_MESSAGES" / "default.po");
        for (const auto& [msgid, unused] : used) {
            auto found = catalogue.find(msgid);
            ASSERT_NE(found, catalogue.end()) << lang << " lacks \"" << msgid << "\"";
            if (lang != "es") {
                EXPECT_FALSE(found->second.empty()) << lang << " leaves \"" << msgid << "\" untranslated";
            }
        }
    }
}

TEST(Catalogues, LanguageNamesCoverEveryLanguage)
{
    for (const auto& lang : languages) {
        auto names = entries(sourceDir() / "locale" / lang / "LC_MESSAGES" / "IsoToLanguageNames.po");
        for (const auto& code : languages)
            EXPECT_FALSE(names[code].empty()) << lang << " has no name for " << code;
    }
}

} // namespace
