// Store files nested far deeper than any the store writes (a 2 KB zip can hold
// 200,000 levels): every reader answers with an error naming the file, leaves
// that file out, and loses nothing else.
#include "study/ZALBDatabase.h"

#include "platform/Errors.h"
#include "study/ReportData.h"
#include "tests/study/StoreTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace storetest;
using testing::HasSubstr;
using zalb::test::runCommand;

namespace {

constexpr int hostileDepth = 200000;
const char* const refusal = "nested deeper than 256 levels";

std::string nested(int levels) {
    std::string text;
    text.reserve(static_cast<size_t>(levels) * 7 + 1);
    for (int i = 0; i < levels; ++i)
        text += "<p>";
    text += "x";
    for (int i = 0; i < levels; ++i)
        text += "</p>";
    return text;
}

std::string numbered(int n, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "%08d%s", n, extension);
    return name;
}

std::string studyBytes(int id, const std::string& conclusions = "Normal.") {
    StudyFixture fixture;
    fixture.id = id;
    fixture.name = "Paciente" + std::to_string(id);
    fixture.conclusions = conclusions;
    return fixture.bytes();
}

const std::string goodReport =
    "<?xml version=\"1.0\"?><ZALBReport><option key=\"printDataTable\">false</option></ZALBReport>";
const std::string deepReport =
    "<?xml version=\"1.0\"?><ZALBReport><userData key=\"k\">" + nested(hostileDepth) + "</userData></ZALBReport>";

// A store of good studies 1 and 2 with their indexes written.
fs::path goodStore(const std::string& hint) {
    fs::path root = zalb::test::freshFolder(hint);
    for (int id : {1, 2}) {
        writeBytes(root / numbered(id, ".zalb"), studyBytes(id));
        writeBytes(root / numbered(id, ".report"), goodReport);
    }
    TRawFileZALBDatabase made(root.string());
    made.getDoctors().push_back("Dr. A");
    made.saveAuxTables();
    EXPECT_TRUE(made.takeWarnings().empty());
    return root;
}

std::string joined(const std::vector<zalb::Message>& lines) {
    std::string all;
    for (const auto& line : lines)
        all += line.text() + "\n";
    return all;
}

} // namespace

TEST(StoreDeepXml, AStudyFileNestedTooDeepIsLeftOutOfTheRebuild) {
    fs::path root = zalb::test::freshFolder("deep-rebuild");
    writeBytes(root / numbered(1, ".zalb"), studyBytes(1));
    const std::string deep = studyBytes(3, nested(hostileDepth));
    writeBytes(root / numbered(3, ".zalb"), deep);
    writeBytes(root / numbered(2, ".zalb"), studyBytes(2));

    TRawFileZALBDatabase db(root.string());
    EXPECT_EQ(studyIds(db), (std::vector<int>{1, 2}));
    EXPECT_EQ(patientIds(db), (std::vector<int>{1, 2}));
    const std::string warnings = joined(db.takeWarnings());
    EXPECT_THAT(warnings, HasSubstr(numbered(3, ".zalb")));
    EXPECT_THAT(warnings, HasSubstr(refusal));
    EXPECT_EQ(readBytes(root / numbered(3, ".zalb")), deep) << "the file stays for the user";
    // Its number is never given to a new study.
    EXPECT_EQ(db.nextStudyNumber(), 4);
}

TEST(StoreDeepXml, AnIndexFileNestedTooDeepIsKeptAsideAtStartUp) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    struct Row {
        const char* file;
        std::string bytes;
        bool rebuilt; // an index the study files give back
    };
    const Row rows[] = {
        {"STUDIES", head + "<studyTable version=\"1\"><study id=\"1\"><conclusions>" + nested(hostileDepth) +
                        "</conclusions></study></studyTable>",
         true},
        {"PATIENTS", head + "<patientTable version=\"1\"><patient id=\"1\"><name>" + nested(hostileDepth) +
                         "</name></patient></patientTable>",
         true},
        {"HEADINGS", head + "<headingTable version=\"1\"><heading><name>" + nested(hostileDepth) +
                         "</name></heading></headingTable>",
         false},
        {"AUXTABLES", head + "<AuxiliarTables version=\"1\"><DoctorsTable><Doctors>" + nested(hostileDepth) +
                          "</Doctors></DoctorsTable></AuxiliarTables>",
         false},
    };
    for (const Row& row : rows) {
        fs::path root = goodStore(std::string("deep-index-") + row.file);
        writeBytes(root / row.file, row.bytes);
        auto before = snapshot(root);
        before.erase(row.file);

        TRawFileZALBDatabase db(root.string());
        const std::string warnings = joined(db.takeWarnings());
        EXPECT_THAT(warnings, HasSubstr(row.file)) << row.file;
        EXPECT_THAT(warnings, HasSubstr(refusal)) << row.file;
        EXPECT_EQ(studyIds(db), (std::vector<int>{1, 2})) << row.file;
        EXPECT_EQ(patientIds(db), (std::vector<int>{1, 2})) << row.file;
        EXPECT_TRUE(db.getHeadings().empty()) << row.file;
        const bool auxiliary = std::string(row.file) == "AUXTABLES";
        EXPECT_EQ(db.getDoctors().size(), auxiliary ? 0u : 1u) << row.file;

        // The hostile file is kept aside unchanged; every other file is as it was.
        int kept = 0;
        auto after = snapshot(root);
        for (auto it = after.begin(); it != after.end();) {
            if (it->first.rfind(std::string(row.file) + ".unreadable-", 0) == 0) {
                EXPECT_EQ(it->second, row.bytes) << row.file;
                ++kept;
                it = after.erase(it);
            } else {
                ++it;
            }
        }
        EXPECT_EQ(kept, 1) << row.file;
        if (row.rebuilt || std::string(row.file) == "HEADINGS") {
            EXPECT_TRUE(after.count(row.file)) << row.file << ": written again";
            after.erase(row.file);
        }
        EXPECT_EQ(after, before) << row.file;
        TZALBStudy* study = db.openStudy(2);
        ASSERT_NE(study, nullptr) << row.file;
        db.closeStudy(study);
    }
}

TEST(StoreDeepXml, AReportFileNestedTooDeepIsRefusedNamingIt) {
    fs::path root = goodStore("deep-report");
    const fs::path report = root / numbered(2, ".report");
    writeBytes(report, deepReport);
    auto before = snapshot(root);
    try {
        TXmlFileZALBReportData data(report.c_str(), false);
        ADD_FAILURE() << "read";
    } catch (const zalb::Failure& failure) {
        EXPECT_THAT(failure.what(), HasSubstr(report.string()));
        EXPECT_THAT(failure.what(), HasSubstr(refusal));
    }
    TRawFileZALBDatabase db(root.string());
    try {
        db.openStudy(2);
        ADD_FAILURE() << "opened";
    } catch (const zalb::Failure& failure) {
        EXPECT_THAT(failure.what(), HasSubstr(report.string()));
        EXPECT_THAT(failure.what(), HasSubstr(refusal));
    }
    EXPECT_FALSE(db.isStudyOpen(2));
    TZALBStudy* other = db.openStudy(1);
    ASSERT_NE(other, nullptr);
    db.closeStudy(other);
    EXPECT_EQ(snapshot(root), before);
}

// From an archive the deep study and the study with a deep report are left
// out and named; the others come in. From a folder the import is refused.
TEST(StoreDeepXml, RestoreAndImportLeaveOutAStudyNestedTooDeep) {
    fs::path source = zalb::test::freshFolder("deep-zip-src");
    for (int id : {1, 2, 5}) {
        writeBytes(source / numbered(id, ".zalb"), studyBytes(id));
        writeBytes(source / numbered(id, ".report"), id == 5 ? deepReport : goodReport);
    }
    writeBytes(source / numbered(3, ".zalb"), studyBytes(3, nested(hostileDepth)));
    const fs::path zip = source / "hostile.zip";
    ASSERT_EQ(runCommand("cd " + quoted(source) +
                         " && printf '[zalbArchive]\\nStudyID=1\\nStudyID=3\\nStudyID=5\\nStudyID=2\\n' | zip -q -9 -z " +
                         quoted(zip) + " 00000001.zalb 00000001.report 00000003.zalb 00000005.zalb 00000005.report "
                                       "00000002.zalb 00000002.report")
                  .status,
              0);
    EXPECT_LT(fs::file_size(zip), 16384u) << "a small file from outside";

    fs::path target = goodStore("deep-zip-dst");
    TRawFileZALBDatabase db(target.string());
    ArchiveRestoreResult result = db.restoreArchive(zip.string());
    EXPECT_EQ(result.restored, (std::vector<int>{3, 4}));
    ASSERT_EQ(result.failed.size(), 2u);
    EXPECT_THAT(result.failed[0].text(), HasSubstr(numbered(3, ".zalb")));
    EXPECT_THAT(result.failed[1].text(), HasSubstr(numbered(5, ".zalb")));
    for (const zalb::Message& failure : result.failed) {
        const std::string reason = failure.text();
        EXPECT_THAT(reason, HasSubstr(zip.string()));
        EXPECT_THAT(reason, HasSubstr(refusal));
    }
    EXPECT_EQ(studyIds(db), (std::vector<int>{1, 2, 3, 4}));
    patientStruct patient;
    ASSERT_TRUE(db.findPatient(4, &patient));
    EXPECT_EQ(patient.name, "Paciente2");
    EXPECT_TRUE(db.takeWarnings().empty());

    auto before = snapshot(target);
    struct Case {
        const char* what;
        const char* base;
    };
    const Case cases[] = {
        {"deep study file", "deepstudy"},
        {"deep report file", "deepreport"},
    };
    writeBytes(source / "deepstudy.zalb", studyBytes(3, nested(hostileDepth)));
    writeBytes(source / "deepreport.zalb", studyBytes(5));
    writeBytes(source / "deepreport.report", deepReport);
    for (const Case& c : cases) {
        try {
            db.importStudyFiles((source / (std::string(c.base) + ".*")).string());
            ADD_FAILURE() << c.what << ": imported";
        } catch (const zalb::Failure& failure) {
            EXPECT_THAT(failure.what(), HasSubstr(std::string(c.base) + ".zalb")) << c.what;
            EXPECT_THAT(failure.what(), HasSubstr(refusal)) << c.what;
        }
        EXPECT_EQ(snapshot(target), before) << c.what;
    }
    EXPECT_EQ(studyIds(db), (std::vector<int>{1, 2, 3, 4}));
}
