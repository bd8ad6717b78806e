#include "platform/DeviceNotice.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <fstream>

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

} // namespace
