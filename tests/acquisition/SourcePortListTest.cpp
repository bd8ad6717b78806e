#include "acquisition/SourcePortList.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(SourcePortList, PortsAreOnlyAddedAndListedOnce)
{
    const auto sys = zalb::test::freshFolder("tty");
    TSourcePortList list(sys.string(), "/dev");
    EXPECT_FALSE(list.refresh());
    EXPECT_TRUE(list.ports().empty());

    fs::create_directory(sys / "ttyUSB10");
    fs::create_directory(sys / "ttyS0");
    EXPECT_TRUE(list.refresh());
    EXPECT_EQ(list.ports(), std::vector<std::string>{"/dev/ttyUSB10"});

    fs::create_directory(sys / "ttyUSB2");
    fs::create_directory(sys / "ttyACM0");
    EXPECT_TRUE(list.refresh());
    EXPECT_FALSE(list.refresh()) << "nothing new";
    EXPECT_EQ(list.ports(), (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyUSB2", "/dev/ttyUSB10"}));

    fs::remove(sys / "ttyUSB10"); // unplugged: stays listed
    EXPECT_FALSE(list.refresh());
    EXPECT_EQ(list.ports().size(), 3u);
    EXPECT_EQ(list.indexOf("/dev/ttyUSB10"), 2);
    EXPECT_EQ(list.indexOf("/dev/ttyUSB3"), -1);
    EXPECT_EQ(list.indexOf("COM5"), -1);
}

TEST(SourcePortList, TheRecorderTableHoldsTheSerialRecorder)
{
    ASSERT_EQ(recorderTypes().size(), 1u);
    EXPECT_EQ(recorderTypes()[0].name, "gen01");
    EXPECT_EQ(recorderTypes()[0].displayText, "QL58");
}

} // namespace
