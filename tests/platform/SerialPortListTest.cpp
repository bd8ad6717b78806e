#include "platform/SerialPortList.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(SerialPortList, UsbSerialTtysAsDevicePathsInNumberOrder)
{
    const auto sys = zalb::test::freshFolder("tty");
    for (const char* name : {"ttyS0", "ttyUSB10", "ttyUSB0", "ttyACM0", "ttyUSB2", "tty1", "ttyUSB", "ttyUSBx",
                             "ttyACM1a", "console", "ttyACM3"})
        std::filesystem::create_directory(sys / name);
    const std::vector<std::string> expected = {"/dev/ttyACM0", "/dev/ttyACM3", "/dev/ttyUSB0", "/dev/ttyUSB2",
                                               "/dev/ttyUSB10"};
    EXPECT_EQ(zalb::findUsbSerialPorts(sys.string(), "/dev"), expected);
    EXPECT_EQ(zalb::findUsbSerialPorts(sys.string(), "/dev/")[0], "/dev/ttyACM0");
    EXPECT_TRUE(zalb::findUsbSerialPorts((sys / "missing").string()).empty());
}

} // namespace
