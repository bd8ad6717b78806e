#include "study/Archive.h"

#include "platform/Errors.h"
#include "tests/support/TestEnv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using testing::HasSubstr;
using zalb::test::runCommand;

namespace {

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::vector<std::string> folderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(ZipFileCreator, WritesAnArchiveThatUnzipAccepts) {
    fs::path folder = zalb::test::freshFolder("zipcreate");
    std::string big(100000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) % 251); // crosses several 16 KiB blocks
    writeFile(folder / "00000003.zalb", "<zalbStudy/>");
    writeFile(folder / "00000003.report", big);
    writeFile(folder / "00000012.zalb", "");

    TZipFileCreator creator;
    creator.AddFile((folder / "00000003.zalb").string());
    creator.AddFile((folder / "00000003.report").string());
    creator.AddFile((folder / "00000012.zalb").string());
    const std::string comment = "[zalbArchive]\nStudyID=3\nStudyID=12\n \n";
    creator.SetComment(comment);
    fs::path zip = folder / "out.zip";
    creator.SaveToFile(zip.string());

    auto test = runCommand("unzip -t " + quoted(zip) + " 2>&1");
    EXPECT_EQ(test.status, 0) << test.output;
    auto names = runCommand("zipinfo -1 " + quoted(zip));
    EXPECT_EQ(names.output, "00000003.zalb\n00000003.report\n00000012.zalb\n");
    auto verbose = runCommand("zipinfo -v " + quoted(zip));
    EXPECT_THAT(verbose.output, HasSubstr("compression method:                             deflated"));
    // unzip -z prints the archive line, then the comment as it is stored.
    auto printed = runCommand("unzip -z " + quoted(zip));
    EXPECT_THAT(printed.output, HasSubstr(comment));

    fs::path out = zalb::test::freshFolder("zipcreate-out");
    auto extracted = runCommand("cd " + quoted(out) + " && unzip -q " + quoted(zip));
    ASSERT_EQ(extracted.status, 0);
    EXPECT_EQ(readFile(out / "00000003.report"), big);
    EXPECT_EQ(readFile(out / "00000003.zalb"), "<zalbStudy/>");
    // Only the archive itself remains beside the source files: no temporary left.
    EXPECT_EQ(folderNames(folder),
              (std::vector<std::string>{"00000003.report", "00000003.zalb", "00000012.zalb", "out.zip"}));
}

TEST(ZipFileCreator, MissingSourceFileFailsAndKeepsTheOldArchive) {
    fs::path folder = zalb::test::freshFolder("zipmissing");
    fs::path zip = folder / "old.zip";
    writeFile(zip, "previous bytes");
    TZipFileCreator creator;
    creator.AddFile((folder / "absent.zalb").string());
    try {
        creator.SaveToFile(zip.string());
        FAIL() << "no failure";
    } catch (const zalb::Failure& failure) {
        EXPECT_THAT(failure.what(), HasSubstr("Cannot write zip file"));
    }
    EXPECT_EQ(readFile(zip), "previous bytes");
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"old.zip"});
}

TEST(ZipFileExtractor, ReadsAnArchiveOfTheZipCommand) {
    fs::path folder = zalb::test::freshFolder("zipforeign");
    writeFile(folder / "00000007.zalb", "study seven");
    writeFile(folder / "00000007.report", "report seven");
    fs::path zip = folder / "foreign.zip";
    auto made = runCommand("cd " + quoted(folder) + " && printf '[zalbArchive]\\nStudyID=7\\n' | zip -q -z " +
                           quoted(zip) + " 00000007.zalb 00000007.report");
    ASSERT_EQ(made.status, 0);

    TZipFileExtractor extractor(zip.string());
    // zip -z stores the comment with CR LF line ends and no final one.
    EXPECT_EQ(extractor.GetComment(), "[zalbArchive]\r\nStudyID=7");
    EXPECT_EQ(extractor.GetFileCount(), 2);
    EXPECT_EQ(extractor.GetNextFilename(), "00000007.zalb");

    fs::path out = zalb::test::freshFolder("zipforeign-out");
    EXPECT_TRUE(extractor.LocateAndExtractFile("00000007.report", (out / "r").string()));
    EXPECT_EQ(readFile(out / "r"), "report seven");
    EXPECT_FALSE(extractor.LocateAndExtractFile("00000008.report", (out / "x").string()));
    EXPECT_EQ(folderNames(out), std::vector<std::string>{"r"});

    // Walking the entries in archive order.
    TZipFileExtractor walker(zip.string());
    walker.ExtractNextFile((out / "a").string());
    walker.ExtractNextFile((out / "b").string());
    walker.ExtractNextFile((out / "c").string()); // past the end: nothing
    EXPECT_EQ(readFile(out / "a"), "study seven");
    EXPECT_EQ(readFile(out / "b"), "report seven");
    EXPECT_FALSE(fs::exists(out / "c"));
}

TEST(ZipFileExtractor, CorruptedEntryFailsAndLeavesNoFile) {
    fs::path folder = zalb::test::freshFolder("zipcrc");
    const std::string marker = "MEASUREMENTS-OF-STUDY-NINE";
    writeFile(folder / "00000009.zalb", marker);
    fs::path zip = folder / "stored.zip";
    // Stored (no compression), so flipping a data byte leaves the entry readable
    // and only its CRC tells.
    ASSERT_EQ(runCommand("cd " + quoted(folder) + " && zip -q -0 -X " + quoted(zip) + " 00000009.zalb").status, 0);
    std::string bytes = readFile(zip);
    size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 3] ^= 0x20;
    writeFile(zip, bytes);

    fs::path out = zalb::test::freshFolder("zipcrc-out");
    TZipFileExtractor extractor(zip.string());
    try {
        extractor.LocateAndExtractFile("00000009.zalb", (out / "00000001.zalb").string());
        FAIL() << "no failure";
    } catch (const zalb::Failure& failure) {
        EXPECT_THAT(failure.what(), HasSubstr("Zip file corrupted"));
        EXPECT_THAT(failure.what(), HasSubstr("00000009.zalb"));
    }
    EXPECT_TRUE(folderNames(out).empty());
}

TEST(ZipFileExtractor, RefusesWhatIsNoArchive) {
    fs::path folder = zalb::test::freshFolder("zipnot");
    struct Case {
        const char* name;
        std::string bytes;
    };
    for (const Case& c : {Case{"text.zip", "this is not a zip file at all"}, Case{"empty.zip", ""}}) {
        writeFile(folder / c.name, c.bytes);
        try {
            TZipFileExtractor extractor((folder / c.name).string());
            ADD_FAILURE() << c.name << ": opened";
        } catch (const zalb::Failure& failure) {
            EXPECT_THAT(failure.what(), HasSubstr("Cannot open zip file")) << c.name;
            EXPECT_THAT(failure.what(), HasSubstr(c.name)) << c.name;
        }
    }
    EXPECT_THROW(TZipFileExtractor((folder / "absent.zip").string()), zalb::Failure);
}

TEST(ZipFileExtractor, RefusesAnOversizedEntry) {
    fs::path folder = zalb::test::freshFolder("zipbig");
    fs::path zip = folder / "big.zip";
    // 65 MiB of zeros deflate to a few dozen kilobytes: a cheap zip bomb.
    ASSERT_EQ(runCommand("cd " + quoted(folder) + " && head -c 68157440 /dev/zero > 00000001.zalb && zip -q " +
                         quoted(zip) + " 00000001.zalb && rm 00000001.zalb")
                  .status,
              0);
    fs::path out = zalb::test::freshFolder("zipbig-out");
    TZipFileExtractor extractor(zip.string());
    try {
        extractor.LocateAndExtractFile("00000001.zalb", (out / "00000001.zalb").string());
        FAIL() << "no failure";
    } catch (const zalb::Failure& failure) {
        EXPECT_THAT(failure.what(), HasSubstr("too large"));
    }
    EXPECT_TRUE(folderNames(out).empty());
}
