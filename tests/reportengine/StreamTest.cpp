#include "platform/Errors.h"
#include "platform/TextCodec.h"
#include "reportengine/Fr_utils.h"
#include "tests/reportengine/ByteBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int c : b)
        s += static_cast<char>(c);
    return s;
}

using fixture::hex;

TEST(StreamPrimitives, IntegersAreLittleEndian)
{
    TfrStream s;
    s.WriteI32(0x01020304);
    s.WriteI16(-2);
    s.WriteU8(0xAB);
    EXPECT_EQ(hex(s.ToString()), hex(bytes({4, 3, 2, 1, 0xFE, 0xFF, 0xAB})));
    s.Seek(0);
    EXPECT_EQ(s.ReadI32("a"), 0x01020304);
    EXPECT_EQ(s.ReadI16("b"), -2);
    EXPECT_EQ(s.ReadU8("c"), 0xAB);
    EXPECT_THROW(s.ReadU8("past the end"), zalb::Failure);
}

TEST(StreamPrimitives, TruncatedReadNamesWhatFailed)
{
    TfrStream s(bytes({1, 2, 3}));
    try {
        s.ReadI32("object left");
        FAIL() << "no error";
    } catch (const zalb::Failure& e) {
        EXPECT_NE(std::string(e.what()).find("object left"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("offset 0"), std::string::npos) << e.what();
    }
    EXPECT_EQ(s.Position(), 0u) << "a failed read consumes nothing";
}

struct StringCase {
    const char* name;
    std::string text;    // UTF-8
    std::string encoded; // stream bytes
};

TEST(StreamPrimitives, CountedStringGoldenBytes)
{
    const StringCase cases[] = {
        {"empty", "", bytes({0, 0, 0})},
        {"abc", "abc", bytes({3, 0, 'a', 'b', 'c', 0})},
        {"Windows-1252 letters", "Año €", bytes({5, 0, 'A', 0xF1, 'o', ' ', 0x80, 0})},
    };
    for (const auto& c : cases) {
        TfrStream s;
        frWriteString(s, c.text);
        EXPECT_EQ(hex(s.ToString()), hex(c.encoded)) << c.name;
        s.Seek(0);
        EXPECT_EQ(frReadString(s), c.text) << c.name;
        EXPECT_TRUE(s.AtEnd()) << c.name;
    }
}

TEST(StreamPrimitives, CountedStringTerminatorIsReadAndIgnored)
{
    TfrStream s(bytes({2, 0, 'h', 'i', 0x55, 'x'}));
    EXPECT_EQ(frReadString(s), "hi");
    EXPECT_EQ(s.Position(), 5u);
}

TEST(StreamPrimitives, WritersRefuseWidthsThatWouldWrap)
{
    TfrStream s;
    EXPECT_THROW(frWriteString(s, std::string(65536, 'x')), zalb::Failure);
    std::size_t mark = s.ToString().size();
    EXPECT_NO_THROW(frWriteString(s, std::string(65535, 'x')));
    // The widest text that fits: count 0xFFFF, every byte, the terminator.
    const std::string widest = s.ToString().substr(mark);
    ASSERT_EQ(widest.size(), 2u + 65535u + 1u);
    EXPECT_EQ(hex(widest.substr(0, 2)), hex(bytes({0xFF, 0xFF})));
    EXPECT_EQ(widest.substr(2, 65535), std::string(65535, 'x'));
    EXPECT_EQ(widest.back(), '\0');
    EXPECT_THROW(frWriteMemo(s, TfrStrings(65536, "")), zalb::Failure);
    EXPECT_THROW(frWriteMemo(s, TfrStrings{std::string(65536, 'y')}), zalb::Failure);
    EXPECT_THROW(frWriteShortString(s, std::string(256, 'z'), "value name"), zalb::Failure);
    // Widths count stream bytes: 128 two-byte UTF-8 letters are 128 bytes there.
    std::string n;
    for (int i = 0; i < 128; ++i)
        n += "ñ";
    mark = s.ToString().size();
    EXPECT_NO_THROW(frWriteShortString(s, n, "value name"));
    EXPECT_EQ(hex(s.ToString().substr(mark)), hex(bytes({128}) + std::string(128, '\xF1')))
        << "one length byte, then the Windows-1252 bytes";
    s.Seek(mark);
    EXPECT_EQ(frReadShortString(s, "value name"), n);
}

// Writes overwrite at the position and extend the stream past its end: the
// same bytes as putting each byte in place one after another.
TEST(StreamPrimitives, WritesOverwriteAndExtendAsByteByByte)
{
    struct Step {
        std::size_t seek;
        std::string bytes;
    };
    const std::vector<Step> steps = {
        {0, "abcdef"},  // into an empty stream
        {2, "XY"},      // inside
        {4, "LMNOPQ"},  // straddling the end
        {10, "tail"},   // at the end
        {0, ""},        // nothing
        {14, ""},       // nothing, at the end
        {3, std::string(5000, 'z')}, // far past the end, through a reallocation
        {0, "A"},
    };
    TfrStream s;
    std::string model;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        s.Seek(step.seek);
        s.WriteBytes(step.bytes);
        for (std::size_t k = 0; k < step.bytes.size(); ++k) {
            const std::size_t at = step.seek + k;
            if (at == model.size())
                model += step.bytes[k];
            else
                model[at] = step.bytes[k];
        }
        ASSERT_EQ(s.ToString(), model) << "step " << i;
        ASSERT_EQ(s.Position(), step.seek + step.bytes.size()) << "step " << i;
    }
    // The integers, little-endian, inside, across the end and at the end.
    const auto put = [&](std::size_t at, std::string_view bytes) {
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            if (at + k == model.size())
                model += bytes[k];
            else
                model[at + k] = bytes[k];
        }
    };
    const std::size_t end = model.size();
    for (const std::size_t at : {std::size_t{1}, end - 3, end - 1, end, end + 6, end + 8}) {
        s.Seek(at);
        s.WriteU32(0x04030201);
        put(at, "\x01\x02\x03\x04");
        ASSERT_EQ(s.ToString(), model) << "32 bits at " << at;
        s.WriteI16(-2);
        put(at + 4, "\xFE\xFF");
        ASSERT_EQ(s.ToString(), model) << "16 bits at " << at + 4;
        s.WriteU8(0xAB);
        put(at + 6, "\xAB");
        ASSERT_EQ(s.ToString(), model) << "8 bits at " << at + 6;
        s.WriteI32(-1);
        put(at + 7, "\xFF\xFF\xFF\xFF");
        ASSERT_EQ(s.ToString(), model) << "32 bits at " << at + 7;
        ASSERT_EQ(s.Position(), at + 11) << "after the integers at " << at;
    }
}

struct MemoCase {
    const char* name;
    TfrStrings lines;
    std::string encoded;
};

TEST(StreamPrimitives, MemoGoldenBytes)
{
    const MemoCase cases[] = {
        {"no lines", {}, bytes({0, 0, 0})},
        {"a and empty", {"a", ""}, bytes({2, 0, 1, 0, 'a', 13, 0, 0, 0})},
        {"one line", {"xy"}, bytes({1, 0, 2, 0, 'x', 'y', 0})},
        {"three", {"A", "B", "C"}, bytes({3, 0, 1, 0, 'A', 13, 1, 0, 'B', 13, 1, 0, 'C', 0})},
    };
    for (const auto& c : cases) {
        TfrStream s;
        frWriteMemo(s, c.lines);
        EXPECT_EQ(hex(s.ToString()), hex(c.encoded)) << c.name;
        s.Seek(0);
        TfrStrings back{"stale"};
        frReadMemo(s, back);
        EXPECT_EQ(back, c.lines) << c.name;
        EXPECT_TRUE(s.AtEnd()) << c.name;
    }
}

TEST(StreamPrimitives, MemoCountOnlyTellsEmptiness)
{
    // Count 5 but the first separator ends the list: one line.
    TfrStream s(bytes({5, 0, 1, 0, 'q', 0}));
    TfrStrings lines;
    frReadMemo(s, lines);
    EXPECT_EQ(lines, TfrStrings{"q"});
    // Only a 0 separator ends the list; any other goes on to the next line.
    TfrStream odd(bytes({1, 0, 1, 0, 'a', 5, 1, 0, 'b', 0}));
    frReadMemo(odd, lines);
    EXPECT_EQ(lines, (TfrStrings{"a", "b"}));
    EXPECT_TRUE(odd.AtEnd());
    // A huge count with separators that never end runs into the stream's end.
    TfrStream t(bytes({0xFF, 0xFF, 0, 0, 13, 0, 0, 13}));
    EXPECT_THROW(frReadMemo(t, lines), zalb::Failure);
}

TEST(StreamPrimitives, PreWrappedWidthBytesNeverPassTheCodec)
{
    // "ñ" + paragraph mark + width 0x01C8 (456), then a line whose width bytes
    // are 0xE9 0x80, which as text would be é and €.
    const TfrStrings lines{std::string("ñ\x01\x01\xC8", 5), std::string("b\xE9\x80", 3), "\x01"};
    TfrStream s;
    frWriteMemo(s, lines);
    EXPECT_EQ(hex(s.ToString()),
              hex(bytes({3, 0, 4, 0, 0xF1, 1, 1, 0xC8, 13, 3, 0, 'b', 0xE9, 0x80, 13, 1, 0, 1, 0})));
    s.Seek(0);
    TfrStrings back;
    frReadMemo(s, back);
    EXPECT_EQ(back, lines);
}

struct OldMemoCase {
    const char* name;
    std::string encoded;
    TfrStrings lines;
};

TEST(StreamPrimitives, OldFormsOfStringsAndMemos)
{
    TfrStream s(bytes({'A', 0xF1, 0, 'z'}));
    EXPECT_EQ(frReadString22(s), "Añ");
    EXPECT_EQ(s.Position(), 3u);

    const OldMemoCase cases[] = {
        {"A CR B", bytes({'A', 13, 'B', 0}), {"A", "B"}},
        {"A CR", bytes({'A', 13, 0}), {"A"}},
        {"lone zero", bytes({0}), {}},
        {"CR only", bytes({13, 0}), {""}},
        {"LF stays", bytes({'a', 10, 'b', 0}), {"a\nb"}},
    };
    for (const auto& c : cases) {
        TfrStream m(c.encoded);
        TfrStrings lines{"stale"};
        frReadMemo22(m, lines);
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_TRUE(m.AtEnd()) << c.name;
    }
    TfrStream unterminated(bytes({'a', 'b'}));
    EXPECT_THROW(frReadString22(unterminated), zalb::Failure);
    TfrStream unterminatedMemo(bytes({'a', 13, 'b'}));
    TfrStrings lines;
    EXPECT_THROW(frReadMemo22(unterminatedMemo, lines), zalb::Failure);
}

TEST(StreamPrimitives, VersionDispatch)
{
    TfrStream old(bytes({'h', 'i', 0}));
    EXPECT_EQ(frReadStringV(old, 22), "hi");
    TfrStream cur(bytes({2, 0, 'h', 'i', 0}));
    EXPECT_EQ(frReadStringV(cur, 23), "hi");
}

TEST(StreamPrimitives, FontStyleCode)
{
    const TfrFontStyles boldItalic = frSetFontStyle(3);
    EXPECT_TRUE(boldItalic.Bold);
    EXPECT_TRUE(boldItalic.Italic);
    EXPECT_FALSE(boldItalic.Underline);
    TfrFontStyles boldStrike;
    boldStrike.Bold = true;
    boldStrike.StrikeOut = true;
    EXPECT_EQ(frGetFontStyle(boldStrike), 2);
    EXPECT_EQ(frGetFontStyle(frSetFontStyle(7)), 7);
    EXPECT_FALSE(frSetFontStyle(0xFF).StrikeOut);
}

TEST(StreamPrimitives, FrameWidthEncoding)
{
    struct Case {
        float width;
        std::int32_t stored;
        float readBack;
    };
    const Case cases[] = {
        {0.5f, 500, 0.5f}, {1.0f, 1, 1.0f},   {12.0f, 12000, 12.0f}, {0.0f, 0, 0.0f},
        {10.0f, 10, 10.0f}, {2.5f, 2500, 2.5f}, {0.004f, 0, 0.0f},     {0.0105f, 0, 0.0f},
        {0.011f, 11, 0.011f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frEncodeFrameWidth(c.width), c.stored) << "width " << c.width;
        EXPECT_FLOAT_EQ(frDecodeFrameWidth(frEncodeFrameWidth(c.width)), c.readBack) << "width " << c.width;
    }
    EXPECT_FLOAT_EQ(frDecodeFrameWidth(7), 7.0f);
    EXPECT_FLOAT_EQ(frDecodeFrameWidth(2500), 2.5f);
    EXPECT_THROW(frEncodeFrameWidth(3e9f), zalb::Failure);
}

TEST(StreamPrimitives, NamesCompareWithoutCase)
{
    EXPECT_TRUE(frSameText("memo1", "MEMO1"));
    EXPECT_TRUE(frSameText("año", "AÑO"));
    EXPECT_FALSE(frSameText("memo1", "memo2"));
    EXPECT_EQ(frUpperCase("page#"), "PAGE#");

    // Comparing stops at the first difference and agrees with comparing the
    // upper-case texts, for broken UTF-8 too.
    const std::string names[] = {"", "a", "A", "ab", "AB", "abc", "b", "año", "AÑO", "añ", "ÿ", "Ÿ", "šž", "ŠŽ",
                                 "\xff", "\xff\xff", "a\xc3", "a\xc3\xb1", "\xe2\x82", "\xe2\x82\xac", "z\x80"};
    for (const std::string& a : names)
        for (const std::string& b : names) {
            const int whole = frUpperCase(a).compare(frUpperCase(b));
            EXPECT_EQ(frCompareText(a, b), (whole > 0) - (whole < 0)) << "'" << a << "' with '" << b << "'";
            EXPECT_EQ(frSameText(a, b), whole == 0) << "'" << a << "' with '" << b << "'";
        }
}

// Plain ASCII texts are copied through; the rest go through the code page.
TEST(StreamPrimitives, StreamTextIsTheCodePageConversion)
{
    const std::vector<std::string> texts = {
        "", "Memo12", "PA 120/80\r\n", std::string("\x01\x00\x7F", 3), "año", "€ 5", "\xC3", "\xE9t\xE9",
        "\x80\x9F\xFF", "ok\xF0\x9F\x98\x80",
    };
    for (const std::string& t : texts) {
        EXPECT_EQ(frToStreamText(t), zalb::codec::utf8ToCp1252(t)) << "'" << t << "' to the stream";
        EXPECT_EQ(frFromStreamText(t), zalb::codec::cp1252ToUtf8(t)) << "'" << t << "' from the stream";
    }
}

// The in-place comparison of plain names gives what comparing upper-case copies gives.
TEST(StreamPrimitives, NameComparisonIsTheUpperCaseCopiesComparison)
{
    const std::vector<std::string> names = {
        "", "a", "A", "@", "[", "`", "{", "Memo12", "MEMO12", "memo12", "memo1", "memo 12", "PAGE#", "page#",
        "año", "AÑO", "ano", "\xC3", "\xC3\xB1", "\xE3", "z~", "Z~", "evPA", "EVpa", "evPAM",
    };
    for (const std::string& a : names)
        for (const std::string& b : names)
            ASSERT_EQ(frSameText(a, b), frUpperCase(a) == frUpperCase(b)) << "'" << a << "' and '" << b << "'";
}

} // namespace
