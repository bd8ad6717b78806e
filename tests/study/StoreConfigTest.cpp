#include "study/ZALBDatabase.h"

#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "tests/study/StoreTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

using namespace storetest;
using testing::HasSubstr;

namespace {

fs::path dbIni() { return zalb::folders::configFolder() / "ZALB" / "DB.ini"; }

} // namespace

TEST(StoreConfig, FreshAccountReadsDefaults) {
    fs::remove(dbIni());
    TRawFileZALBDatabase db(zalb::test::freshFolder("config-fresh").string());
    EXPECT_EQ(db.readConfigString("acquisition/sourceName"), "qzt01");
    for (const char* key : {"acquisition/source", "acquisition/sourcePort", "language/report", "institution/data[0]"})
        EXPECT_EQ(db.readConfigString(key), "") << key;
    double value = 123.0;
    db.readConfigFloat("acquisition/AwakeInit", &value);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(db.getDefaultConfig("acquisition/sourceName"), "qzt01");
    EXPECT_EQ(db.getDefaultConfig("acquisition/sourcePort"), "");
}

TEST(StoreConfig, TextsRoundTripAndAnEmptySourceNameReadsItsDefault) {
    TRawFileZALBDatabase db(zalb::test::freshFolder("config-texts").string());
    struct Row {
        const char* key;
        std::string value;
        std::string expected;
    };
    const Row rows[] = {
        {"acquisition/sourcePort", "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"institution/name", "Cl\xc3\xadnica San Jos\xc3\xa9", "Cl\xc3\xadnica San Jos\xc3\xa9"},
        {"institution/data[1]", "Tel. 555 = 1234 ; [x]", "Tel. 555 = 1234 ; [x]"},
        {"institution/logo", "/home/u/logo with\\backslash.jpg", "/home/u/logo with\\backslash.jpg"},
        {"acquisition/sourceName", "gen01", "gen01"},
        {"acquisition/sourceName", "", "qzt01"},
        {"language/report", std::string(400, 'l'), std::string(400, 'l')}, // no caller buffer to overflow
    };
    for (const Row& row : rows) {
        db.writeConfigString(row.key, row.value);
        TRawFileZALBDatabase other(zalb::test::freshFolder("config-texts-2").string());
        EXPECT_EQ(other.readConfigString(row.key), row.expected) << row.key;
    }
    std::string ini = readBytes(dbIni());
    EXPECT_THAT(ini, HasSubstr("[Config]"));
    EXPECT_THAT(ini, HasSubstr("acquisition/sourcePort=/dev/ttyUSB0"));
    EXPECT_THAT(ini, HasSubstr("institution/data[1]=Tel. 555 = 1234 ; [x]"));
}

TEST(StoreConfig, FloatsReadBackBitExact) {
    TRawFileZALBDatabase db(zalb::test::freshFolder("config-floats").string());
    const double values[] = {0.1,
                             1.0 / 3.0,
                             23.0 / 24.0,
                             -0.0,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             5e-324 * 3};
    for (double value : values) {
        db.writeConfigFloat("acquisition/AsleepInit", value);
        double back = 7.0;
        TRawFileZALBDatabase(zalb::test::freshFolder("config-floats-2").string())
            .readConfigFloat("acquisition/AsleepInit", &back);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value)) << value;
    }
}

TEST(StoreConfig, AFloatStoredAsTextFailsToRead) {
    TRawFileZALBDatabase db(zalb::test::freshFolder("config-wrongtype").string());
    db.writeConfigString("acquisition/AwakeInit", "0.25");
    double value = 0;
    EXPECT_THROW(db.readConfigFloat("acquisition/AwakeInit", &value), zalb::Failure);
}

// The other per-user values are kept by their owners under "Software\ZALB";
// integers and booleans use the same INI registry layer.
TEST(StoreConfig, IntegersAndBooleansOfTheOtherSettings) {
    zalb::Registry settings("Software\\ZALB");
    EXPECT_TRUE(settings.readBool("MainForm", "ShowToolbar", true));
    EXPECT_EQ(settings.readInteger("FrameConclusion", "PredefinedTextCount", 0), 0);
    settings.writeBool("MainForm", "ShowToolbar", false);
    settings.writeInteger("FrameConclusion", "PredefinedTextCount", 2);
    settings.writeString("FrameConclusion", "PredefinedText1", "Estudio normal");
    zalb::Registry again("Software\\ZALB");
    EXPECT_FALSE(again.readBool("MainForm", "ShowToolbar", true));
    EXPECT_EQ(again.readInteger("FrameConclusion", "PredefinedTextCount", 0), 2);
    std::string ini = readBytes(again.filePath());
    EXPECT_THAT(ini, HasSubstr("ShowToolbar=0"));
    EXPECT_THAT(ini, HasSubstr("PredefinedTextCount=2"));
    // The store's values live in a file of their own.
    EXPECT_NE(again.filePath(), dbIni());
}
