#include "platform/Parsertf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every event as one readable word: [ ] for groups, \name(param) for control
// words, "text" for content.
std::string events(const std::string& rtf, bool* result = nullptr)
{
    TRTFParser parser(rtf);
    std::vector<std::string> out;
    parser.OnBeginGroup = [&] { out.push_back("["); };
    parser.OnEndGroup = [&] { out.push_back("]"); };
    parser.OnControlWord = [&](const std::string& name, bool hasParam, int param) {
        out.push_back((name.rfind('\\', 0) == 0 ? name : "\\" + name) + (hasParam ? "(" + std::to_string(param) + ")" : ""));
    };
    parser.OnContent = [&](const std::string& text) { out.push_back('"' + text + '"'); };
    const bool ok = parser.Parse();
    if (result)
        *result = ok;
    std::string joined;
    for (const auto& e : out)
        joined += (joined.empty() ? "" : " ") + e;
    return joined;
}

TEST(Parsertf, EventsInDocumentOrder)
{
    const std::pair<const char*, const char*> rows[] = {
        {"{\\rtf1\\ansi Hello\\par}", "\"Hello\" \\par ]"},
        {"{\\rtf1\\ansi A{\\b B}C\\par}", "\"A\" [ \\b \"B\" ] \"C\" \\par ]"},
        {"{\\rtf1\\ansi\\fs-20\\fs99999\\b-x}", "\\fs(-20) \\fs(32767) \\b \"x\" ]"},
        {"{\\rtf1\\ansi \\'e9t\\'e}", "\\'(233) \"t\" \\' ]"},
        {"{\\rtf1\\ansi \\'ex}", "\\' \"x\" ]"},
        {"{\\rtf1\\ansi a\\{b\\}c\\\\d}", "\"a{b}c\\d\" ]"},
        {"{\\rtf1\\ansi{\\*\\generator Something;}}", "[ \\* \\generator \"Something;\" ] ]"},
        {"{\\rtf1\\ansi a\\~b\\-c}", "\"a\" \\~ \"b\" \\- \"c\" ]"},
        {"{\\rtf1\\ansi x\r\ny\tz}", "\"xyz\" ]"},
        // Raw bytes above 127 are text, whatever their value.
        {"{\\rtf1\\ansi \xDC\xFB\xFD}", "\"\xDC\xFB\xFD\" ]"},
        // Truncated: the open groups close at the end of the text.
        {"{\\rtf1\\ansi a{\\b b", "\"a\" [ \\b \"b\" ] ]"},
        {"{\\rtf1\\ansi a\\", "\"a\" ]"},
        {"{\\rtf1\\ansi \\u8364?\\u-3913?}", "\\u(8364) \"?\" \\u(-3913) \"?\" ]"},
    };
    for (const auto& [rtf, expected] : rows)
        EXPECT_EQ(events(rtf), expected) << "document " << rtf;
}

TEST(Parsertf, VersionAndCharacterSet)
{
    TRTFParser parser("{\\rtf1\\ansi\\deff0 x}");
    ASSERT_TRUE(parser.Parse());
    EXPECT_EQ(parser.Version(), 1);
    EXPECT_EQ(parser.CharacterSet(), "ansi");
}

TEST(Parsertf, NotRtfRaisesNoEvent)
{
    for (const char* text : {"{\\rtx1 a}", "hello{\\rtf1 a}", "", "{", "\\RTF1 a"}) {
        bool ok = true;
        EXPECT_EQ(events(text, &ok), "") << text;
        EXPECT_FALSE(ok) << text;
    }
    bool ok = false;
    EXPECT_EQ(events("\\rtf1\\ansi x}", &ok), "\"x\" ]") << "the opening brace is optional";
    EXPECT_TRUE(ok);
}

TEST(Parsertf, DeepNestingIsFlattenedBeyondTheCap)
{
    std::string rtf = "{\\rtf1\\ansi ";
    const int depth = 100000;
    rtf += std::string(depth, '{') + "deep" + std::string(depth, '}') + "after}";
    TRTFParser parser(rtf);
    int begins = 0, ends = 0;
    std::string text;
    parser.OnBeginGroup = [&] { ++begins; };
    parser.OnEndGroup = [&] { ++ends; };
    parser.OnContent = [&](const std::string& t) { text += t + "|"; };
    ASSERT_TRUE(parser.Parse());
    EXPECT_EQ(begins, TRTFParser::MaxNesting);
    EXPECT_EQ(ends, TRTFParser::MaxNesting + 1);
    EXPECT_EQ(text, "deep|after|");
}

} // namespace
