#include "study/ReportData.h"

#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Xml.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Entry {
    std::string tag, key, value;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> entriesOf(const fs::path& file)
{
    const zalb::xml::Document document = zalb::xml::Document::parseFile(file);
    EXPECT_EQ(document.root().tagName(), "ZALBReport");
    std::vector<Entry> entries;
    for (const zalb::xml::Element& child : document.root().children())
        entries.push_back({child.tagName(), child.attribute("key"), child.text()});
    return entries;
}

TEST(ReportData, DefaultsOnAMissingFile)
{
    const fs::path file = zalb::test::freshFolder("report") / "00000001.report";
    TXmlFileZALBReportData data(file.c_str(), false);
    EXPECT_FALSE(fs::exists(file)) << "reading a missing file writes nothing";
    struct Row {
        const char* key;
        const char* value;
    };
    const Row rows[] = {
        {"printSummaryTable", "true"}, {"printZALBGraphic", "true"},   {"printDataTable", "true"},
        {"printSeriesGraphic", "true"}, {"printHistogramGraphic", "true"}, {"printStatistics", "true"},
        {"printCorrelationGraphic", ""}, {"printExcluded", ""}, {"fullDisclosurePrintChannel3", ""}, {"", ""},
    };
    for (const Row& row : rows) {
        EXPECT_STREQ(data.getOption(row.key), row.value) << row.key;
        EXPECT_STREQ(data.getDefaultOption(row.key), row.value) << row.key;
    }
    EXPECT_FALSE(data.hasUserData("minBPMvalue"));
}

TEST(ReportData, WritesSortedEntriesAndReadsThemBack)
{
    const fs::path file = zalb::test::freshFolder("report") / "00000002.report";
    {
        TXmlFileZALBReportData data(file.c_str(), true);
        EXPECT_TRUE(entriesOf(file).empty()) << "create writes the bare root at once";
        data.setOption("printDataTable", "false");
        data.setUserData("zeta", "último");
        data.setUserData("alpha", "1 < 2 & \"x\"");
        data.setUserData("minBPMvalue", "55");
        data.removeUserData("minBPMvalue");
        data.removeUserData("never-there");
        EXPECT_STREQ(data.getUserData("empty"), "");
        EXPECT_TRUE(data.hasUserData("empty")) << "reading a user value enters it";
        data.setOption("Zoption", "b");
        data.setOption("printExcluded", "true");
        data.save();
    }
    const std::vector<Entry> expected = {
        {"userData", "alpha", "1 < 2 & \"x\""}, {"userData", "empty", ""},       {"userData", "zeta", "último"},
        {"option", "Zoption", "b"},             {"option", "printDataTable", "false"}, {"option", "printExcluded", "true"},
    };
    EXPECT_EQ(entriesOf(file), expected);
    const std::string bytes = zalb::readFile(file);
    EXPECT_EQ(bytes.rfind("<?xml", 0), 0u);
    EXPECT_NE(bytes.find("ISO-8859-1"), std::string::npos);
    EXPECT_NE(bytes.find("\xFAltimo"), std::string::npos) << "the value is stored in ISO-8859-1";

    TXmlFileZALBReportData back(file.c_str(), false);
    EXPECT_STREQ(back.getOption("printDataTable"), "false");
    EXPECT_STREQ(back.getOption("printStatistics"), "true") << "defaults are not written but still apply";
    EXPECT_STREQ(back.getUserData("zeta"), "último");
    EXPECT_STREQ(back.getUserData("alpha"), "1 < 2 & \"x\"");
    EXPECT_FALSE(back.hasUserData("minBPMvalue"));
    EXPECT_EQ(back.getUserDataMap().size(), 3u);
    EXPECT_EQ(back.getOptions().size(), 3u);

    TXmlFileZALBReportData recreated(file.c_str(), true);
    EXPECT_TRUE(entriesOf(file).empty()) << "create replaces an existing file";
}

TEST(ReportData, ReadsOnlyKeyedElementsAndTheLastOfATwice)
{
    const fs::path file = zalb::test::freshFolder("report") / "00000003.report";
    zalb::writeFileAtomically(file, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                    "<ZALBReport>"
                                    "<userData key=\"a\">first</userData>"
                                    "<userData>no key</userData>"
                                    "<other key=\"b\">x</other>"
                                    "text"
                                    "<userData key=\"a\">se<b>con</b>d</userData>"
                                    "<option key=\"printStatistics\">false</option>"
                                    "<nested><option key=\"deep\">1</option></nested>"
                                    "</ZALBReport>");
    TXmlFileZALBReportData data(file.c_str(), false);
    EXPECT_STREQ(data.getUserData("a"), "second");
    EXPECT_EQ(data.getUserDataMap().size(), 1u);
    EXPECT_STREQ(data.getOption("printStatistics"), "false");
    EXPECT_EQ(data.getOptions().size(), 1u) << "only children of the root count";
}

TEST(ReportData, BrokenAndHostileFilesAreRefused)
{
    const fs::path folder = zalb::test::freshFolder("report");
    const fs::path secret = folder / "secret.txt";
    zalb::writeFileAtomically(secret, "TOP-SECRET");
    const std::vector<std::pair<std::string, std::string>> files = {
        {"broken", "<ZALBReport><option key=\"a\">x</ZALBReport>"},
        {"external", "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY s SYSTEM \"file://" + secret.string() +
                         "\">]>\n<ZALBReport><userData key=\"k\">&s;</userData></ZALBReport>"},
        {"laughs", "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">"
                   "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                   "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                   "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
                   "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>\n"
                   "<ZALBReport><userData key=\"k\">&i;</userData></ZALBReport>"},
    };
    for (const auto& [name, content] : files) {
        const fs::path file = folder / (name + ".report");
        zalb::writeFileAtomically(file, content);
        // A document type declaration is refused before any entity is read or expanded.
        EXPECT_THROW(TXmlFileZALBReportData(file.c_str(), false), zalb::Failure) << name;
    }
}

TEST(ReportData, SaveIntoAMissingFolderFailsAndLeavesNothing)
{
    const fs::path folder = zalb::test::freshFolder("report");
    const fs::path file = folder / "gone" / "00000004.report";
    EXPECT_THROW(TXmlFileZALBReportData(file.c_str(), true), zalb::Failure);
    TXmlFileZALBReportData data(file.c_str(), false);
    data.setOption("printDataTable", "false");
    EXPECT_THROW(data.save(), zalb::Failure);
    EXPECT_FALSE(fs::exists(folder / "gone"));
}

} // namespace
