#include "study/ZALBDatabase.h"

#include "platform/Errors.h"
#include "study/ZALBStudy.h"
#include "tests/study/StoreTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace storetest;
using testing::HasSubstr;

namespace {

std::vector<studyStruct> allStudies(TZALBDatabase& db) {
    std::vector<studyStruct> list;
    studyStruct record;
    for (bool more = db.getFirstStudy(&record); more; more = db.getNextStudy(&record))
        list.push_back(record);
    return list;
}

std::vector<patientStruct> allPatients(TZALBDatabase& db) {
    std::vector<patientStruct> list;
    patientStruct record;
    for (bool more = db.getFirstPatient(&record); more; more = db.getNextPatient(&record))
        list.push_back(record);
    return list;
}

std::vector<int> idsOf(const std::vector<studyStruct>& list) {
    std::vector<int> ids;
    for (const auto& s : list)
        ids.push_back(s.id);
    return ids;
}

void putStudy(const fs::path& folder, const StudyFixture& fixture) {
    char name[32];
    std::snprintf(name, sizeof name, "%08d.zalb", fixture.id);
    writeBytes(folder / name, fixture.bytes());
}

} // namespace

TEST(StoreIndex, EmptyFolderGivesEmptyIndexesAndNumberOne) {
    fs::path root = zalb::test::freshFolder("empty") / "ZALBDB"; // created by the store
    TRawFileZALBDatabase db(root.string());
    EXPECT_TRUE(allStudies(db).empty());
    EXPECT_TRUE(allPatients(db).empty());
    EXPECT_EQ(db.nextStudyNumber(), 1);
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"HEADINGS", "PATIENTS", "STUDIES"}));
    EXPECT_THAT(readBytes(root / "STUDIES"), HasSubstr("<studyTable version=\"1\"/>"));
    EXPECT_THAT(readBytes(root / "PATIENTS"), HasSubstr("<patientTable version=\"1\"/>"));
    EXPECT_THAT(readBytes(root / "HEADINGS"), HasSubstr("<headingTable version=\"1\"/>"));
    EXPECT_THAT(readBytes(root / "STUDIES"), HasSubstr("encoding=\"ISO-8859-1\""));
    EXPECT_TRUE(db.takeWarnings().empty());
}

TEST(StoreIndex, RebuildsFromHandWrittenStudyFiles) {
    fs::path root = zalb::test::freshFolder("rebuild");
    StudyFixture first;
    first.id = 2;
    first.institution = std::string(60, 'x'); // cut to 49 on reading
    first.conclusions = std::string(2500, 'c') + "}"; // rich text is kept whole
    StudyFixture second;
    second.id = 5;
    second.status = "SOMETHING_ELSE";
    putStudy(root, first);
    putStudy(root, second);
    writeBytes(root / "00000004.zalb", "<zalbStudy id=\"4\"><study>"); // truncated: left out
    writeBytes(root / "notes.txt", "not a study");

    TRawFileZALBDatabase db(root.string());
    auto studies = allStudies(db);
    ASSERT_EQ(idsOf(studies), (std::vector<int>{2, 5}));
    const studyStruct& s = studies[0];
    EXPECT_EQ(s.patientId, 2);
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.studyDateTime, "20240305101500");
    EXPECT_EQ(s.recordingDateTime, "20240305100000");
    EXPECT_EQ(s.patientAge, "74");
    EXPECT_EQ(s.institutionName, std::string(49, 'x'));
    EXPECT_EQ(s.doctorName, "Dr. A");
    EXPECT_EQ(s.conclusions, std::string(2500, 'c') + "}");
    EXPECT_EQ(s.sleepTime, "") << "the index holds no protocol";
    EXPECT_EQ(studies[1].status, 1) << "an unknown status word reads as acquired";
    EXPECT_EQ(studies[1].institutionName, "Cl\xc3\xad" "nica Central");

    auto patients = allPatients(db);
    ASSERT_EQ(patients.size(), 2u);
    EXPECT_EQ(patients[0].id, 2);
    EXPECT_EQ(patients[0].name, "Jos\xc3\xa9");
    EXPECT_EQ(patients[0].surname, "Mu\xc3\xb1oz");
    EXPECT_EQ(patients[0].city, "C\xc3\xb3rdoba");
    EXPECT_EQ(patients[0].phoneNumber, "555");

    auto warnings = db.takeWarnings();
    ASSERT_FALSE(warnings.empty());
    EXPECT_THAT(warnings[0].text(), HasSubstr("00000004.zalb"));
    // The rebuilt index was written, so a second store reads the same records.
    TRawFileZALBDatabase again(root.string());
    EXPECT_EQ(idsOf(allStudies(again)), (std::vector<int>{2, 5}));
    EXPECT_TRUE(again.takeWarnings().empty());
}

TEST(StoreIndex, UnreadableIndexIsKeptAsideAndRebuilt) {
    fs::path root = zalb::test::freshFolder("corrupt");
    StudyFixture fixture;
    fixture.id = 3;
    putStudy(root, fixture);
    const std::string broken = "<?xml version=\"1.0\"?><studyTable version=\"1\"><study id=\"3\">";
    writeBytes(root / "STUDIES", broken);

    TRawFileZALBDatabase db(root.string());
    EXPECT_EQ(idsOf(allStudies(db)), std::vector<int>{3});
    auto warnings = db.takeWarnings();
    ASSERT_GE(warnings.size(), 1u);
    EXPECT_THAT(warnings[0].text(), HasSubstr("STUDIES"));
    std::string aside;
    for (const auto& name : namesIn(root))
        if (name.rfind("STUDIES.unreadable-", 0) == 0)
            aside = name;
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(readBytes(root / aside), broken);
    EXPECT_EQ(db.nextStudyNumber(), 4);
}

TEST(StoreIndex, RebuildStopsOnAStudyNumberThatIsNoNumber) {
    fs::path root = zalb::test::freshFolder("badnumber");
    StudyFixture good;
    good.id = 1;
    putStudy(root, good);
    TRawFileZALBDatabase db(root.string());
    std::string before = readBytes(root / "STUDIES");

    std::string bytes = StudyFixture{}.bytes();
    bytes.replace(bytes.find("id=\"1\""), 6, "id=\"x1\"");
    writeBytes(root / "00000002.zalb", bytes);
    try {
        db.rebuildStudyIndex();
        FAIL() << "no failure";
    } catch (const zalb::Failure& failure) {
        EXPECT_THAT(failure.what(), HasSubstr("00000002.zalb"));
    }
    EXPECT_EQ(idsOf(allStudies(db)), std::vector<int>{1});
    EXPECT_EQ(readBytes(root / "STUDIES"), before);
}

TEST(StoreIndex, NumberingSeesTheIndexAndEveryNumberedFile) {
    fs::path root = zalb::test::freshFolder("numbering");
    for (int id : {1, 2, 5}) {
        StudyFixture fixture;
        fixture.id = id;
        putStudy(root, fixture);
    }
    TRawFileZALBDatabase db(root.string());
    EXPECT_EQ(db.nextStudyNumber(), 6);
    db.deleteStudy(5);
    EXPECT_EQ(db.nextStudyNumber(), 3) << "the highest number left is 2";
    db.deleteStudy(2);
    EXPECT_EQ(db.nextStudyNumber(), 2) << "the number of a deleted last study is used again";
    // A stray file of a number the index does not know is never overwritten.
    writeBytes(root / "00000009.report", "<ZALBReport/>");
    EXPECT_EQ(db.nextStudyNumber(), 10);
}

TEST(StoreIndex, DeleteRemovesEveryFileOfTheNumberAndKeepsThePatient) {
    fs::path root = zalb::test::freshFolder("delete");
    for (int id : {7, 17}) {
        StudyFixture fixture;
        fixture.id = id;
        putStudy(root, fixture);
    }
    writeBytes(root / "00000007.report", "<ZALBReport/>");
    writeBytes(root / "00000007.bak", "x");
    TRawFileZALBDatabase db(root.string());
    db.deleteStudy(7);
    EXPECT_EQ(idsOf(allStudies(db)), std::vector<int>{17});
    EXPECT_EQ(namesIn(root),
              (std::vector<std::string>{"00000017.zalb", "HEADINGS", "PATIENTS", "STUDIES"}));
    patientStruct patient;
    EXPECT_TRUE(db.findPatient(7, &patient));
    EXPECT_THAT(readBytes(root / "STUDIES"), testing::Not(HasSubstr("id=\"7\"")));
}

TEST(StoreIndex, PatientOperations) {
    fs::path root = zalb::test::freshFolder("patients");
    TRawFileZALBDatabase db(root.string());
    patientStruct record;
    record.name = "  Ana Mar\xc3\xad" "a  "; // trimmed in the file
    record.surname = "Pe\xc3\xb1" "a";
    record.id = 99; // replaced
    db.addPatient(&record);
    EXPECT_EQ(record.id, 1);
    EXPECT_THAT(readBytes(root / "PATIENTS"), HasSubstr("<name>Ana Mar\xed" "a</name>"));

    patientStruct found;
    ASSERT_TRUE(db.findPatient(1, &found));
    EXPECT_EQ(found.surname, "Pe\xc3\xb1" "a");

    found.city = "Rosario";
    db.updatePatient(&found);
    TRawFileZALBDatabase reread(root.string());
    patientStruct back;
    ASSERT_TRUE(reread.findPatient(1, &back));
    EXPECT_EQ(back.city, "Rosario");
    EXPECT_EQ(back.name, "Ana Mar\xc3\xad" "a");

    // A miss leaves no stale record behind in the caller's variable.
    patientStruct miss = back;
    EXPECT_FALSE(reread.findPatient(42, &miss));
    EXPECT_EQ(miss.id, 0);
    EXPECT_EQ(miss.name, "");

    reread.deletePatient(1);
    EXPECT_FALSE(reread.findPatient(1, &miss));
    TRawFileZALBDatabase third(root.string());
    EXPECT_TRUE(allPatients(third).empty());
}

// A study file under another number's name (an interrupted import, a copy by
// hand) is listed under the name the store opens it by, never twice under the
// number written inside it.
TEST(StoreIndex, RebuildListsAFileUnderTheNumberOfItsName) {
    fs::path root = zalb::test::freshFolder("rebuild-name");
    StudyFixture copy;
    copy.id = 12; // says 12 inside...
    copy.name = "Copia";
    writeBytes(root / "00000003.zalb", copy.bytes()); // ...but is file 3
    StudyFixture twelve;
    twelve.id = 12;
    twelve.name = "Doce";
    putStudy(root, twelve);

    TRawFileZALBDatabase db(root.string());
    EXPECT_EQ(idsOf(allStudies(db)), (std::vector<int>{3, 12}));
    std::vector<int> patientIds;
    for (const auto& p : allPatients(db))
        patientIds.push_back(p.id);
    EXPECT_EQ(patientIds, (std::vector<int>{3, 12}));
    patientStruct patient;
    ASSERT_TRUE(db.findPatient(3, &patient));
    EXPECT_EQ(patient.name, "Copia");
    auto warnings = db.takeWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0].text(), HasSubstr("00000003.zalb"));

    TZALBStudy* study = db.openStudy(3);
    ASSERT_NE(study, nullptr);
    db.saveStudy(study); // now it says 3 inside too
    db.closeStudy(study);
    EXPECT_THAT(readBytes(root / "00000003.zalb"), HasSubstr("<study id=\"3\">"));
    db.deleteStudy(3);
    EXPECT_TRUE(fs::exists(root / "00000012.zalb")) << "deleting the copy leaves study 12 alone";
    EXPECT_EQ(idsOf(allStudies(db)), std::vector<int>{12});
}
