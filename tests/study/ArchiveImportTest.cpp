#include "study/ZALBDatabase.h"

#include "platform/Errors.h"
#include "study/ReportData.h"
#include "study/Signal.h"
#include "study/ZALBStudy.h"
#include "tests/study/StoreTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

using namespace storetest;
using testing::HasSubstr;
using zalb::test::runCommand;

namespace {

std::string numbered(int n, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "%08d%s", n, extension);
    return name;
}

// A store holding hand-written studies of the given numbers (with report data).
fs::path storeWith(const std::string& hint, std::initializer_list<int> ids) {
    fs::path root = zalb::test::freshFolder(hint);
    for (int id : ids) {
        StudyFixture fixture;
        fixture.id = id;
        fixture.name = "Paciente" + std::to_string(id);
        writeBytes(root / numbered(id, ".zalb"), fixture.bytes());
        writeBytes(root / numbered(id, ".report"),
                   "<?xml version=\"1.0\"?><ZALBReport><option key=\"printDataTable\">false</option></ZALBReport>");
    }
    return root;
}

std::string zipOf(const fs::path& folder, const std::string& comment, const std::vector<std::string>& names) {
    static int count = 0;
    fs::path zip = folder / ("made" + std::to_string(++count) + ".zip");
    fs::remove(zip);
    std::string list;
    for (const auto& n : names)
        list += " " + n;
    auto made = runCommand("cd " + quoted(folder) + " && printf '" + comment + "' | zip -q -z " + quoted(zip) + list);
    EXPECT_EQ(made.status, 0);
    return zip.string();
}

} // namespace

TEST(StoreArchive, ExportWritesEntriesAndCommentThatUnzipReads) {
    fs::path root = storeWith("export", {3, 12});
    TRawFileZALBDatabase db(root.string());
    fs::path zip = zalb::test::freshFolder("export-out") / "studies.zip";
    db.exportArchive({"3", "12"}, zip.string());

    EXPECT_EQ(runCommand("unzip -tq " + quoted(zip)).status, 0);
    EXPECT_EQ(runCommand("zipinfo -1 " + quoted(zip)).output,
              "00000003.zalb\n00000003.report\n00000012.zalb\n00000012.report\n");
    EXPECT_THAT(runCommand("unzip -z " + quoted(zip)).output,
                HasSubstr("[zalbArchive]\nStudyID=3\nStudyID=12\n \n"));
    fs::path out = zalb::test::freshFolder("export-unzip");
    ASSERT_EQ(runCommand("cd " + quoted(out) + " && unzip -q " + quoted(zip)).status, 0);
    EXPECT_EQ(readBytes(out / "00000012.zalb"), readBytes(root / "00000012.zalb"));
}

TEST(StoreArchive, ImportGivesNewNumbersAfterTheHighestOfTheStore) {
    fs::path source = storeWith("import-src", {3, 12});
    TRawFileZALBDatabase from(source.string());
    fs::path zip = zalb::test::freshFolder("import-zip") / "studies.zip";
    from.exportArchive({"3", "12"}, zip.string());

    fs::path target = storeWith("import-dst", {20});
    TRawFileZALBDatabase db(target.string());
    EXPECT_EQ(db.importArchive(zip.string()), 22);
    EXPECT_EQ(studyIds(db), (std::vector<int>{20, 21, 22}));
    for (int n : {21, 22}) {
        TZALBStudy* study = db.openStudy(n);
        ASSERT_NE(study, nullptr);
        EXPECT_EQ(study->getStatus(), TZALBStudy::ACQUIRED_STUDY);
        EXPECT_EQ(study->getPatientId(), n);
        EXPECT_EQ(study->getSignal()->size(), 1);
        EXPECT_STREQ(study->getReportData()->getOption("printDataTable"), "false");
        db.closeStudy(study);
        patientStruct patient;
        ASSERT_TRUE(db.findPatient(n, &patient)) << n;
        EXPECT_EQ(patient.name, n == 21 ? "Paciente3" : "Paciente12");
        std::string file = readBytes(target / numbered(n, ".zalb"));
        EXPECT_THAT(file, HasSubstr("<study id=\"" + std::to_string(n) + "\">")) << "rewritten under its new number";
    }
    // Numbers of the file are re-read by a rebuild just the same.
    db.rebuildStudyIndex();
    EXPECT_EQ(studyIds(db), (std::vector<int>{20, 21, 22}));
}

TEST(StoreArchive, ImportsAnArchiveOfTheZipCommand) {
    fs::path folder = storeWith("foreign", {5, 4, 6});
    struct Case {
        const char* comment;
        std::vector<std::string> names;
        int result;
        std::vector<int> ids;
    };
    const Case cases[] = {
        // Blanks around "=", CR LF line ends (zip -z writes them), a comment line.
        {"; made by hand\\n[zalbArchive]\\n  StudyID  =  5  \\n", {"00000005.zalb", "00000005.report"}, 1, {1}},
        // Another key ends the list: study 6 is not restored.
        {"[zalbArchive]\\nStudyID=4\\nOther=1\\nStudyID=6\\n", {"00000004.zalb", "00000006.zalb"}, 1, {1}},
        // A section of another name first, then ours in other letter case.
        {"[other]\\nStudyID=9\\n[ZALBARCHIVE]\\nStudyID=6\\n", {"00000006.zalb"}, 1, {1}},
        // A listed 0 ends the list: those before it are restored.
        {"[zalbArchive]\\nStudyID=5\\nStudyID=0\\nStudyID=6\\n", {"00000005.zalb", "00000006.zalb"}, 1, {1}},
    };
    int row = 0;
    for (const Case& c : cases) {
        std::string zip = zipOf(folder, c.comment, c.names);
        fs::path target = zalb::test::freshFolder("foreign-dst");
        TRawFileZALBDatabase db(target.string());
        EXPECT_EQ(db.importArchive(zip), c.result) << "row " << row;
        EXPECT_EQ(studyIds(db), c.ids) << "row " << row;
        ++row;
    }
}

TEST(StoreArchive, BadArchivesFailAndLeaveTheStoreAsItWas) {
    fs::path folder = storeWith("badzip", {1, 2});
    std::string good = readBytes(folder / "00000002.zalb");
    writeBytes(folder / "00000007.zalb", good.substr(0, good.size() - 40)); // truncated XML
    std::string badNumber = good;
    badNumber.replace(badNumber.find("<ps>120</ps>"), 12, "<ps>12o</ps>");
    writeBytes(folder / "00000008.zalb", badNumber);
    writeBytes(folder / "notazip.zip", "PK but not really a zip file");

    struct Case {
        const char* what;
        std::string zip;
        const char* message;
    };
    std::vector<Case> cases = {
        {"not a zip", (folder / "notazip.zip").string(), "Cannot open zip file"},
        {"no section", zipOf(folder, "StudyID=1\\n", {"00000001.zalb"}), "El archivo no es"},
        {"no study listed", zipOf(folder, "[zalbArchive]\\n \\n", {"00000001.zalb"}), "El archivo no es"},
        {"other key first", zipOf(folder, "[zalbArchive]\\nOther=1\\nStudyID=1\\n", {"00000001.zalb"}),
         "El archivo no es"},
        {"id 0 first", zipOf(folder, "[zalbArchive]\\nStudyID=0\\nStudyID=1\\n", {"00000001.zalb"}),
         "El archivo no es"},
        {"id no number", zipOf(folder, "[zalbArchive]\\nStudyID=abc\\n", {"00000001.zalb"}), "El archivo no es"},
        {"missing entry", zipOf(folder, "[zalbArchive]\\nStudyID=3\\n", {"00000001.zalb"}), "00000003.zalb"},
        {"truncated study", zipOf(folder, "[zalbArchive]\\nStudyID=7\\n", {"00000001.zalb", "00000007.zalb"}),
         "00000007.zalb"},
        {"number no number", zipOf(folder, "[zalbArchive]\\nStudyID=8\\n", {"00000008.zalb"}), "00000008.zalb"},
    };
    // A stored entry whose bytes were damaged after writing: only its CRC tells.
    {
        fs::path zip = folder / "crc.zip";
        ASSERT_EQ(runCommand("cd " + quoted(folder) + " && printf '[zalbArchive]\\nStudyID=1\\n' | zip -q -0 -X -z " +
                             quoted(zip) + " 00000001.zalb")
                      .status,
                  0);
        std::string bytes = readBytes(zip);
        size_t at = bytes.find("<name>Paciente1</name>");
        ASSERT_NE(at, std::string::npos);
        bytes[at + 7] = 'X';
        writeBytes(zip, bytes);
        cases.push_back({"corrupted entry", zip.string(), "Zip file corrupted"});
    }

    fs::path target = storeWith("badzip-dst", {4});
    TRawFileZALBDatabase db(target.string());
    std::map<std::string, std::string> before;
    for (const auto& name : namesIn(target))
        before[name] = readBytes(target / name);
    for (const Case& c : cases) {
        try {
            db.importArchive(c.zip);
            ADD_FAILURE() << c.what << ": imported";
        } catch (const std::exception& failure) {
            EXPECT_THAT(failure.what(), HasSubstr(c.message)) << c.what;
            EXPECT_THAT(failure.what(), HasSubstr(fs::path(c.zip).filename().string())) << c.what;
        }
        std::map<std::string, std::string> after;
        for (const auto& name : namesIn(target))
            after[name] = readBytes(target / name);
        EXPECT_EQ(after, before) << c.what;
        EXPECT_EQ(studyIds(db), std::vector<int>{4}) << c.what;
    }
}

// Each study of an archive comes in on its own: a broken second study of three
// leaves nothing of itself, is named with its reason, and the others are kept.
TEST(StoreArchive, ABrokenStudyAmongGoodOnesIsNamedAndTheOthersAreRestored) {
    fs::path folder = storeWith("partial", {1, 2, 9});
    std::string nine = readBytes(folder / "00000009.zalb");
    writeBytes(folder / "00000007.zalb", nine.substr(0, nine.size() - 40)); // truncated XML

    // A stored (not deflated) entry whose bytes were damaged after writing: only its CRC tells.
    fs::path crcZip = folder / "crc3.zip";
    ASSERT_EQ(runCommand("cd " + quoted(folder) + " && printf '[zalbArchive]\\nStudyID=1\\nStudyID=9\\nStudyID=2\\n' | "
                         "zip -q -0 -X -z " + quoted(crcZip) + " 00000001.zalb 00000009.zalb 00000002.zalb")
                  .status,
              0);
    {
        std::string bytes = readBytes(crcZip);
        size_t at = bytes.find("<name>Paciente9</name>");
        ASSERT_NE(at, std::string::npos);
        bytes[at + 7] = 'X';
        writeBytes(crcZip, bytes);
    }
    struct Case {
        const char* what;
        std::string zip;
        const char* entry;
        const char* reason;
    };
    const Case cases[] = {
        {"bad XML", zipOf(folder, "[zalbArchive]\\nStudyID=1\\nStudyID=7\\nStudyID=2\\n",
                          {"00000001.zalb", "00000007.zalb", "00000002.zalb", "00000002.report"}),
         "00000007.zalb", ""},
        {"missing entry", zipOf(folder, "[zalbArchive]\\nStudyID=1\\nStudyID=3\\nStudyID=2\\n",
                                {"00000001.zalb", "00000002.zalb", "00000002.report"}),
         "00000003.zalb", "no study file"},
        {"CRC damage", crcZip.string(), "00000009.zalb", "Zip file corrupted"},
    };
    for (const Case& c : cases) {
        fs::path target = storeWith("partial-dst", {4});
        TRawFileZALBDatabase db(target.string());
        ArchiveRestoreResult result = db.restoreArchive(c.zip);
        EXPECT_EQ(result.restored, (std::vector<int>{5, 6})) << c.what;
        ASSERT_EQ(result.failed.size(), 1u) << c.what;
        EXPECT_THAT(result.failed[0].text(), HasSubstr(c.entry)) << c.what;
        EXPECT_THAT(result.failed[0].text(), HasSubstr(c.reason)) << c.what;
        EXPECT_EQ(studyIds(db), (std::vector<int>{4, 5, 6})) << c.what;
        patientStruct patient;
        ASSERT_TRUE(db.findPatient(5, &patient)) << c.what;
        EXPECT_EQ(patient.name, "Paciente1") << c.what;
        ASSERT_TRUE(db.findPatient(6, &patient)) << c.what;
        EXPECT_EQ(patient.name, "Paciente2") << c.what;
        EXPECT_FALSE(db.findPatient(7, &patient)) << c.what;
        // No file of the failed study: no number 7, no temporary file left.
        for (const auto& name : namesIn(target))
            EXPECT_TRUE(name == "HEADINGS" || name == "PATIENTS" || name == "STUDIES" || name.rfind("00000004.", 0) == 0 ||
                        name.rfind("00000005.", 0) == 0 || name.rfind("00000006.", 0) == 0)
                << c.what << ": " << name;

        // importArchive keeps the good ones too and raises naming the failed one.
        try {
            db.importArchive(c.zip);
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const zalb::Failure& failure) {
            EXPECT_THAT(failure.what(), HasSubstr(c.entry)) << c.what;
            EXPECT_THAT(failure.what(), HasSubstr("restored as 7 8")) << c.what;
        }
        EXPECT_EQ(studyIds(db), (std::vector<int>{4, 5, 6, 7, 8})) << c.what;
    }
}

TEST(StoreImport, CopiesTheWholeFileSetUnderTheNextNumber) {
    fs::path other = storeWith("files-src", {7});
    writeBytes(other / "00000007.notes", "third file of the set");
    writeBytes(other / "00000007.zalb.bak", "not of the set");
    writeBytes(other / "000000071.zalb", "not of the set either");
    fs::path target = storeWith("files-dst", {9});
    TRawFileZALBDatabase db(target.string());
    db.importStudyFiles((other / "00000007.*").string());
    EXPECT_EQ(studyIds(db), (std::vector<int>{9, 10}));
    EXPECT_EQ(namesIn(target),
              (std::vector<std::string>{"00000009.report", "00000009.zalb", "00000010.notes", "00000010.report",
                                        "00000010.zalb", "HEADINGS", "PATIENTS", "STUDIES"}));
    EXPECT_EQ(readBytes(target / "00000010.notes"), "third file of the set");
    patientStruct patient;
    EXPECT_TRUE(db.findPatient(10, &patient));
    EXPECT_EQ(patient.name, "Paciente7");
}

TEST(StoreImport, NamesAreLiteralAndFailuresAreReported) {
    fs::path other = zalb::test::freshFolder("files-literal");
    StudyFixture fixture;
    writeBytes(other / "a[1]*.zalb", fixture.bytes());
    writeBytes(other / "a1x.zalb", "<broken");
    fs::path target = zalb::test::freshFolder("files-literal-dst");
    TRawFileZALBDatabase db(target.string());
    db.importStudyFiles((other / "a[1]*.*").string());
    EXPECT_EQ(studyIds(db), std::vector<int>{1}) << "only the file named literally";

    std::map<std::string, std::string> before;
    for (const auto& name : namesIn(target))
        before[name] = readBytes(target / name);
    struct Case {
        const char* what;
        std::string pattern;
        const char* message;
    };
    const Case cases[] = {
        {"no file", (other / "absent.*").string(), "absent.zalb"},
        {"malformed", (other / "a1x.*").string(), "a1x.zalb"},
    };
    for (const Case& c : cases) {
        try {
            db.importStudyFiles(c.pattern);
            ADD_FAILURE() << c.what << ": imported";
        } catch (const zalb::Failure& failure) {
            EXPECT_THAT(failure.what(), HasSubstr(c.message)) << c.what;
        }
        std::map<std::string, std::string> after;
        for (const auto& name : namesIn(target))
            after[name] = readBytes(target / name);
        EXPECT_EQ(after, before) << c.what;
    }
    EXPECT_EQ(studyIds(db), std::vector<int>{1});
}

// A file of the set that cannot be copied (here: the disk fills) fails the
// whole import, names every such file, and leaves nothing behind.
TEST(StoreImport, AFileThatCannotBeCopiedFailsTheImportAndNamesIt) {
    fs::path other = storeWith("copyfail-src", {7});
    writeBytes(other / "00000007.notes", std::string(8192, 'n'));
    writeBytes(other / "00000007.extra", std::string(8192, 'e'));
    ASSERT_LT(fs::file_size(other / "00000007.zalb"), 4096u);
    fs::path target = storeWith("copyfail-dst", {2});
    TRawFileZALBDatabase db(target.string());
    auto before = snapshot(target);
    try {
        FileSizeLimit full(4096);
        db.importStudyFiles((other / "00000007.*").string());
        ADD_FAILURE() << "imported";
    } catch (const zalb::Failure& failure) {
        EXPECT_THAT(failure.what(), HasSubstr("00000007.extra, 00000007.notes"));
        EXPECT_THAT(failure.what(), testing::Not(HasSubstr("00000007.zalb")));
        EXPECT_THAT(failure.what(), HasSubstr(other.string()));
    }
    EXPECT_EQ(snapshot(target), before);
    EXPECT_EQ(studyIds(db), std::vector<int>{2});
    EXPECT_EQ(db.nextStudyNumber(), 3);
}

// Numbers inside an incoming study file that are no numbers: the import is
// refused naming the file, from a folder and from an archive alike.
TEST(StoreImport, ABadNumberInTheIncomingFileRefusesTheImport) {
    fs::path other = zalb::test::freshFolder("badid-src");
    StudyFixture fixture;
    fixture.id = 7;
    const std::string good = fixture.bytes();
    struct Case {
        const char* what;
        std::string from, to;
    };
    const Case cases[] = {
        {"root id", "<zalbStudy version=\"1\" id=\"7\"", "<zalbStudy version=\"1\" id=\"x7\""},
        {"study id", "<study id=\"7\">", "<study id=\"7a\">"},
        {"patient id", "<patient id=\"7\">", "<patient id=\"\">"},
        {"event id", "<event id=\"1\"", "<event id=\"one\""},
        {"event modo", "modo=\"0\"", "modo=\"0x1\""},
        {"time", "<time>10:15</time>", "<time>25:15</time>"},
    };
    fs::path target = storeWith("badid-dst", {4});
    TRawFileZALBDatabase db(target.string());
    auto before = snapshot(target);
    int row = 0;
    for (const Case& c : cases) {
        std::string bytes = good;
        size_t at = bytes.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        bytes.replace(at, c.from.size(), c.to);
        std::string base = "bad" + std::to_string(++row);
        writeBytes(other / (base + ".zalb"), bytes);
        writeBytes(other / "00000007.zalb", bytes);
        std::string zip = zipOf(other, "[zalbArchive]\\nStudyID=7\\n", {"00000007.zalb"});
        try {
            db.importStudyFiles((other / (base + ".*")).string());
            ADD_FAILURE() << c.what << ": imported from the folder";
        } catch (const zalb::Failure& failure) {
            EXPECT_THAT(failure.what(), HasSubstr(base + ".zalb")) << c.what;
        }
        try {
            db.importArchive(zip);
            ADD_FAILURE() << c.what << ": imported from the archive";
        } catch (const zalb::Failure& failure) {
            EXPECT_THAT(failure.what(), HasSubstr("00000007.zalb")) << c.what;
            EXPECT_THAT(failure.what(), HasSubstr(zip)) << c.what;
        }
        EXPECT_EQ(snapshot(target), before) << c.what;
    }
    // A listed number below zero names no entry of the archive.
    std::string negative = zipOf(other, "[zalbArchive]\\nStudyID=-7\\n", {"00000007.zalb"});
    EXPECT_THROW(db.importArchive(negative), zalb::Failure);
    EXPECT_EQ(snapshot(target), before);
    EXPECT_EQ(studyIds(db), std::vector<int>{4});
}

// An import that fails while entering the study (the disk fills as the study
// index is written) puts the store back exactly: records it held before stay,
// even a patient record of the number the import drew.
TEST(StoreImport, AFailureWhileEnteringPutsTheStoreBackExactly) {
    fs::path source = storeWith("enter-src", {3});
    fs::path zip = zalb::test::freshFolder("enter-zip") / "one.zip";
    TRawFileZALBDatabase(source.string()).exportArchive({"3"}, zip.string());

    fs::path target = zalb::test::freshFolder("enter-dst");
    StudyFixture big;
    big.id = 4;
    big.conclusions = std::string(6000, 'c'); // a study index larger than the limit below
    writeBytes(target / numbered(4, ".zalb"), big.bytes());
    StudyFixture five;
    five.id = 5;
    five.name = "Anterior";
    writeBytes(target / numbered(5, ".zalb"), five.bytes());
    TRawFileZALBDatabase db(target.string());
    db.deleteStudy(5); // its patient record stays, and 5 is the next number
    ASSERT_EQ(db.nextStudyNumber(), 5);
    auto before = snapshot(target);
    ASSERT_LT(before.at("PATIENTS").size() + 1024, 4096u);
    ASSERT_GT(before.at("STUDIES").size(), 4096u);

    {
        FileSizeLimit full(4096);
        EXPECT_THROW(db.importArchive(zip.string()), zalb::Failure);
    }
    EXPECT_EQ(snapshot(target), before);
    EXPECT_EQ(studyIds(db), std::vector<int>{4});
    patientStruct patient;
    ASSERT_TRUE(db.findPatient(5, &patient));
    EXPECT_EQ(patient.name, "Anterior");
    EXPECT_TRUE(db.takeWarnings().empty());
}

// Archives and imported files get the folder's usual permissions, and entry
// dates follow the DOS rule both ways.
TEST(StoreArchive, EntryDatesAndPermissions) {
    ::umask(022);
    fs::path root = storeWith("dates", {3, 4});
    auto setLocalTime = [](const fs::path& path, int year, int month, int day, int hour, int minute, int second) {
        struct tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        local.tm_isdst = -1;
        struct timespec times[2] = {{0, UTIME_OMIT}, {std::mktime(&local), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    setLocalTime(root / "00000003.report", 2024, 3, 5, 10, 15, 30);
    setLocalTime(root / "00000004.zalb", 1975, 6, 1, 12, 0, 0); // before any DOS date
    TRawFileZALBDatabase db(root.string());
    fs::path zip = zalb::test::freshFolder("dates-zip") / "dated.zip";
    db.exportArchive({"3", "4"}, zip.string());
    EXPECT_EQ(fs::status(zip).permissions(), fs::perms(0644));

    // The local headers, read by hand: name at 30, time at 10 and date at 12.
    std::string bytes = readBytes(zip);
    auto dosOf = [&](const std::string& name) {
        for (size_t at = bytes.find("PK\x03\x04"); at != std::string::npos; at = bytes.find("PK\x03\x04", at + 4)) {
            auto u16 = [&](size_t offset) {
                return static_cast<unsigned>(static_cast<unsigned char>(bytes[at + offset])) |
                       static_cast<unsigned>(static_cast<unsigned char>(bytes[at + offset + 1])) << 8;
            };
            if (bytes.compare(at + 30, name.size(), name) == 0)
                return std::pair<unsigned, unsigned>{u16(10), u16(12)};
        }
        return std::pair<unsigned, unsigned>{~0u, ~0u};
    };
    EXPECT_EQ(dosOf("00000003.report"),
              (std::pair<unsigned, unsigned>{(10u << 11) | (15u << 5) | 15u, ((2024u - 1980u) << 9) | (3u << 5) | 5u}));
    EXPECT_EQ(dosOf("00000004.zalb"), (std::pair<unsigned, unsigned>{0u, 0u}));
    EXPECT_THAT(runCommand("zipinfo -v " + quoted(zip)).output, HasSubstr("2024 Mar 5 10:15:30"));

    fs::path target = zalb::test::freshFolder("dates-dst");
    TRawFileZALBDatabase into(target.string());
    EXPECT_EQ(into.importArchive(zip.string()), 2);
    fs::path report = target / numbered(1, ".report");
    struct stat st{};
    ASSERT_EQ(::stat(report.c_str(), &st), 0);
    struct tm local{};
    ::localtime_r(&st.st_mtime, &local);
    EXPECT_EQ((std::vector<int>{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                local.tm_sec}),
              (std::vector<int>{2024, 3, 5, 10, 15, 30}));
    for (const char* name : {"00000001.zalb", "00000001.report", "00000002.zalb", "00000002.report"})
        EXPECT_EQ(fs::status(target / name).permissions(), fs::perms(0644)) << name;
}
