#include "acquisition/SerialPortSource.h"
#include "acquisition/SerialPortZALBDevice.h"
#include "platform/Errors.h"
#include "tests/acquisition/DeviceTestSupport.h"
#include "tests/support/RecorderSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace zalb::test;
using zalb::datetime::encodeDateTime;

namespace {

class SerialDownload : public ::testing::Test {
protected:
    PortConfiguration config;
    CapturingNotifier notifier;
};

// The clock date-time plus `minutes`, spelled out for dates within one month.
TDateTime expectedDate(int year, int month, int day, int hour, int minute, unsigned minutes)
{
    const unsigned total = static_cast<unsigned>(hour * 60 + minute) + minutes;
    return encodeDateTime(year, month, day + static_cast<int>(total / 1440), static_cast<int>(total % 1440 / 60),
                          static_cast<int>(total % 60), 0);
}

// 300 records five minutes apart from 22:00, every seventh rejected (with flag values 1 and 0x80).
RecorderScript acrossMidnight()
{
    RecorderScript script;
    for (unsigned i = 0; i < 300; ++i) {
        const unsigned char rejected = i % 7 == 3 ? (i % 2 ? 0x80 : 1) : 0;
        script.records.push_back(makeRecord(100 + i, 40 + i % 100, 50 + i % 150, i * 5, rejected));
    }
    return script;
}

TEST_F(SerialDownload, RecordsAreDatedFromTheClockAcrossMidnight)
{
    RecorderSimulator recorder(acrossMidnight());
    config.setPort(recorder.portName());
    TSerialPortZALBDevice device(&notifier, quickTimeouts);
    device.download(encodeDateTime(2012, 10, 19, 22, 0, 0));

    ASSERT_NE(device.getSource(), nullptr);
    const auto data = device.getSource()->getData();
    ASSERT_EQ(data.size(), 300u);
    for (unsigned i = 0; i < data.size(); ++i) {
        const auto& m = data[i];
        EXPECT_EQ(m.PS, 100 + i) << "record " << i;
        EXPECT_EQ(m.PD, 40 + i % 100) << "record " << i;
        EXPECT_EQ(m.FC, 50 + i % 150) << "record " << i;
        EXPECT_EQ(m.dateTime, expectedDate(2012, 10, 19, 22, 0, i * 5)) << "record " << i;
        EXPECT_EQ(m.mode, i % 7 == 3 ? 4 : 0) << "record " << i;
        EXPECT_EQ(m.error, 0) << "record " << i;
    }
    EXPECT_EQ(data[24].dateTime, encodeDateTime(2012, 10, 20, 0, 0, 0)) << "the first record of the next day";
    EXPECT_EQ(recorder.count(0x88), 2) << "the device's handshake and the download's own";
    EXPECT_EQ(recorder.count(0xEE), 301) << "one request per record and the one answered 'no more'";
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(openDescriptorsOn(recorder.portName()), 1);
}

TEST(SerialRecordDating, MinutesFromTheClockAndFieldBytes)
{
    const TDateTime clock = encodeDateTime(2012, 10, 19, 14, 5, 0);
    struct Row {
        unsigned minutes;
        TDateTime expected;
    };
    const Row rows[] = {{0, clock},
                        {1500, encodeDateTime(2012, 10, 20, 15, 5, 0)},
                        {65535, encodeDateTime(2012, 12, 4, 2, 20, 0)}, // 45 days 12 h 15 min later
                        {17 * 1440 - 845, encodeDateTime(2012, 11, 5, 0, 0, 0)}};
    for (const Row& row : rows)
        EXPECT_EQ(TSerialPortSource::recordDateTime(clock, row.minutes), row.expected) << row.minutes << " minutes";
    EXPECT_EQ(TSerialPortSource::recordDateTime(encodeDateTime(2012, 12, 31, 23, 59, 0), 1),
              encodeDateTime(2013, 1, 1, 0, 0, 0));
    EXPECT_EQ(TSerialPortSource::recordDateTime(encodeDateTime(2012, 2, 28, 23, 0, 0), 120),
              encodeDateTime(2012, 2, 29, 1, 0, 0));

    const Record record = makeRecord(300, 95, 72, 0, 0);
    EXPECT_EQ(record[2], 0x01);
    EXPECT_EQ(record[3], 0x2C);
    const auto m = TSerialPortSource::decodeRecord(record.data(), clock);
    EXPECT_EQ(m.PS, 300);
    EXPECT_EQ(m.PD, 95);
    EXPECT_EQ(m.FC, 72);
    EXPECT_EQ(m.dateTime, clock);
}

TEST_F(SerialDownload, DatingIgnoresTimeZoneAndLanguage)
{
    MadridAndSpanish environment;
    ASSERT_TRUE(MadridAndSpanish::springGapInEffect()) << "the test zone has no daylight saving";
    if (!MadridAndSpanish::decimalComma())
        std::printf("note: no Spanish locale could be made; only TZ and LANG are set\n");

    // Across the end of summer time (28 October 2012, 03:00 -> 02:00).
    RecorderSimulator recorder(acrossMidnight());
    config.setPort(recorder.portName());
    TSerialPortZALBDevice device(&notifier, quickTimeouts);
    device.download(encodeDateTime(2012, 10, 27, 22, 0, 0));
    ASSERT_NE(device.getSource(), nullptr);
    const auto data = device.getSource()->getData();
    ASSERT_EQ(data.size(), 300u);
    for (unsigned i = 0; i < data.size(); ++i)
        EXPECT_EQ(data[i].dateTime, expectedDate(2012, 10, 27, 22, 0, i * 5)) << "record " << i;
    // Madrid's clock shows 02:00 to 03:00 twice that night; the recorder's minutes do not.
    EXPECT_EQ(data[60].dateTime, encodeDateTime(2012, 10, 28, 3, 0, 0));
    EXPECT_EQ(data[72].dateTime, encodeDateTime(2012, 10, 28, 4, 0, 0));

    // Across the start of summer time (31 March 2013, 02:00 -> 03:00): 02:30 stays 02:30.
    const TDateTime clock = encodeDateTime(2013, 3, 31, 1, 30, 0);
    EXPECT_EQ(TSerialPortSource::recordDateTime(clock, 60), encodeDateTime(2013, 3, 31, 2, 30, 0));
    EXPECT_EQ(TSerialPortSource::recordDateTime(clock, 90), encodeDateTime(2013, 3, 31, 3, 0, 0));
    EXPECT_EQ(TSerialPortSource::recordDateTime(clock, 1440), encodeDateTime(2013, 4, 1, 1, 30, 0));

    // A header clock inside the missing hour is read as it stands.
    TSerialPortZALBDevice::Header header{};
    const unsigned char clockBytes[] = {0x07, 0xDD, 3, 31, 2, 30, 0x07, 0xDD, 3, 31, 2, 45};
    std::copy(std::begin(clockBytes), std::end(clockBytes), header.begin() + 42);
    const auto exam = TSerialPortZALBDevice::decodeHeader(header);
    EXPECT_EQ(exam.clockDateTime, encodeDateTime(2013, 3, 31, 2, 30, 0));
    EXPECT_EQ(exam.startDateTime, encodeDateTime(2013, 3, 31, 2, 45, 0));
    const auto block = TSerialPortZALBDevice::buildProgrammingBlock([&] {
        auto d = exam;
        d.awakeInterval = d.asleepInterval = zalb::datetime::encodeTime(0, 15, 0);
        return d;
    }());
    EXPECT_TRUE(std::equal(block.begin() + 41, block.begin() + 53, std::begin(clockBytes))) << "and written back unchanged";
}

TEST_F(SerialDownload, ABrokenReplyEndsTheDownloadKeepingWhatArrived)
{
    struct Row {
        const char* name;
        int shortAt, hangUpAt;
        std::size_t records, expected;
    };
    const Row rows[] = {{"no measurements", -1, -1, 0, 0},
                        {"13-byte reply", 5, -1, 20, 5},
                        {"far end closes", -1, 7, 20, 7},
                        {"13-byte first reply", 0, -1, 3, 0}};
    for (const Row& row : rows) {
        RecorderScript script;
        for (unsigned i = 0; i < row.records; ++i)
            script.records.push_back(makeRecord(120, 80, 60, i * 15, 0));
        script.shortRecordAt = row.shortAt;
        script.hangUpAt = row.hangUpAt;
        RecorderSimulator recorder(script);
        config.setPort(recorder.portName());
        CapturingNotifier messages;
        TSerialPortZALBDevice device(&messages, quickTimeouts);
        device.download(encodeDateTime(2012, 10, 19, 8, 0, 0));
        ASSERT_NE(device.getSource(), nullptr) << row.name;
        const auto data = device.getSource()->getData();
        ASSERT_EQ(data.size(), row.expected) << row.name;
        for (std::size_t i = 0; i < data.size(); ++i)
            EXPECT_EQ(data[i].dateTime, expectedDate(2012, 10, 19, 8, 0, static_cast<unsigned>(i * 15))) << row.name;
        EXPECT_TRUE(messages.messages.empty()) << row.name;
        if (row.hangUpAt < 0) { // a hung-up terminal no longer shows under its name
            EXPECT_EQ(openDescriptorsOn(recorder.portName()), 1) << row.name;
        }
    }
}

TEST_F(SerialDownload, TheDownloadsOwnHandshakeMustBeAnswered)
{
    for (const std::optional<unsigned char> reply : {std::optional<unsigned char>(0x6B), std::optional<unsigned char>()}) {
        RecorderScript script;
        script.handshakeReplies = {0x6C, reply}; // the device's handshake, then the download's
        script.records = {makeRecord(120, 80, 60, 0, 0)};
        RecorderSimulator recorder(script);
        config.setPort(recorder.portName());
        CapturingNotifier messages;
        TSerialPortZALBDevice device(&messages, quickTimeouts);
        device.download(encodeDateTime(2012, 10, 19, 8, 0, 0));
        ASSERT_NE(device.getSource(), nullptr);
        EXPECT_TRUE(device.getSource()->getData().empty()) << (reply ? "other byte" : "silent");
        EXPECT_EQ(recorder.count(0xEE), 0) << (reply ? "other byte" : "silent");
        EXPECT_TRUE(messages.messages.empty()) << (reply ? "other byte" : "silent");
        EXPECT_EQ(openDescriptorsOn(recorder.portName()), 1);
    }
}

TEST_F(SerialDownload, ASecondDownloadReplacesTheSourceAFailedOneKeepsIt)
{
    RecorderScript script;
    script.records = {makeRecord(120, 80, 60, 0, 0), makeRecord(125, 82, 61, 15, 1)};
    RecorderSimulator recorder(script);
    config.setPort(recorder.portName());
    TSerialPortZALBDevice device(&notifier, quickTimeouts);
    EXPECT_EQ(device.getSource(), nullptr);
    device.download(encodeDateTime(2012, 10, 19, 8, 0, 0));
    ASSERT_NE(device.getSource(), nullptr);
    ASSERT_EQ(device.getSource()->getData().size(), 2u);

    config.setPort(freshFolder("unplugged").string() + "/ttyUSB0");
    const TSerialPortSource* first = device.getSource();
    device.download(encodeDateTime(2012, 10, 19, 8, 0, 0));
    EXPECT_EQ(device.getSource(), first);
    EXPECT_EQ(device.getSource()->getData().size(), 2u);
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0].text, "Error del puerto %s");

    RecorderSimulator empty({});
    config.setPort(empty.portName());
    device.download(encodeDateTime(2012, 10, 19, 8, 0, 0));
    ASSERT_NE(device.getSource(), nullptr);
    EXPECT_TRUE(device.getSource()->getData().empty()) << "the new download's source, empty";
}

TEST_F(SerialDownload, ARecorderHoldingExactlyTenThousandDownloadsWhole)
{
    RecorderScript script;
    for (unsigned i = 0; i < TSerialPortSource::maxRecords; ++i)
        script.records.push_back(makeRecord(120, 80, 70, i % 1440, 0));
    RecorderSimulator recorder(script);
    config.setPort(recorder.portName());
    TSerialPortZALBDevice device(&notifier, quickTimeouts);
    EXPECT_NO_THROW(device.download(encodeDateTime(2012, 10, 19, 8, 0, 0)));
    ASSERT_NE(device.getSource(), nullptr);
    EXPECT_EQ(device.getSource()->getData().size(), TSerialPortSource::maxRecords);
}

TEST_F(SerialDownload, ARecorderThatNeverStopsIsCutAtTenThousand)
{
    RecorderScript script;
    script.endless = true;
    RecorderSimulator recorder(script);
    config.setPort(recorder.portName());
    TSerialPortZALBDevice device(&notifier, quickTimeouts);
    EXPECT_THROW(device.download(encodeDateTime(2012, 10, 19, 8, 0, 0)), zalb::Failure);
    ASSERT_NE(device.getSource(), nullptr);
    EXPECT_EQ(device.getSource()->getData().size(), TSerialPortSource::maxRecords);
    EXPECT_EQ(openDescriptorsOn(recorder.portName()), 1) << "port closed on the error";
}

// The recorder simulator of the README, run as the program it is: it prints its
// port, then answers until it is stopped.
class RecorderProgram {
public:
    RecorderProgram()
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char program[] = ZALB_RECORDER_SIM;
        char* argv[] = {program, nullptr};
        if (posix_spawn(&pid_, program, &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        char c;
        while (pid_ > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
            port_ += c;
        ::close(out[0]);
    }
    ~RecorderProgram()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    RecorderProgram(const RecorderProgram&) = delete;
    RecorderProgram& operator=(const RecorderProgram&) = delete;
    const std::string& port() const { return port_; }

private:
    pid_t pid_ = -1;
    std::string port_;
};

TEST_F(SerialDownload, TheRecorderSimulatorServesItsRecordingOnEveryDownload)
{
    RecorderProgram recorder;
    ASSERT_FALSE(recorder.port().empty()) << "the simulator printed no port";
    config.setPort(recorder.port());
    // Each wizard makes its own device; the first one also downloads again.
    TSerialPortZALBDevice first(&notifier, quickTimeouts), second(&notifier, quickTimeouts);
    std::vector<std::vector<unsigned>> downloads;
    for (TSerialPortZALBDevice* device : {&first, &second, &first}) {
        ASSERT_TRUE(device->readExamData()) << "download " << downloads.size();
        device->download(encodeDateTime(2012, 10, 19, 14, 5, 0));
        ASSERT_NE(device->getSource(), nullptr) << "download " << downloads.size();
        std::vector<unsigned> systolic;
        for (const auto& m : device->getSource()->getData())
            systolic.push_back(static_cast<unsigned>(m.PS));
        downloads.push_back(systolic);
    }
    EXPECT_EQ(downloads[0].size(), 60u) << "the simulator holds 60 measurements";
    EXPECT_EQ(downloads[1], downloads[0]) << "the second download, by another device";
    EXPECT_EQ(downloads[2], downloads[0]) << "the third, by the first device again";
    EXPECT_TRUE(notifier.messages.empty());
}

} // namespace
