#include "platform/Errors.h"
#include "platform/SerialPort.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The far end of a pseudo-terminal; the port under test opens its slave side.
struct Pty {
    int master = -1, slave = -1;
    std::string name;
    Pty()
    {
        char buffer[128] = {};
        EXPECT_EQ(openpty(&master, &slave, buffer, nullptr, nullptr), 0);
        name = buffer;
    }
    ~Pty()
    {
        if (master >= 0)
            close(master);
        close(slave);
    }
    std::string readAll(std::size_t count) const
    {
        std::string out;
        while (out.size() < count) {
            char b[512];
            const ssize_t n = ::read(master, b, std::min(sizeof b, count - out.size()));
            if (n <= 0)
                break;
            out.append(b, static_cast<std::size_t>(n));
        }
        return out;
    }
};

constexpr zalb::SerialTimeouts quick{1, 100};

TEST(SerialPort, EveryByteValuePassesUnchangedBothWays)
{
    Pty pty;
    zalb::TSerialPort port(quick);
    port.open(pty.name);
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(port.write(all.data(), all.size()), 256);
    EXPECT_EQ(pty.readAll(256), all);
    ASSERT_EQ(::write(pty.master, all.data(), all.size()), 256);
    std::string back(256, '\0');
    EXPECT_EQ(port.read(back.data(), back.size()), 256);
    EXPECT_EQ(back, all);
}

TEST(SerialPort, ATimeOutReturnsWhatArrived)
{
    Pty pty;
    zalb::TSerialPort port(quick);
    port.open(pty.name);
    ASSERT_EQ(::write(pty.master, "abcde", 5), 5);
    char buffer[14] = {};
    EXPECT_EQ(port.read(buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "abcde");
    EXPECT_EQ(port.read(buffer, 1), 0) << "nothing more: a plain time-out";
}

TEST(SerialPort, PurgeDropsWhatWaits)
{
    Pty pty;
    zalb::TSerialPort port(quick);
    port.open(pty.name);
    ASSERT_EQ(::write(pty.master, "old", 3), 3);
    usleep(20000); // let the line discipline take the bytes in
    port.purge();
    ASSERT_EQ(::write(pty.master, "N", 1), 1);
    char c = 0;
    EXPECT_EQ(port.read(&c, 1), 1);
    EXPECT_EQ(c, 'N');
}

TEST(SerialPort, AHungUpLineFailsTheRead)
{
    Pty pty;
    zalb::TSerialPort port(quick);
    port.open(pty.name);
    ASSERT_EQ(::write(pty.master, "ab", 2), 2);
    usleep(20000);
    close(pty.master);
    pty.master = -1;
    char buffer[4] = {};
    const int first = port.read(buffer, sizeof buffer);
    EXPECT_TRUE(first == 2 || first == -1) << first; // the kernel may drop input on hang-up
    EXPECT_EQ(port.read(buffer, sizeof buffer), -1);
}

TEST(SerialPort, OpenRefusesWhatIsNoSerialPort)
{
    const auto folder = zalb::test::freshFolder("ports");
    std::ofstream(folder / "plain") << "x";
    for (const std::string& path : {(folder / "plain").string(), (folder / "missing").string(), folder.string(),
                                    std::string()}) {
        zalb::TSerialPort port(quick);
        EXPECT_THROW(port.open(path), zalb::Failure) << path;
        EXPECT_FALSE(port.isOpen()) << path;
        char c;
        EXPECT_EQ(port.read(&c, 1), -1) << path;
        EXPECT_EQ(port.write(&c, 1), -1) << path;
    }
}

TEST(SerialPort, ClosingReleasesTheExclusiveHold)
{
    Pty pty;
    zalb::TSerialPort port(quick);
    port.open(pty.name);
    int exclusive = 0;
    ASSERT_EQ(ioctl(pty.slave, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    EXPECT_THROW(port.open(pty.name), zalb::Failure) << "already open";
    port.close();
    ASSERT_EQ(ioctl(pty.slave, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    port.open(pty.name); // and opens again
    EXPECT_TRUE(port.isOpen());
}

} // namespace
