#include "platform/TextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zalb::codec;

namespace {

std::string allBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

struct Row {
    const char* name;
    std::string input;
    std::string expected;
};

TEST(TextCodec, Latin1)
{
    const std::vector<Row> toLatin1 = {
        {"ascii", "abc 123", "abc 123"},
        {"accents", "\xC3\xA1\xC3\xB1\xC3\x91\xC3\xBC", "\xE1\xF1\xD1\xFC"}, // áñÑü
        {"top of Latin-1", "\xC3\xBF", "\xFF"},                                 // ÿ
        {"no-break space", "\xC2\xA0", "\xA0"},
        {"euro is not Latin-1", "\xE2\x82\xAC", "?"},
        {"four-byte character", "a\xF0\x9D\x84\x9E" "b", "a?b"}, // U+1D11E
        {"C1 control stays", "\xC2\x85", "\x85"},
    };
    for (const Row& row : toLatin1)
        EXPECT_EQ(utf8ToLatin1(row.input), row.expected) << row.name;

    EXPECT_EQ(latin1ToUtf8("\xE1\xF1\xA9"), "\xC3\xA1\xC3\xB1\xC2\xA9");
    const std::string bytes = allBytes();
    EXPECT_EQ(utf8ToLatin1(latin1ToUtf8(bytes)), bytes);
    EXPECT_EQ(utf8Length(latin1ToUtf8(bytes)), 256u);
}

TEST(TextCodec, Windows1252Table)
{
    const char32_t expected[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t want = byte >= 0x80 && byte <= 0x9F ? expected[byte - 0x80] : static_cast<char32_t>(byte);
        EXPECT_EQ(cp1252ToUnicode(static_cast<unsigned char>(byte)), want) << "byte " << byte;
    }
    // Every byte survives the way through UTF-8, the undefined five included.
    const std::string bytes = allBytes();
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(bytes)), bytes);
}

TEST(TextCodec, Windows1252)
{
    const std::vector<Row> toCp1252 = {
        {"euro", "\xE2\x82\xAC", "\x80"},
        {"S caron", "\xC5\xA0", "\x8A"},
        {"ellipsis", "\xE2\x80\xA6", "\x85"},
        {"Y diaeresis", "\xC5\xB8", "\x9F"},
        {"trade mark", "\xE2\x84\xA2", "\x99"},
        {"accents", "\xC3\xA1\xC3\x91", "\xE1\xD1"},
        {"undefined 0x81 keeps its code point", "\xC2\x81", "\x81"},
        {"undefined 0x9D keeps its code point", "\xC2\x9D", "\x9D"},
        {"U+0080 has no byte (0x80 is the euro)", "\xC2\x80", "?"},
        {"U+0099 has no byte", "\xC2\x99", "?"},
        {"Greek alpha", "\xCE\xB1", "?"},
        {"four-byte character", "\xF0\x9F\x98\x80", "?"},
    };
    for (const Row& row : toCp1252)
        EXPECT_EQ(utf8ToCp1252(row.input), row.expected) << row.name;
    EXPECT_EQ(cp1252ToUtf8("\x80 \x93x\x94"), "\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D");
}

TEST(TextCodec, MalformedUtf8BecomesQuestionMarks)
{
    const std::vector<Row> rows = {
        {"invalid byte", "a\xFF" "b", "a?b"},
        {"stray continuation", "\x80" "a", "?a"},
        {"truncated at the end", "a\xC3", "a?"},
        {"continuation missing", "\xC3(", "?("},
        {"truncated three-byte", "\xE2\x82", "??"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"overlong three-byte", "\xE0\x80\xAF", "???"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"good after bad", "\xFF\xC3\xA1", "?\xE1"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(utf8ToLatin1(row.input), row.expected) << row.name;
        EXPECT_EQ(utf8ToCp1252(row.input), row.expected) << row.name;
        EXPECT_EQ(utf8Length(row.input), row.expected.size()) << row.name;
    }
}

TEST(TextCodec, LengthAndTruncationCountCharacters)
{
    const std::string text = "a\xC3\xB1\xE2\x82\xAC\xF0\x9D\x84\x9E"; // a ñ € U+1D11E: 1+2+3+4 bytes
    EXPECT_EQ(utf8Length(text), 4u);
    EXPECT_EQ(utf8Length(""), 0u);
    const std::vector<std::pair<std::size_t, std::string>> cuts = {
        {0, ""},
        {1, "a"},
        {2, "a\xC3\xB1"},
        {3, "a\xC3\xB1\xE2\x82\xAC"},
        {4, text},
        {10, text},
    };
    for (const auto& [count, expected] : cuts)
        EXPECT_EQ(utf8Truncate(text, count), expected) << "first " << count;
    // A malformed byte counts as one character and is kept as it is.
    EXPECT_EQ(utf8Truncate("\xFF\xC3\xB1x", 2), "\xFF\xC3\xB1");
    EXPECT_EQ(utf8Truncate("a\xE2\x82", 2), "a\xE2");
}

} // namespace
