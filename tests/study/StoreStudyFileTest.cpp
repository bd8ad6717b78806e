#include "study/ZALBDatabase.h"

#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "study/ReportData.h"
#include "study/Signal.h"
#include "study/ZALBStudy.h"
#include "tests/study/MeasurementSupport.h"
#include "tests/study/StoreTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

using namespace storetest;
using testing::HasSubstr;

namespace {

TRawFileSignal<signed char>* measurements() {
    auto* signal = new TRawFileSignal<signed char>();
    struct Row {
        int hour, minute, ps, pd, fc, modo, error;
        const char* note;
    };
    const Row rows[] = {{10, 0, 120, 80, 70, 0, 0, ""},
                        {10, 15, 135, 85, 72, 1, 0, "caf\xc3\xa9"},
                        {23, 45, 250, 90, 60, 5, 65, ""}};
    int id = 1;
    for (const Row& row : rows) {
        const TDateTime when = zalb::datetime::encodeDateTime(2024, 3, 5, row.hour, row.minute, 0);
        TSignal::dataStruct record =
            studytest::measurement(row.ps, row.pd, row.fc, when, static_cast<std::uint8_t>(row.modo));
        record.id = id++;
        record.Error = static_cast<std::uint8_t>(row.error);
        record.Note = row.note;
        signal->append(record);
    }
    return signal;
}

studyStruct header() {
    studyStruct h;
    h.status = TZALBStudy::NEW_STUDY;
    h.studyDateTime = "20240305093000";
    h.recordingDateTime = "20240305100000";
    h.sleepTime = "23:00";
    h.sleepFrec = "00:30";
    h.wakeupTime = "07:00";
    h.wakeupFrec = "00:15";
    h.specialTimeInit = "12:00";
    h.specialTimeEnd = "14:00";
    h.specialFrec = "00:10";
    h.asleepPD = "80";
    h.asleepPS = "120";
    h.awakePD = "90";
    h.awakePS = "140";
    h.patientAge = "74";
    h.institutionName = "Cl\xc3\xadnica";
    h.doctorName = "Dr. \xc3\x91" "o\xc3\xb1o";
    h.buttonEnabled = "1";
    h.displayEnabled = "0";
    return h;
}

patientStruct patient() {
    patientStruct p;
    p.name = "Jos\xc3\xa9 Mar\xc3\xad" "a";
    p.surname = "Mu\xc3\xb1oz Pe\xc3\xb1" "a";
    p.gender = "Masculino";
    p.birthDate = "01/02/1950";
    p.city = "C\xc3\xb3rdoba";
    return p;
}

// The new-study road: patient first, then the study, then status and save.
TZALBStudy* newStudy(TRawFileZALBDatabase& db) {
    patientStruct p = patient();
    db.addPatient(&p);
    studyStruct h = header();
    TZALBStudy* study = db.createStudy(&h, measurements());
    study->setStatus(TZALBStudy::ACQUIRED_STUDY);
    return study;
}

} // namespace

TEST(StoreStudyFile, SaveCloseReopenGivesTheStudyBack) {
    fs::path root = zalb::test::freshFolder("roundtrip");
    const std::string conclusion = "{\\rtf1\\ansi " + std::string(2600, 'a') + " Hipertensi\\'f3n}";
    {
        TRawFileZALBDatabase db(root.string());
        TZALBStudy* study = newStudy(db);
        EXPECT_EQ(study->getStudyNumber(), 1);
        EXPECT_EQ(study->getPatientId(), 1);
        EXPECT_STREQ(study->getProperty("patient/name"), "Jos\xc3\xa9 Mar\xc3\xad" "a");
        study->setProperty("conclusions", conclusion.c_str());
        study->setProperty("comments", std::string(150, 'k').c_str());
        db.saveStudy(study);
        EXPECT_TRUE(db.isStudyOpen(1));
        db.closeStudy(study);
        EXPECT_FALSE(db.isStudyOpen(1));
    }
    std::string file = readBytes(root / "00000001.zalb");
    EXPECT_THAT(file, HasSubstr("<name>Jos\xe9 Mar\xed" "a</name>")) << "ISO-8859-1 on disk";
    for (const char* attribute : {"version=\"1\"", "id=\"1\"", "patientId=\"1\""})
        EXPECT_THAT(file.substr(0, file.find("<patient ")), HasSubstr(attribute));
    EXPECT_THAT(file, HasSubstr("<status>ACQUIRED_STUDY</status>"));
    EXPECT_THAT(file, HasSubstr("<buttonEnabled>1</buttonEnabled>"));
    EXPECT_THAT(file, HasSubstr("<note>caf\xe9</note>"));
    EXPECT_THAT(readBytes(root / "STUDIES"), HasSubstr(conclusion.substr(0, 40)));

    TRawFileZALBDatabase db(root.string());
    TZALBStudy* study = db.openStudy(1);
    ASSERT_NE(study, nullptr);
    EXPECT_EQ(study->getStatus(), TZALBStudy::ACQUIRED_STUDY);
    EXPECT_STREQ(study->getStudyDateTime(), "20240305093000");
    EXPECT_STREQ(study->getRecordingDateTime(), "20240305100000");
    EXPECT_STREQ(study->getSleepTime(), "23:00");
    EXPECT_STREQ(study->getSpecialFrec(), "00:10");
    EXPECT_STREQ(study->getAwakePS(), "140");
    EXPECT_STREQ(study->getAsleepPD(), "80");
    EXPECT_EQ(study->getProperty("conclusions"), conclusion) << "the conclusion is kept whole";
    EXPECT_EQ(std::string(study->getProperty("comments")), std::string(99, 'k'));
    EXPECT_STREQ(study->getProperty("institutionName"), "Cl\xc3\xadnica");
    EXPECT_STREQ(study->getProperty("doctorName"), "Dr. \xc3\x91" "o\xc3\xb1o");
    EXPECT_STREQ(study->getProperty("patient/surname"), "Mu\xc3\xb1oz Pe\xc3\xb1" "a");
    EXPECT_STREQ(study->getProperty("patient/city"), "C\xc3\xb3rdoba");
    EXPECT_STREQ(study->getProperty("patient/age"), "74");
    EXPECT_STREQ(study->getProperty("buttonEnabled"), "1");
    EXPECT_STREQ(study->getProperty("displayEnabled"), "0");

    TSignal* signal = study->getSignal();
    ASSERT_EQ(signal->size(), 3);
    EXPECT_EQ(signal->getValue("PS", 1), 135);
    EXPECT_EQ(signal->getValue("PAM", 0), 93);
    EXPECT_EQ(signal->getValue("Modo", 2), 5);
    EXPECT_EQ(signal->getValue("Rejected", 2), 4);
    EXPECT_EQ(signal->getValue("Error", 2), 65);
    EXPECT_EQ(signal->getText("Note", 1), "caf\xc3\xa9");
    EXPECT_EQ(signal->getTime(2), zalb::datetime::encodeDateTime(2024, 3, 5, 23, 45, 0));
    EXPECT_NE(study->getReportData(), nullptr);
    db.closeStudy(study);
}

TEST(StoreStudyFile, SaveCutsFieldsAsItsTableSays) {
    fs::path root = zalb::test::freshFolder("cuts");
    TRawFileZALBDatabase db(root.string());
    TZALBStudy* study = newStudy(db);
    struct Row {
        const char* property;
        size_t given, stored;
    };
    const Row rows[] = {{"patient/name", 45, 39},         {"patient/gender", 12, 9},
                        {"patient/birthDate", 20, 15},    {"patient/personID", 30, 19},
                        {"patient/socialSecurity", 40, 29}, {"patient/phoneNumber", 40, 29},
                        {"institutionName", 60, 49},      {"treatment", 120, 99},
                        {"patient/weight", 12, 9}};
    for (const Row& row : rows) // accented letters: cuts count characters, not bytes
        study->setProperty(row.property, [&] {
            std::string text;
            for (size_t i = 0; i < row.given; ++i)
                text += "\xc3\xb1";
            return text;
        }().c_str());
    db.saveStudy(study);
    db.closeStudy(study);
    study = db.openStudy(1);
    for (const Row& row : rows) {
        std::string expected;
        for (size_t i = 0; i < row.stored; ++i)
            expected += "\xc3\xb1";
        EXPECT_EQ(study->getProperty(row.property), expected) << row.property;
    }
    db.closeStudy(study);
}

TEST(StoreStudyFile, OpeningANewStudyRewritesItsReportData) {
    fs::path root = zalb::test::freshFolder("newreport");
    TRawFileZALBDatabase db(root.string());
    TZALBStudy* study = newStudy(db);
    study->setStatus(TZALBStudy::NEW_STUDY);
    study->getReportData()->setOption("printDataTable", "false");
    study->getReportData()->save();
    db.saveStudy(study);
    db.closeStudy(study);
    EXPECT_THAT(readBytes(root / "00000001.report"), HasSubstr("printDataTable"));
    study = db.openStudy(1);
    EXPECT_STREQ(study->getReportData()->getOption("printDataTable"), "true");
    EXPECT_THAT(readBytes(root / "00000001.report"), testing::Not(HasSubstr("printDataTable")));
    db.closeStudy(study);
}

TEST(StoreStudyFile, OpenStudyRefusals) {
    fs::path root = zalb::test::freshFolder("openfail");
    TRawFileZALBDatabase db(root.string());
    EXPECT_EQ(db.openStudy(5), nullptr);
    TZALBStudy* study = newStudy(db);
    db.saveStudy(study);
    db.closeStudy(study);
    TZALBStudy* second = newStudy(db);
    db.saveStudy(second);
    db.closeStudy(second);

    struct Case {
        const char* what;
        std::string bytes; // empty: the file is removed
    };
    std::string good = readBytes(root / "00000002.zalb");
    std::string badNumber = good;
    badNumber.replace(badNumber.find("<ps>135</ps>"), 12, "<ps>1x5</ps>");
    const Case cases[] = {{"missing file", ""},
                          {"truncated XML", good.substr(0, good.size() / 2)},
                          {"measurement that is no number", badNumber},
                          {"doctype", "<?xml version=\"1.0\"?><!DOCTYPE z [<!ENTITY e \"x\">]><zalbStudy/>"}};
    for (const Case& c : cases) {
        if (c.bytes.empty())
            fs::remove(root / "00000002.zalb");
        else
            writeBytes(root / "00000002.zalb", c.bytes);
        try {
            db.openStudy(2);
            ADD_FAILURE() << c.what << ": opened";
        } catch (const zalb::Failure& failure) {
            EXPECT_THAT(failure.what(), HasSubstr("00000002.zalb")) << c.what;
        }
        EXPECT_FALSE(db.isStudyOpen(2)) << c.what;
    }
    // deleteStudy of an open study is refused without a word.
    study = db.openStudy(1);
    db.deleteStudy(1);
    EXPECT_TRUE(fs::exists(root / "00000001.zalb"));
    db.closeStudy(study);
    db.deleteStudy(1);
    EXPECT_FALSE(fs::exists(root / "00000001.zalb"));
    EXPECT_FALSE(fs::exists(root / "00000001.report"));
}

TEST(StoreStudyFile, ASaveThatCannotWriteLeavesEveryFileAsItWas) {
    fs::path root = zalb::test::freshFolder("readonly");
    TRawFileZALBDatabase db(root.string());
    TZALBStudy* study = newStudy(db);
    db.saveStudy(study);
    std::map<std::string, std::string> before;
    for (const auto& name : namesIn(root))
        before[name] = readBytes(root / name);

    study->setProperty("patient/name", "Otro Nombre");
    study->setProperty("conclusions", "changed");
    db.getHeadings().push_back({std::string(3000, 'h'), "", "", "", "", "true"});
    {
        FileSizeLimit full(1024);
        EXPECT_THROW(db.saveStudy(study), zalb::Failure);
        EXPECT_THROW(db.saveHeadings(), zalb::Failure);
    }

    std::map<std::string, std::string> after;
    for (const auto& name : namesIn(root))
        after[name] = readBytes(root / name);
    EXPECT_EQ(after, before);
    // The in-memory index still matches the files.
    patientStruct found;
    ASSERT_TRUE(db.findPatient(1, &found));
    EXPECT_EQ(found.name, "Jos\xc3\xa9 Mar\xc3\xad" "a");
    db.closeStudy(study);
}

// A new study whose index entry cannot be written is not entered, and leaves
// no report-data file of its number behind.
TEST(StoreStudyFile, ACreateThatCannotWriteTheIndexLeavesNoFile) {
    fs::path root = zalb::test::freshFolder("create-full");
    StudyFixture big;
    big.id = 1;
    big.conclusions = std::string(6000, 'c'); // a study index larger than the limit below
    writeBytes(root / "00000001.zalb", big.bytes());
    TRawFileZALBDatabase db(root.string());
    patientStruct p = patient();
    db.addPatient(&p);
    ASSERT_EQ(p.id, 2);
    auto before = snapshot(root);
    {
        FileSizeLimit full(4096);
        studyStruct h = header();
        EXPECT_THROW(db.createStudy(&h, measurements()), zalb::Failure);
    }
    EXPECT_EQ(snapshot(root), before);
    EXPECT_FALSE(db.isStudyOpen(2));
    EXPECT_EQ(db.nextStudyNumber(), 2);
    studyStruct record;
    ASSERT_TRUE(db.getFirstStudy(&record));
    EXPECT_FALSE(db.getNextStudy(&record)) << "only study 1 is listed";
}

// Patients added before their studies (patient dialog, new-study road) each
// get their own number; the new-study road's study takes its patient's number.
TEST(StoreStudyFile, PatientsAddedBeforeTheirStudiesNeverShareANumber) {
    fs::path root = zalb::test::freshFolder("numbering");
    TRawFileZALBDatabase db(root.string());
    patientStruct a = patient();
    a.name = "A";
    db.addPatient(&a);
    patientStruct b = patient();
    b.name = "B";
    db.addPatient(&b);
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(b.id, 2);

    studyStruct h = header();
    h.patientId = b.id;
    TZALBStudy* study = db.createStudy(&h, measurements());
    EXPECT_EQ(h.id, 2);
    EXPECT_EQ(h.patientId, 2);
    EXPECT_EQ(study->getStudyNumber(), 2);
    EXPECT_STREQ(study->getProperty("patient/name"), "B");
    study->setStatus(TZALBStudy::ACQUIRED_STUDY);
    db.saveStudy(study);
    db.closeStudy(study);

    patientStruct found;
    ASSERT_TRUE(db.findPatient(1, &found));
    EXPECT_EQ(found.name, "A");
    ASSERT_TRUE(db.findPatient(2, &found));
    EXPECT_EQ(found.name, "B");

    // A later import numbers above patient A too.
    fs::path other = zalb::test::freshFolder("numbering-src");
    StudyFixture fixture;
    fixture.id = 1;
    fixture.name = "Importado";
    writeBytes(other / "00000001.zalb", fixture.bytes());
    db.importStudyFiles((other / "00000001.*").string());
    ASSERT_TRUE(db.findPatient(1, &found));
    EXPECT_EQ(found.name, "A");
    ASSERT_TRUE(db.findPatient(3, &found));
    EXPECT_EQ(found.name, "Importado");
    ASSERT_NE(db.openStudy(3), nullptr);
}

// Which number createStudy gives: the patient's when only a patient record
// holds it, else the next study number.
TEST(StoreStudyFile, CreateStudyTakesThePatientsNumberOnlyWhenItIsFree) {
    struct Case {
        const char* what;
        int patientId;  // header's patient id
        bool strayFile; // a file of number 5 lies in the folder
        int expected;
    };
    // The store holds study 1 with patient 1, and patient 5 without a study.
    const Case cases[] = {
        {"no patient named", 0, false, 2},
        {"patient without study", 5, false, 5},
        {"patient of a study", 1, false, 2},
        {"no such patient", 7, false, 2},
        {"file of that number", 5, true, 6},
    };
    for (const Case& c : cases) {
        fs::path root = zalb::test::freshFolder("numbering-cases");
        StudyFixture one;
        one.id = 1;
        writeBytes(root / "00000001.zalb", one.bytes());
        writeBytes(root / "PATIENTS", "<?xml version=\"1.0\"?><patientTable version=\"1\">"
                                      "<patient id=\"1\"><name>One</name></patient>"
                                      "<patient id=\"5\"><name>Waiting</name></patient></patientTable>");
        if (c.strayFile)
            writeBytes(root / "00000005.notes", "left behind");
        TRawFileZALBDatabase db(root.string());
        studyStruct h = header();
        h.patientId = c.patientId;
        TZALBStudy* study = db.createStudy(&h, measurements());
        EXPECT_EQ(h.id, c.expected) << c.what;
        EXPECT_EQ(h.patientId, c.expected) << c.what;
        EXPECT_EQ(study->getStudyNumber(), c.expected) << c.what;
        db.closeStudy(study);
        patientStruct found;
        ASSERT_TRUE(db.findPatient(5, &found)) << c.what;
        EXPECT_EQ(found.name, "Waiting") << c.what;
    }
}
