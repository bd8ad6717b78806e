#include "acquisition/SerialPortZALBDevice.h"
#include "platform/Errors.h"
#include "platform/SerialPort.h"
#include "tests/acquisition/DeviceTestSupport.h"
#include "tests/support/RecorderSimulator.h"

#include <gtest/gtest.h>

#include <map>

using namespace zalb::test;
using zalb::datetime::encodeDateTime;
using zalb::datetime::encodeTime;
using ExamData = TSerialPortZALBDevice::ExamData;

namespace {

class SerialRecorder : public ::testing::Test {
protected:
    PortConfiguration config;
    CapturingNotifier notifier;
};

// A 70-byte block from the layout table: zeros except the bytes given per offset.
Bytes blockOf(const std::map<std::size_t, Bytes>& fields)
{
    Bytes block(70, 0);
    for (const auto& [offset, bytes] : fields)
        std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<long>(offset));
    return block;
}

Bytes text(const std::string& latin1)
{
    return Bytes(latin1.begin(), latin1.end());
}

TEST_F(SerialRecorder, HandshakeSetsUpThePortAsTheRecorderNeedsIt)
{
    RecorderSimulator recorder({});
    config.setPort(recorder.portName());
    TSerialPortZALBDevice device(&notifier, quickTimeouts);

    ASSERT_TRUE(device.testConnection());
    EXPECT_TRUE(notifier.messages.empty());
    const auto seen = recorder.seen();
    ASSERT_TRUE(seen.termiosChecked);
    EXPECT_EQ(seen.commands, Bytes{0x88});
    const termios& tio = seen.tio;
    EXPECT_EQ(cfgetospeed(&tio), B4800);
    EXPECT_EQ(cfgetispeed(&tio), B4800);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_NE(tio.c_cflag & CLOCAL, 0u);
    EXPECT_NE(tio.c_cflag & CREAD, 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | ISTRIP), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(seen.exclusive, 1) << "the port is held exclusively while open";
    EXPECT_EQ(openDescriptorsOn(recorder.portName()), 1) << "only the simulator's own descriptor stays open";
}

TEST_F(SerialRecorder, AnotherHandshakeReplyMeansNoDataOnce)
{
    RecorderScript script;
    script.handshakeReply = 0x00;
    RecorderSimulator recorder(script);
    config.setPort(recorder.portName());
    TSerialPortZALBDevice device(&notifier, quickTimeouts);

    EXPECT_FALSE(device.testConnection());
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0].caption, "ERROR DE CONEXION");
    EXPECT_EQ(notifier.messages[0].text, "No existen datos para descargar");
    EXPECT_EQ(openDescriptorsOn(recorder.portName()), 1) << "the port is closed afterwards";
}

TEST_F(SerialRecorder, SilentOrMissingRecorderIsAPortError)
{
    RecorderScript silent;
    silent.handshakeReply.reset();
    RecorderSimulator recorder(silent);
    const std::string missing = freshFolder("noport").string() + "/ttyUSB9";
    const std::string notATerminal = freshFolder("plain").string() + "/file";
    std::fclose(std::fopen(notATerminal.c_str(), "w"));

    for (const std::string& port : {recorder.portName(), missing, notATerminal, std::string()}) {
        CapturingNotifier messages;
        config.setPort(port);
        TSerialPortZALBDevice device(&messages, quickTimeouts);
        EXPECT_FALSE(device.testConnection()) << port;
        ASSERT_EQ(messages.messages.size(), 1u) << port;
        EXPECT_EQ(messages.messages[0].caption, "ERROR DE CONEXION") << port;
        EXPECT_EQ(messages.messages[0].text, "Error del puerto %s") << port;
        EXPECT_EQ(messages.messages[0].argument, port) << port;
        EXPECT_EQ(messages.messages[0].format("Port error %s"), "Port error " + port) << port;
    }
    EXPECT_EQ(openDescriptorsOn(recorder.portName()), 1);
}

TEST_F(SerialRecorder, OpenOnAnOpenPortDoesNothing)
{
    RecorderSimulator recorder({});
    config.setPort(recorder.portName());
    TSerialPortZALBDevice device(&notifier, quickTimeouts);
    ASSERT_TRUE(device.open());
    EXPECT_FALSE(device.open());
    device.close();
    EXPECT_EQ(recorder.count(0x88), 1);
    EXPECT_TRUE(notifier.messages.empty());
    device.close(); // closing twice is harmless
}

// ---- programming -------------------------------------------------------------

struct ProgrammingCase {
    const char* name;
    ExamData data;
    Bytes expected;
};

std::vector<ProgrammingCase> programmingCases()
{
    std::vector<ProgrammingCase> cases;
    {
        ExamData d;
        d.patientName = "Juan Pérez"; // é is 0xE9 on the wire
        d.examId = "0";
        d.clockDateTime = encodeDateTime(2012, 10, 19, 0, 30, 0);
        d.startDateTime = encodeDateTime(2012, 10, 19, 14, 5, 0);
        d.awakeStart = encodeTime(8, 0, 0);
        d.awakeInterval = encodeTime(0, 15, 0);
        d.asleepStart = encodeTime(23, 0, 0);
        d.asleepInterval = encodeTime(0, 30, 0);
        // special period none: 00:00, 00:00, 00:00
        cases.push_back({"visible, manual on, no special period", d,
                         blockOf({{0, text("Juan P\xE9rez")},
                                  {30, text("0")},
                                  {41, {0x07, 0xDC, 10, 19, 0, 30}},
                                  {47, {7, 220, 10, 19, 14, 5}},
                                  {55, {255, 1}},
                                  {57, {8, 0, 15}},
                                  {60, {23, 0, 30}},
                                  {63, {255, 255, 255, 255, 255}},
                                  {68, {1, 1}}})});
    }
    {
        ExamData d;
        d.patientName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"; // 36 characters: cut at 30
        d.examId = "ID-2012-10-19";                          // 13 characters: cut at 11
        d.clockDateTime = encodeDateTime(2013, 10, 13, 17, 19, 0); // 0x0A 0x0D 0x11 0x13 pass raw
        d.startDateTime = encodeDateTime(2013, 12, 31, 23, 59, 0);
        d.awakeStart = encodeTime(7, 30, 0);
        d.awakeInterval = encodeTime(4, 14, 0); // 254 minutes, the largest one byte holds
        d.asleepStart = encodeTime(22, 45, 0);
        d.asleepInterval = encodeTime(1, 0, 0);
        d.specialStart = encodeTime(13, 0, 0);
        d.specialInterval = encodeTime(0, 10, 0);
        d.specialEnd = encodeTime(14, 30, 0);
        d.displayHidden = true;
        d.manualOff = true;
        cases.push_back({"hidden, manual off, special period, long texts", d,
                         blockOf({{0, text("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123")},
                                  {30, text("ID-2012-10-")},
                                  {41, {0x07, 0xDD, 0x0A, 0x0D, 0x11, 0x13}},
                                  {47, {0x07, 0xDD, 12, 31, 23, 59}},
                                  {55, {1, 255}},
                                  {57, {7, 30, 254}},
                                  {60, {22, 45, 60}},
                                  {63, {13, 0, 10, 14, 30}},
                                  {68, {1, 1}}})});
    }
    {
        ExamData d; // empty texts, both flags 255: visible display and manual operation off
        d.clockDateTime = encodeDateTime(2000, 1, 1, 0, 0, 0);
        d.startDateTime = encodeDateTime(2000, 1, 1, 0, 0, 0);
        d.awakeStart = 0; // midnight stays 0, 0: only the special times use 255 for none
        d.awakeInterval = encodeTime(0, 1, 0);
        d.asleepStart = encodeTime(0, 0, 0);
        d.asleepInterval = 5.0 + encodeTime(0, 20, 0); // only the time of day counts
        d.specialStart = encodeTime(0, 0, 0);
        d.specialInterval = encodeTime(0, 0, 0);
        d.specialEnd = encodeTime(2, 0, 0);
        d.manualOff = true;
        cases.push_back({"midnight times, flags 255, special start none", d,
                         blockOf({{41, {0x07, 0xD0, 1, 1, 0, 0}},
                                  {47, {0x07, 0xD0, 1, 1, 0, 0}},
                                  {55, {255, 255}},
                                  {57, {0, 0, 1}},
                                  {60, {0, 0, 20}},
                                  {63, {255, 255, 255, 2, 0}},
                                  {68, {1, 1}}})});
    }
    return cases;
}

TEST_F(SerialRecorder, ProgrammingSendsTheBlockByteExact)
{
    for (const ProgrammingCase& c : programmingCases()) {
        RecorderSimulator recorder({});
        config.setPort(recorder.portName());
        TSerialPortZALBDevice device(&notifier, quickTimeouts);
        device.getExamData() = c.data;
        ASSERT_TRUE(device.writeExamData()) << c.name;
        device.close();
        recorder.waitForBytes(1 + 1 + 70); // handshake, command byte, block
        const auto seen = recorder.seen();
        EXPECT_EQ(seen.commands, (Bytes{0x88, 0xAA})) << c.name;
        ASSERT_EQ(seen.blocks.size(), 1u) << c.name;
        EXPECT_EQ(seen.blocks[0], c.expected) << c.name;
        const auto built = TSerialPortZALBDevice::buildProgrammingBlock(c.data);
        EXPECT_EQ(Bytes(built.begin(), built.end()), c.expected) << c.name;
    }
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(SerialRecorder, ProgrammingRefusesIntervalsOneByteCannotHoldBeforeSendingAnything)
{
    struct Row {
        const char* name;
        TDateTime awake, asleep, special;
    };
    const TDateTime ok = encodeTime(0, 15, 0);
    const Row rows[] = {
        {"awake 00:00", 0, ok, 0},
        {"awake 04:15 (255 minutes)", encodeTime(4, 15, 0), ok, 0},
        {"asleep 00:00", ok, encodeTime(0, 0, 0), 0},
        {"asleep 10:00", ok, encodeTime(10, 0, 0), 0},
        {"special 04:15", ok, ok, encodeTime(4, 15, 0)},
        {"special 23:59", ok, ok, encodeTime(23, 59, 0)},
    };
    RecorderSimulator recorder({});
    config.setPort(recorder.portName());
    for (const Row& row : rows) {
        TSerialPortZALBDevice device(&notifier, quickTimeouts);
        ExamData& d = device.getExamData();
        d.clockDateTime = d.startDateTime = encodeDateTime(2012, 10, 19, 8, 0, 0);
        d.awakeInterval = row.awake;
        d.asleepInterval = row.asleep;
        d.specialInterval = row.special;
        try {
            device.writeExamData();
            ADD_FAILURE() << row.name << ": accepted";
        } catch (const zalb::Refusal& refusal) {
            EXPECT_NE(std::string(refusal.what()).find("entre 1 y 254 minutos"), std::string::npos) << row.name;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(recorder.seen().commands.empty()) << "not even the handshake went out";
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(SerialRecorder, ProgrammingThroughAFailedPortReturnsFalse)
{
    config.setPort(freshFolder("gone").string() + "/ttyACM0");
    TSerialPortZALBDevice device(&notifier, quickTimeouts);
    ExamData& d = device.getExamData();
    d.clockDateTime = d.startDateTime = encodeDateTime(2012, 10, 19, 8, 0, 0);
    d.awakeInterval = d.asleepInterval = encodeTime(0, 15, 0);
    EXPECT_FALSE(device.writeExamData());
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0].text, "Error del puerto %s");
}

// ---- exam header ---------------------------------------------------------------

// A 72-byte header: byte 0 and byte 71 are noise, bytes 1..70 a programming block.
Bytes headerOf(const Bytes& block)
{
    Bytes header{0x99};
    header.insert(header.end(), block.begin(), block.end());
    header.push_back(0x77);
    return header;
}

TEST_F(SerialRecorder, HeaderFillsTheExamData)
{
    RecorderScript script;
    script.header = headerOf(blockOf({{0, text("ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC1\xE9\xF1\xFC")}, // exactly 30, no zero
                                      {30, text("12345678901")},                       // exactly 11
                                      {41, {0x07, 0xDC, 10, 19, 14, 5}},
                                      {47, {0x07, 0xDC, 10, 20, 0, 0}},
                                      {53, {0xEE, 0xEE, 1, 255}}, // not read
                                      {57, {8, 0, 30}},
                                      {60, {23, 0, 90}},
                                      {63, {255, 255, 255, 255, 255}}}));
    RecorderSimulator recorder(script);
    config.setPort(recorder.portName());
    TSerialPortZALBDevice device(&notifier, quickTimeouts);
    device.getExamData().manualOff = true; // the flags are not read back

    ASSERT_TRUE(device.readExamData());
    const ExamData& d = device.getExamData();
    EXPECT_EQ(d.patientName, "ABCDEFGHIJKLMNOPQRSTUVWXYZÁéñü");
    EXPECT_EQ(d.examId, "12345678901");
    EXPECT_EQ(d.clockDateTime, encodeDateTime(2012, 10, 19, 14, 5, 0));
    EXPECT_EQ(d.startDateTime, encodeDateTime(2012, 10, 20, 0, 0, 0));
    EXPECT_EQ(d.awakeStart, encodeTime(8, 0, 0));
    EXPECT_EQ(d.awakeInterval, encodeTime(0, 30, 0));
    EXPECT_EQ(d.asleepStart, encodeTime(23, 0, 0));
    EXPECT_EQ(d.asleepInterval, encodeTime(1, 30, 0)) << "90 minutes read back as hours and minutes";
    EXPECT_EQ(d.specialStart, 0.0);
    EXPECT_EQ(d.specialInterval, 0.0);
    EXPECT_EQ(d.specialEnd, 0.0);
    EXPECT_TRUE(d.manualOff);
    EXPECT_EQ(recorder.seen().commands, (Bytes{0x88, 0x54}));
    EXPECT_EQ(openDescriptorsOn(recorder.portName()), 1);
}

TEST_F(SerialRecorder, HeaderTextsEndAtTheirFirstZeroByte)
{
    RecorderScript script;
    script.header = headerOf(blockOf({{0, text("Ana")}, {30, text("7")}, {41, {0x07, 0xDC, 2, 29, 23, 59}},
                                      {47, {0x07, 0xDC, 3, 1, 0, 1}}, {57, {25, 0, 0}}, {60, {12, 60, 59}}}));
    RecorderSimulator recorder(script);
    config.setPort(recorder.portName());
    TSerialPortZALBDevice device(&notifier, quickTimeouts);
    ASSERT_TRUE(device.readExamData());
    const ExamData& d = device.getExamData();
    EXPECT_EQ(d.patientName, "Ana");
    EXPECT_EQ(d.examId, "7");
    EXPECT_EQ(d.clockDateTime, encodeDateTime(2012, 2, 29, 23, 59, 0));
    EXPECT_EQ(d.startDateTime, encodeDateTime(2012, 3, 1, 0, 1, 0));
    EXPECT_EQ(d.awakeStart, 0.0) << "hour 25 is no time of day";
    EXPECT_EQ(d.awakeInterval, 0.0);
    EXPECT_EQ(d.asleepStart, 0.0) << "minute 60 is no time of day";
    EXPECT_EQ(d.asleepInterval, encodeTime(0, 59, 0));
}

TEST_F(SerialRecorder, HeaderWithAnInvalidClockOrStartIsRefused)
{
    struct Row {
        const char* name;
        std::size_t offset;
        Bytes bytes;
    };
    const Row rows[] = {{"clock month 13", 41, {0x07, 0xDC, 13, 19, 14, 5}},
                        {"clock 30 February", 41, {0x07, 0xDC, 2, 30, 14, 5}},
                        {"clock hour 24", 41, {0x07, 0xDC, 10, 19, 24, 0}},
                        {"start year 0", 47, {0, 0, 1, 1, 0, 0}},
                        {"start minute 60", 47, {0x07, 0xDC, 10, 19, 14, 60}}};
    for (const Row& row : rows) {
        Bytes block = blockOf({{0, text("Nuevo")}, {41, {0x07, 0xDC, 10, 19, 14, 5}}, {47, {0x07, 0xDC, 10, 19, 15, 0}}});
        std::copy(row.bytes.begin(), row.bytes.end(), block.begin() + static_cast<long>(row.offset));
        RecorderScript script;
        script.header = headerOf(block);
        RecorderSimulator recorder(script);
        config.setPort(recorder.portName());
        TSerialPortZALBDevice device(&notifier, quickTimeouts);
        device.getExamData().patientName = "Anterior";
        EXPECT_THROW(device.readExamData(), zalb::Failure) << row.name;
        EXPECT_EQ(device.getExamData().patientName, "Anterior") << row.name << ": exam data unchanged";
        EXPECT_EQ(device.getExamData().clockDateTime, 0.0) << row.name;
        EXPECT_EQ(openDescriptorsOn(recorder.portName()), 1) << row.name << ": port closed";
    }
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(SerialRecorder, PartialHeaderFailsAfterThreeTries)
{
    RecorderScript script;
    script.header = Bytes(40, 0x41);
    RecorderSimulator recorder(script);
    config.setPort(recorder.portName());
    TSerialPortZALBDevice device(&notifier, quickTimeouts);
    device.getExamData().patientName = "Anterior";

    EXPECT_FALSE(device.readExamData());
    EXPECT_EQ(device.getExamData().patientName, "Anterior");
    EXPECT_EQ(recorder.count(0x54), 3);
    EXPECT_TRUE(notifier.messages.empty());
    EXPECT_EQ(openDescriptorsOn(recorder.portName()), 1);
}

TEST_F(SerialRecorder, HeaderCutShortIsAskedForAgain)
{
    RecorderScript script;
    script.headerReplies = {Bytes(71, 0x41)}; // one byte short
    script.header = headerOf(blockOf({{0, text("Segundo")}, {30, text("2")}, {41, {0x07, 0xDC, 10, 19, 14, 5}},
                                      {47, {0x07, 0xDC, 10, 19, 15, 0}}, {57, {8, 0, 20}}}));
    RecorderSimulator recorder(script);
    config.setPort(recorder.portName());
    TSerialPortZALBDevice device(&notifier, quickTimeouts);
    ASSERT_TRUE(device.readExamData());
    EXPECT_EQ(recorder.count(0x54), 2);
    const ExamData& d = device.getExamData();
    EXPECT_EQ(d.patientName, "Segundo") << "nothing of the broken reply is kept";
    EXPECT_EQ(d.examId, "2");
    EXPECT_EQ(d.clockDateTime, encodeDateTime(2012, 10, 19, 14, 5, 0));
    EXPECT_EQ(d.awakeInterval, encodeTime(0, 20, 0));
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(SerialRecorder, HeaderReadThroughAFailedPortReturnsFalse)
{
    RecorderScript script;
    script.handshakeReply = 0x6B;
    RecorderSimulator recorder(script);
    config.setPort(recorder.portName());
    TSerialPortZALBDevice device(&notifier, quickTimeouts);
    EXPECT_FALSE(device.readExamData());
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0].text, "No existen datos para descargar");
    EXPECT_EQ(recorder.count(0x54), 0);
}

TEST(SerialTimeoutsTest, DeadlineIsPerByteAndBase)
{
    const zalb::SerialTimeouts standard;
    EXPECT_EQ(standard.deadlineMs(1), 5100);
    EXPECT_EQ(standard.deadlineMs(14), 6400);
    EXPECT_EQ(standard.deadlineMs(72), 12200);
}

} // namespace
