#include "study/ZALBDatabase.h"

#include "tests/study/StoreTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace storetest;
using testing::HasSubstr;

TEST(StoreHeadings, LetterheadsRoundTripWithTheirBlanks) {
    fs::path root = zalb::test::freshFolder("headings");
    {
        TRawFileZALBDatabase db(root.string());
        EXPECT_TRUE(db.getHeadings().empty());
        EXPECT_FALSE(fs::exists(root / "AUXTABLES"));
        db.getHeadings().push_back({"  Hospital Espa\xc3\xb1ol ", "Cardiolog\xc3\xad" "a", "/img/logo.jpg",
                                    "Av. Siempre Viva 742", " ", "true"});
        db.getHeadings().push_back({"Second", "", "", "", "", "false"});
        db.saveHeadings();
    }
    std::string file = readBytes(root / "HEADINGS");
    EXPECT_THAT(file, HasSubstr("<name>  Hospital Espa\xf1ol </name>")); // ISO-8859-1, untrimmed
    EXPECT_THAT(file, HasSubstr("<headingTable version=\"1\">"));

    TRawFileZALBDatabase db(root.string());
    ASSERT_EQ(db.getHeadings().size(), 2u);
    const HeadingData& first = db.getHeadings()[0];
    EXPECT_EQ(first.name, "  Hospital Espa\xc3\xb1ol ");
    EXPECT_EQ(first.department, "Cardiolog\xc3\xad" "a");
    EXPECT_EQ(first.logo, "/img/logo.jpg");
    EXPECT_EQ(first.data0, "Av. Siempre Viva 742");
    EXPECT_EQ(first.data1, " ");
    EXPECT_EQ(first.selected, "true");
    EXPECT_EQ(db.getHeadings()[1].name, "Second");
    EXPECT_EQ(db.getHeadings()[1].selected, "false");
}

TEST(StoreHeadings, AuxiliaryListsRoundTrip) {
    fs::path root = zalb::test::freshFolder("aux");
    {
        TRawFileZALBDatabase db(root.string());
        db.getPlans() = {"Plan A", "Plan A"}; // duplicates allowed
        db.getDoctors() = {"Dra. Ib\xc3\xa1\xc3\xb1" "ez"};
        db.getRefers() = {"R1"};
        db.getTreatments() = {"T1", "T2"};
        db.getMedications() = {};
        db.getComments() = {"x < y & z"};
        db.saveAuxTable3();
    }
    std::string file = readBytes(root / "AUXTABLES");
    EXPECT_THAT(file, HasSubstr("<AuxiliarTables version=\"1\">"));
    EXPECT_THAT(file, HasSubstr("<Plan>Plan A</Plan>"));
    EXPECT_THAT(file, HasSubstr("<Doctors>Dra. Ib\xe1\xf1" "ez</Doctors>")); // ISO-8859-1
    EXPECT_THAT(file, HasSubstr("<MedicationTable/>"));

    TRawFileZALBDatabase db(root.string());
    EXPECT_EQ(db.getPlans(), (std::vector<std::string>{"Plan A", "Plan A"}));
    EXPECT_EQ(db.getDoctors(), std::vector<std::string>{"Dra. Ib\xc3\xa1\xc3\xb1" "ez"});
    EXPECT_EQ(db.getRefers(), std::vector<std::string>{"R1"});
    EXPECT_EQ(db.getTreatments(), (std::vector<std::string>{"T1", "T2"}));
    EXPECT_TRUE(db.getMedications().empty());
    EXPECT_EQ(db.getComments(), std::vector<std::string>{"x < y & z"});
}

TEST(StoreHeadings, AuxiliaryTablesAreReadByTableElement) {
    fs::path root = zalb::test::freshFolder("aux-rules");
    writeBytes(root / "AUXTABLES",
               "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><AuxiliarTables version=\"1\">"
               "<PlansTable><Plan>P1</Plan><Doctors>not a plan</Doctors></PlansTable>"
               "<DoctorsTable><Plan>D1</Plan><Doctors>D2</Doctors></DoctorsTable>"
               "<CommentsTable><Comments>C1</Comments></CommentsTable>"
               "<CommentsTable><Comments>C2</Comments></CommentsTable></AuxiliarTables>");
    TRawFileZALBDatabase db(root.string());
    EXPECT_EQ(db.getPlans(), std::vector<std::string>{"P1"});
    EXPECT_EQ(db.getDoctors(), (std::vector<std::string>{"D1", "D2"}));
    EXPECT_EQ(db.getComments(), (std::vector<std::string>{"C1", "C2"}));
    db.getRefers().push_back("new referrer");
    db.saveAuxTables();
    std::string file = readBytes(root / "AUXTABLES");
    for (const char* table :
         {"<PlansTable>", "<DoctorsTable>", "<RefersTable>", "<TreatmentTable/>", "<MedicationTable/>", "<CommentsTable>"})
        EXPECT_THAT(file, HasSubstr(table));
}

TEST(StoreHeadings, MalformedFilesGiveEmptyListsAndAreKept) {
    fs::path root = zalb::test::freshFolder("aux-bad");
    const std::string badAux = "<AuxiliarTables><PlansTable><Plan>P1</Plan>";
    const std::string badHeadings = "<headingTable><heading><name>x</heading>";
    writeBytes(root / "AUXTABLES", badAux);
    writeBytes(root / "HEADINGS", badHeadings);
    TRawFileZALBDatabase db(root.string());
    EXPECT_TRUE(db.getPlans().empty());
    EXPECT_TRUE(db.getHeadings().empty());
    EXPECT_EQ(db.takeWarnings().size(), 2u);
    int kept = 0;
    for (const auto& name : namesIn(root)) {
        if (name.rfind("AUXTABLES.unreadable-", 0) == 0) {
            EXPECT_EQ(readBytes(root / name), badAux);
            ++kept;
        }
        if (name.rfind("HEADINGS.unreadable-", 0) == 0) {
            EXPECT_EQ(readBytes(root / name), badHeadings);
            ++kept;
        }
    }
    EXPECT_EQ(kept, 2);
    EXPECT_THAT(readBytes(root / "HEADINGS"), HasSubstr("<headingTable version=\"1\"/>"));
}

// A letterhead file that cannot even be read is kept aside too, so the next
// save cannot replace what the user may still recover.
TEST(StoreHeadings, AnUnreadableLetterheadFileIsKeptAside) {
    fs::path root = zalb::test::freshFolder("headings-unreadable");
    fs::create_directory(root / "HEADINGS"); // reading it fails
    writeBytes(root / "HEADINGS" / "inside", "kept");
    TRawFileZALBDatabase db(root.string());
    EXPECT_TRUE(db.getHeadings().empty());
    auto warnings = db.takeWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0].text(), HasSubstr("HEADINGS"));
    EXPECT_TRUE(fs::is_regular_file(root / "HEADINGS"));
    int kept = 0;
    for (const auto& name : namesIn(root))
        if (name.rfind("HEADINGS.unreadable-", 0) == 0 && readBytes(root / name / "inside") == "kept")
            ++kept;
    EXPECT_EQ(kept, 1);
    db.getHeadings().push_back({"Nuevo", "", "", "", "", "true"});
    db.saveHeadings();
    EXPECT_THAT(readBytes(root / "HEADINGS"), HasSubstr("<name>Nuevo</name>"));
}
