#include "acquisition/MemoryCardSource.h"
#include "acquisition/MemoryCardZALBDevice.h"
#include "platform/Errors.h"
#include "tests/acquisition/DeviceTestSupport.h"
#include "tests/platform/VolumeFixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <fstream>

using zalb::datetime::encodeDateTime;
using zalb::datetime::encodeTime;
using zalb::test::VolumeFixture;
using FileData = TMemoryCardZALBDevice::FileData;
using Bytes = std::vector<unsigned char>;
namespace fs = std::filesystem;

namespace {

struct ZalRecord {
    int hour, minute;
    unsigned ps, pd, fc;
    unsigned char mode, error;
};

// A recording file: protocol bytes at 129..141, the date at 256, records from 260.
struct ZalFile {
    Bytes protocol = {8, 0, 15, 23, 0, 30, 0, 0, 0, 0, 0, 0x5A, 0xA5}; // 129..141
    unsigned year = 2012, month = 10, day = 19;
    std::vector<ZalRecord> records;
    Bytes trailing;

    Bytes bytes() const
    {
        Bytes out(260, 0xCC); // bytes nobody reads carry noise
        std::copy(protocol.begin(), protocol.end(), out.begin() + 129);
        out[256] = static_cast<unsigned char>(year & 0xFF);
        out[257] = static_cast<unsigned char>(year >> 8);
        out[258] = static_cast<unsigned char>(month);
        out[259] = static_cast<unsigned char>(day);
        for (const ZalRecord& r : records) {
            for (unsigned v : {static_cast<unsigned>(r.hour), static_cast<unsigned>(r.minute)})
                out.push_back(static_cast<unsigned char>(v));
            for (unsigned v : {r.ps, r.pd, r.fc}) {
                out.push_back(static_cast<unsigned char>(v & 0xFF));
                out.push_back(static_cast<unsigned char>(v >> 8));
            }
            out.push_back(r.mode);
            out.push_back(r.error);
        }
        out.insert(out.end(), trailing.begin(), trailing.end());
        return out;
    }
    void writeTo(const fs::path& path) const
    {
        const Bytes b = bytes();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
    }
};

TEST(ZalFile, HeaderGivesTheProtocolAndTheStart)
{
    const auto card = zalb::test::freshFolder("card");
    ZalFile file;
    file.protocol = {8, 0, 90, 23, 0, 30, 13, 0, 14, 30, 10, 0x5A, 0xA5};
    file.records = {{23, 50, 120, 80, 60, 0, 0}};
    file.writeTo(card / "REC01.ZAL");

    FileData data;
    data.drive = card.string() + "/";
    data.fileName = "REC01.ZAL";
    TMemoryCardSource source;
    source.readHeader(data);
    EXPECT_EQ(data.awakeStart, encodeTime(8, 0, 0));
    EXPECT_EQ(data.awakeInterval, encodeTime(1, 30, 0)) << "90 minutes";
    EXPECT_EQ(data.asleepStart, encodeTime(23, 0, 0));
    EXPECT_EQ(data.asleepInterval, encodeTime(0, 30, 0));
    EXPECT_EQ(data.specialStart, encodeTime(13, 0, 0));
    EXPECT_EQ(data.specialEnd, encodeTime(14, 30, 0));
    EXPECT_EQ(data.specialInterval, encodeTime(0, 10, 0));
    EXPECT_EQ(data.flag1, 0x5A);
    EXPECT_EQ(data.flag2, 0xA5);
    EXPECT_EQ(data.startDateTime, encodeDateTime(2012, 10, 19, 23, 50, 0));
    EXPECT_TRUE(source.getData().empty()) << "the header leaves the measurements alone";
}

TEST(ZalFile, AnInvalidHeaderFieldEndsTheReadingThere)
{
    const auto card = zalb::test::freshFolder("card");
    struct Row {
        const char* name;
        std::size_t offset; // within the protocol bytes, or 200 + date byte
        unsigned char value;
        int fieldsRead; // of: awakeStart, awakeInterval, asleepStart, asleepInterval, specialStart, specialEnd, specialInterval, start
    };
    const Row rows[] = {{"awake start hour 24", 0, 24, 0},  {"asleep start minute 60", 4, 60, 2},
                        {"special end hour 99", 8, 99, 5},  {"month 0", 202, 0, 7},
                        {"day 32", 203, 32, 7},             {"first record hour 24", 260, 24, 7}};
    for (const Row& row : rows) {
        ZalFile file;
        file.protocol = {8, 0, 15, 23, 0, 30, 13, 0, 14, 30, 10, 1, 2};
        file.records = {{9, 0, 120, 80, 60, 0, 0}};
        Bytes bytes = file.bytes();
        if (row.offset == 260)
            bytes[260] = row.value;
        else if (row.offset >= 200)
            bytes[256 + row.offset - 200] = row.value;
        else
            bytes[129 + row.offset] = row.value;
        std::ofstream(card / "BAD.ZAL", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));

        FileData data; // the values of a previous entry
        const TDateTime old = encodeTime(3, 33, 0);
        data.awakeStart = data.awakeInterval = data.asleepStart = data.asleepInterval = data.specialStart =
            data.specialEnd = data.specialInterval = data.startDateTime = old;
        data.drive = card.string() + "/";
        data.fileName = "BAD.ZAL";
        TMemoryCardSource().readHeader(data);
        const TDateTime fields[] = {data.awakeStart,   data.awakeInterval, data.asleepStart,     data.asleepInterval,
                                    data.specialStart, data.specialEnd,    data.specialInterval, data.startDateTime};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(fields[i] == old, i >= row.fieldsRead) << row.name << ", field " << i;
    }
}

TEST(ZalFile, RecordsMoveToTheNextDayAfterMidnight)
{
    const auto card = zalb::test::freshFolder("card");
    ZalFile file;
    file.records = {{23, 50, 300, 95, 72, 0, 0},   {0, 5, 121, 81, 61, 4, 0x40}, {0, 20, 122, 82, 62, 1, 0},
                    {0, 20, 123, 83, 63, 2, 1},    {23, 59, 124, 84, 64, 0, 0},  {0, 0, 125, 85, 65, 0, 0}};
    file.trailing = {1, 2, 3, 4, 5, 6, 7, 8, 9}; // nine bytes: no record
    file.writeTo(card / "REC.ZAL");

    TMemoryCardSource source;
    source.readData((card / "REC.ZAL").string());
    const auto data = source.getData();
    const TDateTime expected[] = {encodeDateTime(2012, 10, 19, 23, 50, 0), encodeDateTime(2012, 10, 20, 0, 5, 0),
                                  encodeDateTime(2012, 10, 20, 0, 20, 0),  encodeDateTime(2012, 10, 20, 0, 20, 0),
                                  encodeDateTime(2012, 10, 20, 23, 59, 0), encodeDateTime(2012, 10, 21, 0, 0, 0)};
    ASSERT_EQ(data.size(), 6u);
    for (std::size_t i = 0; i < data.size(); ++i) {
        EXPECT_EQ(data[i].dateTime, expected[i]) << "record " << i;
        EXPECT_EQ(data[i].PS, file.records[i].ps) << "record " << i;
        EXPECT_EQ(data[i].PD, file.records[i].pd) << "record " << i;
        EXPECT_EQ(data[i].FC, file.records[i].fc) << "record " << i;
        EXPECT_EQ(data[i].mode, file.records[i].mode) << "record " << i;
        EXPECT_EQ(data[i].error, file.records[i].error) << "record " << i;
    }
}

TEST(ZalFile, DatingIgnoresTimeZoneAndLanguage)
{
    zalb::test::MadridAndSpanish environment;
    ASSERT_TRUE(zalb::test::MadridAndSpanish::springGapInEffect()) << "the test zone has no daylight saving";
    const auto card = zalb::test::freshFolder("card");

    ZalFile spring; // summer time starts on 31 March 2013: Madrid's clocks skip 02:00 to 03:00
    spring.year = 2013;
    spring.month = 3;
    spring.day = 30;
    spring.records = {{23, 50, 120, 80, 60, 0, 0}, {1, 30, 121, 81, 61, 0, 0}, {2, 30, 122, 82, 62, 0, 0},
                      {3, 10, 123, 83, 63, 0, 0}};
    ZalFile autumn; // summer time ends on 28 October 2012: 02:00 to 03:00 comes twice
    autumn.year = 2012;
    autumn.month = 10;
    autumn.day = 28;
    autumn.records = {{2, 30, 120, 80, 60, 0, 0}, {2, 45, 121, 81, 61, 0, 0}, {3, 15, 122, 82, 62, 0, 0}};
    spring.writeTo(card / "SPRING.ZAL");
    autumn.writeTo(card / "AUTUMN.ZAL");

    const TDateTime springExpected[] = {encodeDateTime(2013, 3, 30, 23, 50, 0), encodeDateTime(2013, 3, 31, 1, 30, 0),
                                        encodeDateTime(2013, 3, 31, 2, 30, 0), encodeDateTime(2013, 3, 31, 3, 10, 0)};
    const TDateTime autumnExpected[] = {encodeDateTime(2012, 10, 28, 2, 30, 0), encodeDateTime(2012, 10, 28, 2, 45, 0),
                                        encodeDateTime(2012, 10, 28, 3, 15, 0)};
    TMemoryCardSource springSource, autumnSource;
    springSource.readData((card / "SPRING.ZAL").string());
    autumnSource.readData((card / "AUTUMN.ZAL").string());
    const auto springData = springSource.getData();
    const auto autumnData = autumnSource.getData();
    ASSERT_EQ(springData.size(), 4u);
    ASSERT_EQ(autumnData.size(), 3u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(springData[i].dateTime, springExpected[i]) << "spring record " << i;
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(autumnData[i].dateTime, autumnExpected[i]) << "autumn record " << i;

    FileData header;
    header.drive = card.string() + "/";
    header.fileName = "AUTUMN.ZAL";
    TMemoryCardSource().readHeader(header);
    EXPECT_EQ(header.startDateTime, autumnExpected[0]);
}

TEST(ZalFile, FileSizesAndBadRecords)
{
    const auto card = zalb::test::freshFolder("card");
    ZalFile one;
    one.records = {{8, 0, 120, 80, 60, 0, 0}};
    Bytes b = one.bytes(); // 270 bytes
    for (std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{260}, std::size_t{265}, std::size_t{269}, std::size_t{270}}) {
        std::ofstream(card / "S.ZAL", std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<long>(size));
        TMemoryCardSource source;
        source.readData((card / "S.ZAL").string());
        EXPECT_EQ(source.getData().size(), size == 270 ? 1u : 0u) << size << " bytes";
    }

    ZalFile bad;
    bad.records = {{8, 0, 120, 80, 60, 0, 0}, {9, 0, 121, 81, 61, 0, 0}, {9, 60, 1, 1, 1, 0, 0}, {10, 0, 1, 1, 1, 0, 0}};
    bad.writeTo(card / "BAD.ZAL");
    TMemoryCardSource source;
    EXPECT_THROW(source.readData((card / "BAD.ZAL").string()), zalb::Failure);
    EXPECT_EQ(source.getData().size(), 2u) << "the records before the bad one stay";

    ZalFile badDate;
    badDate.month = 13;
    badDate.records = {{8, 0, 120, 80, 60, 0, 0}};
    badDate.writeTo(card / "DATE.ZAL");
    EXPECT_THROW(TMemoryCardSource().readData((card / "DATE.ZAL").string()), zalb::Failure);

    try {
        TMemoryCardSource().readData((card / "NONE.ZAL").string());
        ADD_FAILURE() << "a missing file was read";
    } catch (const zalb::Failure& failure) {
        EXPECT_STREQ(failure.what(), "No se pudo abrir el archivo");
    }
    FileData missing;
    missing.drive = card.string() + "/";
    missing.fileName = "NONE.ZAL";
    EXPECT_THROW(TMemoryCardSource().readHeader(missing), zalb::Failure);
}

class Cards : public ::testing::Test {
protected:
    VolumeFixture machine;
};

TEST_F(Cards, ScanListsRecordingsOfEveryCard)
{
    const std::string first = machine.addCard("one", "1a2b-3c4d", "ZALB");
    const std::string second = machine.addCard("two", "0000-00FF", "OTRA\\x20TARJETA");
    ZalFile a;
    a.records = {{9, 15, 120, 80, 60, 0, 0}};
    a.writeTo(first + "REC02.ZAL");
    ZalFile b;
    b.protocol = {7, 30, 20, 22, 0, 60, 0, 0, 0, 0, 0, 0, 0};
    b.records = {{7, 45, 120, 80, 60, 0, 0}};
    b.writeTo(first + "rec01.zal");
    std::ofstream(first + "NOTES.TXT") << "x";
    fs::create_directory(first + "DIR.ZAL");
    a.writeTo(second + "X.ZAL");

    TMemoryCardZALBDevice device(machine.roots());
    device.scan("*.ZAL", TMemoryCardZALBDevice::listFiles);
    const auto list = device.getFileList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].fileName, "REC02.ZAL");
    EXPECT_EQ(list[1].fileName, "rec01.zal");
    EXPECT_EQ(list[2].fileName, "X.ZAL");
    for (int i : {0, 1}) {
        EXPECT_EQ(list[i].drive, first);
        EXPECT_EQ(list[i].serialText, "1A2B - 3C4D");
        EXPECT_EQ(list[i].volumeLabel, "ZALB");
        EXPECT_EQ(list[i].fileSystem, "vfat");
        EXPECT_FALSE(list[i].fileDate.empty());
    }
    EXPECT_EQ(list[0].startDateTime, encodeDateTime(2012, 10, 19, 9, 15, 0));
    EXPECT_EQ(list[1].startDateTime, encodeDateTime(2012, 10, 19, 7, 45, 0));
    EXPECT_EQ(list[1].awakeStart, encodeTime(7, 30, 0));
    EXPECT_EQ(list[1].asleepInterval, encodeTime(1, 0, 0));
    EXPECT_EQ(list[2].drive, second);
    EXPECT_EQ(list[2].serialText, "0000 - 00FF");
    EXPECT_EQ(list[2].volumeLabel, "OTRA TARJETA");

    device.scan("*.*", TMemoryCardZALBDevice::listVolumes);
    const auto volumes = device.getFileList();
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].drive, first);
    EXPECT_EQ(volumes[0].serialText, "1A2B - 3C4D");
    EXPECT_EQ(volumes[1].drive, second);
    EXPECT_EQ(volumes[1].volumeLabel, "OTRA TARJETA");
}

TEST_F(Cards, FileDateIsTheLastWriteInLocalTime)
{
    zalb::test::MadridAndSpanish environment;
    const std::string card = machine.addCard("one", "1a2b-3c4d", "ZALB");
    struct Row {
        const char* name;
        std::time_t written; // seconds since 1970 UTC
        const char* expected;
    };
    const Row rows[] = {{"A.ZAL", 1350648307, "19/10/2012 14:05:07"}, // 12:05:07 UTC, summer time
                        {"B.ZAL", 1350684000, "20/10/2012"},          // local midnight: the date alone
                        {"C.ZAL", 1358242200, "15/01/2013 10:30:00"}}; // 09:30 UTC, winter time
    for (const Row& row : rows) {
        ZalFile file;
        file.records = {{8, 0, 120, 80, 60, 0, 0}};
        file.writeTo(card + row.name);
        const timespec times[2] = {{row.written, 0}, {row.written, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (card + row.name).c_str(), times, 0), 0);
    }
    TMemoryCardZALBDevice device(machine.roots());
    device.scan("*.ZAL", TMemoryCardZALBDevice::listFiles);
    const auto list = device.getFileList();
    ASSERT_EQ(list.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i].fileName, rows[i].name);
        EXPECT_EQ(list[i].fileDate, rows[i].expected) << rows[i].name;
    }
}

TEST_F(Cards, NoCardNoEntry)
{
    TMemoryCardZALBDevice device(machine.roots());
    device.scan("*.ZAL", TMemoryCardZALBDevice::listFiles);
    EXPECT_TRUE(device.getFileList().empty());
    EXPECT_FALSE(device.deleteRecording(0));
}

TEST_F(Cards, DeletingARecordingTakesEveryFileOfItsBaseNameOnly)
{
    const std::string card = machine.addCard("one", "1a2b-3c4d", "ZALB");
    ZalFile file;
    file.writeTo(card + "REC01.ZAL");
    file.writeTo(card + "R*.ZAL");
    for (const char* name : {"REC01.TXT", "rec01.bak", "REC01", "REC01.A.B", "REC011.ZAL", "REC0.ZAL", "RX.ZAL",
                             "XREC01.ZAL"})
        std::ofstream(card + name) << "x";
    fs::create_directory(card + "REC01.DIR");
    std::ofstream(machine.root() / "outside.txt") << "keep";
    fs::create_symlink(machine.root() / "outside.txt", card + "REC01.LNK");

    TMemoryCardZALBDevice device(machine.roots());
    device.scan("*.ZAL", TMemoryCardZALBDevice::listFiles);
    const auto list = device.getFileList();
    ASSERT_EQ(list.size(), 6u); // R*.ZAL REC0.ZAL REC01.ZAL REC011.ZAL RX.ZAL XREC01.ZAL
    std::size_t rec01 = list.size(), star = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].fileName == "REC01.ZAL")
            rec01 = i;
        if (list[i].fileName == "R*.ZAL")
            star = i;
    }
    ASSERT_LT(rec01, list.size());
    ASSERT_LT(star, list.size());

    EXPECT_TRUE(device.deleteRecording(rec01));
    for (const char* gone : {"REC01.ZAL", "REC01.TXT", "rec01.bak", "REC01", "REC01.A.B"})
        EXPECT_FALSE(fs::exists(card + gone)) << gone;
    for (const char* kept : {"REC011.ZAL", "REC0.ZAL", "RX.ZAL", "XREC01.ZAL", "REC01.DIR", "R*.ZAL"})
        EXPECT_TRUE(fs::exists(card + kept)) << kept;
    EXPECT_TRUE(fs::is_symlink(card + "REC01.LNK")) << "links are no regular files";
    EXPECT_TRUE(fs::exists(machine.root() / "outside.txt"));

    EXPECT_TRUE(device.deleteRecording(star)); // the name is literal, no pattern
    EXPECT_FALSE(fs::exists(card + "R*.ZAL"));
    EXPECT_TRUE(fs::exists(card + "RX.ZAL"));
    EXPECT_TRUE(fs::exists(card + "REC0.ZAL"));

    EXPECT_FALSE(device.deleteRecording(list.size()));
    EXPECT_EQ(device.getFileList().size(), list.size()) << "the list waits for the next scan";
}

TEST(FileMask, CaseInsensitiveWildcards)
{
    struct Row {
        const char* name;
        const char* mask;
        bool match;
    };
    const Row rows[] = {{"REC01.ZAL", "*.ZAL", true}, {"rec01.zal", "*.ZAL", true}, {"REC01.ZALX", "*.ZAL", false},
                        {"ZAL", "*.ZAL", false},        {"A.B.ZAL", "*.ZAL", true},  {"anything", "*.*", true},
                        {"R1.ZAL", "R?.zal", true},      {"R12.ZAL", "R?.ZAL", false}, {"", "*", true}};
    for (const Row& row : rows)
        EXPECT_EQ(matchesFileMask(row.name, row.mask), row.match) << row.name << " ~ " << row.mask;
}

} // namespace
