// The sample store of the repository is one the store itself could have
// written: its indexes are what a rebuild from its study files gives, and its
// own settings make its letterhead the report's.
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "tests/study/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace storetest;

fs::path samples() { return zalb::test::sourceDir() / "samples"; }

// A working copy of the sample store.
fs::path copyOfSamples() {
    fs::path folder = zalb::test::freshFolder("samples") / "ZALBDB";
    fs::copy(samples() / "ZALBDB", folder);
    return folder;
}

TEST(SampleStore, RebuildingTheIndexesFromTheStudyFilesGivesTheShippedIndexes) {
    const fs::path folder = copyOfSamples();
    for (const char* index : {"STUDIES", "PATIENTS"})
        fs::remove(folder / index);
    TRawFileZALBDatabase store(folder.string()); // a missing index is rebuilt
    EXPECT_TRUE(store.takeWarnings().empty());
    for (const char* index : {"STUDIES", "PATIENTS"})
        EXPECT_EQ(readBytes(folder / index), readBytes(samples() / "ZALBDB" / index)) << index;

    store.rebuildStudyIndex();
    store.rebuildPatientIndex();
    for (const char* index : {"STUDIES", "PATIENTS"})
        EXPECT_EQ(readBytes(folder / index), readBytes(samples() / "ZALBDB" / index)) << index << ", rebuilt again";
}

TEST(SampleStore, AnOpenedStudyShowsTheConclusionOfItsFileAndSavingKeepsIt) {
    const fs::path folder = copyOfSamples();
    const std::string fileBefore = readBytes(folder / "00000001.zalb");
    const size_t from = fileBefore.find("<conclusions>"), to = fileBefore.find("</conclusions>");
    ASSERT_NE(from, std::string::npos);
    const std::string conclusion = fileBefore.substr(from + 13, to - from - 13);
    ASSERT_NE(conclusion.find("{\\rtf1"), std::string::npos) << "study 1 carries a formatted conclusion";

    TRawFileZALBDatabase store(folder.string());
    TZALBStudy* study = store.openStudy(1);
    ASSERT_NE(study, nullptr);
    EXPECT_EQ(std::string(study->getProperty("conclusions")).substr(0, 6), "{\\rtf1");
    store.saveStudy(study);
    store.closeStudy(study);
    const std::string fileAfter = readBytes(folder / "00000001.zalb");
    EXPECT_NE(fileAfter.find("<conclusions>" + conclusion + "</conclusions>"), std::string::npos)
        << "the file's conclusion survives a save";
}

TEST(SampleStore, ItsOwnSettingsMakeTheSampleLetterheadTheDefault) {
    // scripts/run --samples points XDG_CONFIG_HOME at a copy of samples/config.
    const fs::path config = zalb::test::freshFolder("sample-config");
    fs::copy(samples() / "config", config, fs::copy_options::recursive);
    const std::string saved = std::getenv("XDG_CONFIG_HOME");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    TRawFileZALBDatabase store(copyOfSamples().string());
    const auto& headings = store.getHeadings();
    ASSERT_EQ(headings.size(), 1u);
    const HeadingData& chosen = headings[0];
    EXPECT_EQ(chosen.selected, "true");
    const std::pair<const char*, std::string> rows[] = {{"institution/name", chosen.name},
                                                        {"institution/department", chosen.department},
                                                        {"institution/data[0]", chosen.data0},
                                                        {"institution/data[1]", chosen.data1},
                                                        {"institution/logo", chosen.logo}};
    for (const auto& [key, expected] : rows)
        EXPECT_EQ(store.readConfigString(key), expected) << key;
    EXPECT_FALSE(chosen.name.empty());
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

} // namespace
