#include "acquisition/ProtocolFile.h"
#include "platform/Errors.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using zalb::datetime::encodeTime;
using Bytes = std::vector<unsigned char>;

namespace {

Bytes readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The 25 bytes given, followed by their 16-bit sum, low byte first.
Bytes withChecksum(Bytes bytes)
{
    unsigned sum = 0;
    for (unsigned char b : bytes)
        sum += b;
    bytes.push_back(static_cast<unsigned char>(sum & 0xFF));
    bytes.push_back(static_cast<unsigned char>(sum >> 8 & 0xFF));
    return bytes;
}

// The editor's defaults: awake start 08:00, asleep start 23:00, the rest 00:00.
ProtocolData defaults()
{
    ProtocolData data;
    data.awakeStart = encodeTime(8, 0, 0);
    data.asleepStart = encodeTime(23, 0, 0);
    return data;
}

TEST(ProtocolFile, DefaultProtocolBytes)
{
    const auto card = zalb::test::freshFolder("card");
    writeProtocolFile(card.string() + "/", defaults());
    const Bytes expected = {'Z', 'A', 'L', 'B', 0, 0, 0x04, 0x01, 1, 1, 1, 8, 0, 0, 0, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0x50, 0x01}; // 90+65+76+66 + 4+1 + 3 + 8 + 23 = 336
    EXPECT_EQ(readBytes(card / "protocol.cfg"), expected);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(card), std::filesystem::directory_iterator()), 1)
        << "no temporary file left beside it";
}

TEST(ProtocolFile, OtherProtocols)
{
    struct Row {
        const char* name;
        ProtocolData data;
        Bytes first25;
    };
    std::vector<Row> rows;
    {
        ProtocolData d = defaults();
        d.fileId = "A";
        d.awakeInterval = encodeTime(1, 30, 0);
        rows.push_back({"one-character id, 1:30 interval", d,
                        {'Z', 'A', 'L', 'B', 'A', 0, 0x04, 0x01, 1, 1, 1, 8, 0, 1, 30, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    }
    {
        ProtocolData d;
        d.fileId = "ñOX"; // ISO-8859-1 0xF1, cut at two characters
        d.inflateLimit = 300;
        d.display = false;
        d.manualEvent = true;
        d.previousWarning = false;
        d.awakeStart = encodeTime(7, 15, 0);
        d.awakeInterval = encodeTime(0, 20, 0);
        d.asleepStart = encodeTime(22, 45, 0);
        d.asleepInterval = 5.0 + encodeTime(0, 30, 0); // a stored setting: only its time of day counts
        d.specialStart = encodeTime(14, 0, 0);
        d.specialEnd = encodeTime(16, 30, 0);
        d.specialInterval = encodeTime(0, 10, 0);
        rows.push_back({"every field set", d,
                        {'Z', 'A', 'L', 'B', 0xF1, 'O', 0x2C, 0x01, 0, 1, 0, 7, 15, 0, 20, 22, 45, 0, 30, 14, 0, 16,
                         30, 0, 10}});
    }
    {
        ProtocolData d = defaults();
        d.inflateLimit = 40;
        d.fileId = "\xFF"; // not UTF-8: written as '?'
        rows.push_back({"lowest limit", d,
                        {'Z', 'A', 'L', 'B', '?', 0, 40, 0, 1, 1, 1, 8, 0, 0, 0, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    }
    for (const Row& row : rows) {
        const auto card = zalb::test::freshFolder("card");
        writeProtocolFile(card.string(), row.data); // without the trailing '/'
        EXPECT_EQ(readBytes(card / "protocol.cfg"), withChecksum(row.first25)) << row.name;
    }
}

TEST(ProtocolFile, RefusalsAndWriteErrorsLeaveNoNewFile)
{
    const auto card = zalb::test::freshFolder("card");
    writeProtocolFile(card.string() + "/", defaults());
    const Bytes before = readBytes(card / "protocol.cfg");
    for (int limit : {0, 39, 301, 1000, -260}) {
        ProtocolData d = defaults();
        d.inflateLimit = limit;
        EXPECT_THROW(writeProtocolFile(card.string() + "/", d), zalb::Refusal) << limit;
    }
    EXPECT_EQ(readBytes(card / "protocol.cfg"), before) << "the card's file is untouched";

    const std::string removed = (card / "removed").string() + "/";
    EXPECT_THROW(writeProtocolFile(removed, defaults()), zalb::Failure);
    EXPECT_FALSE(std::filesystem::exists(removed));
}

} // namespace
