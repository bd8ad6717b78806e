#include "platform/Errors.h"
#include "reportengine/FR_Pars.h"

#include <clocale>
#include <gtest/gtest.h>
#include <locale>
#include <map>

namespace {

using K = TfrVariant::Kind;

struct Case {
    const char* expression;
    TfrVariant expected; // Empty with `error` set: an error is expected
    const char* error = nullptr;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> table = {
        // priorities
        {"2+3*4", TfrVariant(14.0)},
        {"(2+3)*4", TfrVariant(20.0)},
        {"-2*3", TfrVariant(-6.0)},
        {"10 MOD 4", TfrVariant(std::int64_t(2))},
        {"10 mod 4", TfrVariant(std::int64_t(2))},
        {"7 - 2 - 1", TfrVariant(4.0)},
        {"8 / 2 / 2", TfrVariant(2.0)},
        {"3 > 2 AND 2 > 1", TfrVariant(0)},
        {"(3 > 2) AND (2 > 1)", TfrVariant(1)},
        {"1 OR 0", TfrVariant(1.0)},
        {"2 <> 3", TfrVariant(1)},
        {"2 >= 2", TfrVariant(1)},
        {"3 <= 2", TfrVariant(0)},
        {"2 = 2.0", TfrVariant(1)},
        {"NOT 0", TfrVariant(1)},
        {"NOT 5", TfrVariant(0)},
        {"2*-3", TfrVariant(), "lacks an operand"}, // the unary sign pops '*' first
        // numbers with either separator
        {"1,5 + 1.5", TfrVariant(3.0)},
        {",5 + .5", TfrVariant(1.0)},
        {"1.234,5", TfrVariant(), "not a valid floating point"},
        {"5/0", TfrVariant(0.0)},
        {"10 MOD 0", TfrVariant(), "division by zero"},
        // functions of the parser
        {"ROUND(2.5)", TfrVariant(std::int64_t(2))},
        {"ROUND(3.5)", TfrVariant(std::int64_t(4))},
        {"ROUND(-2.5)", TfrVariant(std::int64_t(-2))},
        {"INT(-2.7)", TfrVariant(-2.0)},
        {"FRAC(2.75)", TfrVariant(0.75)},
        {"INT(2.7) + 1", TfrVariant(3.0)},
        {"STR(14) + 'x'", TfrVariant("14x")},
        {"STR(2,5)", TfrVariant("2.5")},
        // IF and COPY
        {"IF(1 > 0, 'yes', 'no')", TfrVariant("yes")},
        {"IF(0.5, 'yes', 'no')", TfrVariant("no")},
        {"IF(-1, 1, 2)", TfrVariant(2.0)},
        {"IF(2, 'it''s', 'x')", TfrVariant("it's")},
        {"IF(1, 2+3, 0) * 2", TfrVariant(10.0)},
        {"IF('abc', 1, 2)", TfrVariant(), "not a valid floating point"},
        {"COPY('abcdef', 2, 3)", TfrVariant("bcd")},
        {"COPY('añoñe', 2, 3)", TfrVariant("ñoñ")},
        {"COPY('x''y', 1, 3)", TfrVariant("x'y")},
        {"COPY('abc', 0, 2)", TfrVariant("ab")},
        {"COPY('abc', 5, 2)", TfrVariant("")},
        {"COPY('abc', 1.5, 2)", TfrVariant(), "not a valid integer"},
        {"COPY(COPY('abcdef', 2, 4), 2, 2)", TfrVariant("cd")},
        // texts, variables and the rest of the line
        {"'it''s'", TfrVariant("it's")},
        {"''", TfrVariant("")},
        {"'a' + 'b'", TfrVariant("ab")},
        {"'3' + 4", TfrVariant(7.0)},
        {"'abc' * 2", TfrVariant(), "not a valid floating point"},
        {"1+1;2", TfrVariant(2.0)},
        {"1+1 ; 2", TfrVariant(2.0)},
        {"1 2", TfrVariant(1.0)},
        {"[PAGE#]", TfrVariant("asked PAGE#")},
        {"[page#]", TfrVariant("asked page#")},
        {"page#", TfrVariant("asked PAGE#")},
        {"[Data.\"First name\"]", TfrVariant("asked Data.\"First name\"")},
        {"[PAGE", TfrVariant("asked PAG")}, // an unclosed bracket loses the last character
        {"x + 1", TfrVariant(42.0)},
        {"%d'15/05/1998'", TfrVariant::DateTime(35930)},
        {"%d'15/05/1998' + 1", TfrVariant::DateTime(35931)},
        {"%t'12:00'", TfrVariant::DateTime(0.5)},
        // functions through the owner
        {"SUM(1, 'a,b', (2,3))", TfrVariant("SUM|1| 'a,b'| (2,3)")},
        {"F()", TfrVariant()},
        {"1 + F()", TfrVariant(), "lacks an operand"},
        {"ECHO(2+2)", TfrVariant(4.0)},
        // a result that opens a quote keeps its last character even when it is no
        // quote; the unclosed text then runs on over the call's closing parenthesis
        {"HALF(1)", TfrVariant("abc)")},
        // limits
        {"1+(1+(1+(1+(1+(1+(1+1))))))", TfrVariant(8.0)},
        {"1+(1+(1+(1+(1+(1+(1+(1+1)))))))", TfrVariant(), "more than 8 pending values"},
        {"LOOP(1)", TfrVariant(), "re-scanned"},
        {"GROW(1)", TfrVariant(), "re-scanned"},
    };
    return table;
}

TfrParser makeParser()
{
    TfrParser p;
    p.OnGetValue = [](const std::string& name, TfrVariant& v) {
        if (name == "X")
            v = TfrVariant(41.0);
        else
            v = TfrVariant("asked " + name);
    };
    p.OnFunction = [](const std::string& name, const TfrVariant& p1, const TfrVariant& p2, const TfrVariant& p3,
                      std::string& result) {
        if (name == "SUM")
            result = "'" + name + "|" + p1.toString() + "|" + p2.toString() + "|" + p3.toString() + "'";
        else if (name == "ECHO")
            result = p1.toString();
        else if (name == "HALF")
            result = "'abc";
        else if (name == "LOOP")
            result = "LOOP(1)";
        else if (name == "GROW")
            result = "GROW(1) + GROW(1)";
        else
            result.clear();
    };
    return p;
}

void runTable(const char* localeName)
{
    for (const auto& c : cases()) {
        TfrParser p = makeParser();
        if (c.error) {
            try {
                const TfrVariant v = p.Calc(c.expression);
                ADD_FAILURE() << localeName << ": " << c.expression << " gave " << v.toString() << ", no error";
            } catch (const zalb::Failure& e) {
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos)
                    << localeName << ": " << c.expression << ": " << e.what();
            }
            continue;
        }
        try {
            const TfrVariant v = p.Calc(c.expression);
            EXPECT_EQ(v, c.expected) << localeName << ": " << c.expression << " gave " << v.toString() << " (kind "
                                     << int(v.kind()) << "), want " << c.expected.toString() << " (kind "
                                     << int(c.expected.kind()) << ")";
        } catch (const zalb::Failure& e) {
            ADD_FAILURE() << localeName << ": " << c.expression << " raised " << e.what();
        }
    }
}

struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(Parser, TableUnderTheCLocale)
{
    runTable("C");
}

TEST(Parser, TableUnderACommaDecimalLocale)
{
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const char* cBefore = std::setlocale(LC_NUMERIC, nullptr);
    const std::string cSaved = cBefore ? cBefore : "C";
    // A system locale with a comma, when one is installed, for the C functions too.
    for (const char* name : {"es_ES.UTF-8", "de_DE.UTF-8", "es_ES", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name))
            break;
    ASSERT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), ',');
    runTable("comma locale");
    std::setlocale(LC_NUMERIC, cSaved.c_str());
    std::locale::global(before);
}

TEST(Parser, ReversePolishText)
{
    TfrParser p;
    EXPECT_EQ(p.Str2OPZ("2+3*4"), "2 3 4 *+");
    EXPECT_EQ(p.Str2OPZ("-a"), std::string("a \x09", 3));
    EXPECT_EQ(p.Str2OPZ("a >= 'x y'"), std::string("a 'x y' \x01", 9));
    // Equal priorities pop: AND leaves before NOT's operand arrives.
    EXPECT_EQ(p.Str2OPZ("[A B] and NOT c"), std::string("[A B] \x05" "c \x0C", 10));
}

TEST(Parser, ScanningHelpers)
{
    std::size_t start = 0, end = 0;
    std::string inside;
    ASSERT_TRUE(GetBrackedVariable("x [a[b]c] y", start, end, inside));
    EXPECT_EQ(inside, "a[b]c");
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 8u);
    start = 0;
    ASSERT_TRUE(GetBrackedVariable("['x]y' + \"]\"]", start, end, inside));
    EXPECT_EQ(inside, "'x]y' + \"]\"");
    // Unclosed: the scan ends on the last character, which stays outside.
    start = 0;
    ASSERT_TRUE(GetBrackedVariable("[open", start, end, inside));
    EXPECT_EQ(inside, "ope");
    EXPECT_EQ(end, 4u);
    start = 0;
    ASSERT_TRUE(GetBrackedVariable("a [", start, end, inside));
    EXPECT_EQ(inside, "");
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 2u);
    start = 0;
    EXPECT_FALSE(GetBrackedVariable("none", start, end, inside));

    std::string s1, s2, s3;
    std::size_t pos = 1;
    TfrParser::Get3Parameters("F(a, (b,c), 'd,e') + 1", pos, s1, s2, s3);
    EXPECT_EQ(s1, "a");
    EXPECT_EQ(s2, " (b,c)");
    EXPECT_EQ(s3, " 'd,e'");
    EXPECT_EQ(pos, 18u);
    pos = 1;
    TfrParser::Get3Parameters("F(1,2,3,4)", pos, s1, s2, s3);
    EXPECT_EQ(s3, "3") << "parameters past the third are dropped";
    pos = 1;
    TfrParser::Get3Parameters("F(unclosed", pos, s1, s2, s3);
    EXPECT_EQ(s1, "unclosed");

    pos = 0;
    EXPECT_EQ(TfrParser::GetIdentify("  Data.\"a b\"+1", pos), "Data.\"a b\"");
    EXPECT_EQ(pos, 12u);
    pos = 0;
    EXPECT_EQ(TfrParser::GetString("'a''b' rest", pos), "'a''b'");
    EXPECT_EQ(pos, 6u);
}

TEST(Parser, CallbacksMayBeUnset)
{
    TfrParser p;
    EXPECT_TRUE(p.Calc("[A]").isEmpty());
    EXPECT_TRUE(p.Calc("F(1)").isEmpty());
    EXPECT_EQ(p.Calc("[A] + 1"), TfrVariant(1.0));
}

TEST(Parser, NestingIsBounded)
{
    std::string e = "'x'";
    for (int i = 0; i < 40; ++i)
        e = "COPY(" + e + ", 1, 1)";
    TfrParser p;
    try {
        p.Calc(e);
        FAIL() << "no error";
    } catch (const zalb::Failure& err) {
        EXPECT_NE(std::string(err.what()).find("nested too deeply"), std::string::npos) << err.what();
    }
    EXPECT_EQ(p.Calc("COPY('abc', 2, 1)"), TfrVariant("b")) << "the parser works again after the error";
}

TEST(Parser, NumberTexts)
{
    EXPECT_DOUBLE_EQ(frStrToFloat(" 1,25 "), 1.25);
    EXPECT_DOUBLE_EQ(frStrToFloat("-3.5"), -3.5);
    EXPECT_THROW(frStrToFloat(""), zalb::Failure);
    EXPECT_THROW(frStrToFloat("1,2,3"), zalb::Failure);
    EXPECT_THROW(frStrToFloat("nan"), zalb::Failure);
    EXPECT_EQ(frFloatToStr(14.0), "14");
    EXPECT_EQ(frFloatToStr(-0.0), "0");
    EXPECT_EQ(frFloatToStr(0.1), "0.1");
    EXPECT_EQ(frFloatToStr(1.0 / 3), "0.333333333333333");
    EXPECT_EQ(frStrToInt("42"), 42);
    EXPECT_THROW(frStrToInt("4x"), zalb::Failure);
}

} // namespace
