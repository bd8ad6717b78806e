#include "platform/DeviceNotice.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>

namespace {

// Runs the event loop until the notice speaks, or gives up after a few seconds.
int noticesWhile(zalb::TDeviceNotice& notice, const std::function<void()>& change)
{
    int count = 0;
    QObject::connect(&notice, &zalb::TDeviceNotice::devicesChanged, [&] { ++count; });
    change();
    QEventLoop loop;
    QObject::connect(&notice, &zalb::TDeviceNotice::devicesChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (count == 0)
        loop.exec();
    return count;
}

TEST(DeviceNotice, ANodeComingOrGoingInAWatchedFolderIsNoticed)
{
    char name[] = "DeviceNoticeTest";
    char* argv[] = {name, nullptr};
    int argc = 1;
    QCoreApplication app(argc, argv);
    const auto dev = zalb::test::freshFolder("dev");
    const auto table = zalb::test::freshFolder("proc") / "mountinfo";
    std::ofstream(table) << "";
    zalb::DeviceNoticeSources sources{table.string(), {dev.string()}};
    zalb::TDeviceNotice notice(sources);

    EXPECT_GE(noticesWhile(notice, [&] { std::ofstream(dev / "ttyUSB0"); }), 1);
    EXPECT_GE(noticesWhile(notice, [&] { std::filesystem::remove(dev / "ttyUSB0"); }), 1);
}

// Gives this test process a mount table of its own (as root, or in a user
// namespace); false where the system allows neither.
bool privateMountTable()
{
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    // Nothing mounted here may reach the rest of the machine.
    return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

TEST(DeviceNotice, AVolumeMountedOrUnmountedIsNoticed)
{
    if (!privateMountTable())
        GTEST_SKIP() << "no private mount namespace here";
    char name[] = "DeviceNoticeTest";
    char* argv[] = {name, nullptr};
    int argc = 1;
    QCoreApplication app(argc, argv);
    const auto card = zalb::test::freshFolder("card");
    const auto quiet = zalb::test::freshFolder("dev"); // no node comes or goes here
    zalb::DeviceNoticeSources sources;
    sources.folders = {quiet.string()};
    zalb::TDeviceNotice notice(sources); // the real mount table of this process

    EXPECT_GE(noticesWhile(notice, [&] { ASSERT_EQ(::mount("tmpfs", card.c_str(), "tmpfs", 0, "size=64k"), 0); }), 1);
    EXPECT_GE(noticesWhile(notice, [&] { ASSERT_EQ(::umount(card.c_str()), 0); }), 1);
}

} // namespace
