// Format suffixes, the formatter of values and the standard functions.
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "reportengine/FR_Class.h"
#include "reportengine/FR_State.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

class ValueFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        frShutdown();
        frStartup();
    }
    void TearDown() override
    {
        frShutdown();
        frStartup();
    }
};

// The text of `value` through the suffix of "x #<suffix>" (object format: text).
std::string suffixed(const std::string& suffix, const TfrVariant& value)
{
    std::string name, pattern;
    std::int32_t code = 0;
    frReadFormatSuffix("x #" + suffix, name, code, pattern);
    EXPECT_EQ(name, "x");
    return frFormatValue(value, code, pattern);
}

TEST_F(ValueFormat, SuffixesTable)
{
    const double d = zalb::datetime::encodeDateTime(2024, 3, 7, 9, 5, 4);
    const std::tuple<const char*, TfrVariant, const char*> rows[] = {
        {"N10,2", TfrVariant(1234.5), "1234,50"},
        {"N8.2", TfrVariant(1234.5), "1234.50"},
        {"N8-1", TfrVariant(2.25), "2-3"},
        {"3", TfrVariant(1234.5), "1235"},
        {"N#,##0.00", TfrVariant(1234.5), "1,234.50"},
        {"N0.0", TfrVariant(1234.56), "1235"},  // fixed form: the digits after the separator are the decimals
        {"N#0.0", TfrVariant(1234.56), "1234.6"},
        {"n#,##0", TfrVariant(1234567), "1234567"}, // its last "," is taken for the separator
        {"Ddd/mm/yyyy", TfrVariant::DateTime(d), "07/03/2024"},
        {"Thh:nn", TfrVariant::DateTime(d), "09:05"},
        {"BNo;Si", TfrVariant(1), "Si"},
        {"BNo;Si", TfrVariant(0), "No"},
        {"Bx", TfrVariant(3), "x"},
        {"Bx", TfrVariant(0), ""},
        {"N0.00", TfrVariant("abc"), "abc"},
        {"N0.00", TfrVariant(), " "},
        {"BNo;Si", TfrVariant(), " "},
        {"Q", TfrVariant(1234.5), "1234.5"},
        {"", TfrVariant("t"), "t"},
    };
    for (const auto& [suffix, value, expected] : rows)
        EXPECT_EQ(suffixed(suffix, value), expected) << "suffix #" << suffix;
}

TEST_F(ValueFormat, SuffixlessTextsKeepTheObjectsFormat)
{
    std::string name, pattern = "0.0";
    std::int32_t code = frFormatCode(fcNumber, 4, 0, '.');
    frReadFormatSuffix("x", name, code, pattern);
    EXPECT_EQ(name, "x");
    EXPECT_EQ(frFormatValue(TfrVariant(2.26), code, pattern), "2.3");
    frReadFormatSuffix("y #Q", name, code, pattern);
    EXPECT_EQ(name, "y") << "an unknown suffix still cuts the name";
    EXPECT_EQ(code, frFormatCode(fcNumber, 4, 0, '.'));
    EXPECT_THROW(frReadFormatSuffix("x #N10.", name, code, pattern), zalb::Failure)
        << "a separator without decimals";
}

TEST_F(ValueFormat, PresetsOfEachCategory)
{
    const double d = zalb::datetime::encodeDateTime(1998, 11, 15, 2, 43, 35);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    const std::tuple<std::int32_t, TfrVariant, const char*> rows[] = {
        {frFormatCode(fcNumber, 0, 0, ','), TfrVariant(1234.5), "1234,5"},
        {frFormatCode(fcNumber, 1, 2, ','), TfrVariant(1234.5), "1234,50"},
        {frFormatCode(fcNumber, 2, 0, ','), TfrVariant(1234.5), "1.234,5"},
        {frFormatCode(fcNumber, 3, 2, ','), TfrVariant(1234.5), "1.234,50"},
        {frFormatCode(fcNumber, 9, 2, ','), TfrVariant(1234.5), ""},
        {frFormatCode(fcDate, 0), TfrVariant::DateTime(d), "11-15-98"},
        {frFormatCode(fcDate, 1), TfrVariant::DateTime(d), "11-15-1998"},
        {frFormatCode(fcDate, 3), TfrVariant::DateTime(d), "15 noviembre 1998"},
        {frFormatCode(fcTime, 0), TfrVariant::DateTime(d), "02:43:35"},
        {frFormatCode(fcTime, 3), TfrVariant::DateTime(d), "2:43"},
        {frFormatCode(fcBoolean, 1), TfrVariant(1), "Si"},
        {frFormatCode(fcBoolean, 3), TfrVariant(0), "Falso"},
        {frFormatCode(7, 0), TfrVariant(1), ""},
        {frFormatCode(fcText, 0), TfrVariant(7), "7"},
    };
    for (const auto& [code, value, expected] : rows)
        EXPECT_EQ(frFormatValue(value, code, ""), expected) << "code " << std::hex << code;
    QLocale::setDefault(QLocale::c());
}

TEST_F(ValueFormat, PlainRealsFollowTheRegionalSeparatorOnly)
{
    EXPECT_EQ(frFormatValue(TfrVariant(1234.5), 0, ""), "1234.5");
    const std::string comma = zalb::test::commaDecimalLocale();
    if (comma.empty())
        GTEST_SKIP() << "no comma-decimal C locale can be made here";
    zalb::test::ScopedCLocale scoped(comma);
    frShutdown();
    frStartup();
    EXPECT_EQ(frFormatValue(TfrVariant(1234.5), 0, ""), "1234,5");
    EXPECT_EQ(suffixed("N10.2", TfrVariant(1234.5)), "1234.50") << "the suffix's separator wins";
    EXPECT_EQ(suffixed("3", TfrVariant(2.5)), "3") << "no separator, no decimals";
    EXPECT_EQ(frFormatValue(TfrVariant(1234.5), frFormatCode(fcNumber, 1, 1, 0), ""), "1234,5")
        << "a code without separator takes the regional one";
}

// Runs an expression through the engine's parser with the standard library bound.
std::string calc(const std::string& expression)
{
    TfrParser& parser = *frEngine().frParser;
    parser.OnGetValue = [](const std::string& name, TfrVariant& v) {
        if (name == "X")
            v = TfrVariant(1234.5);
        if (name == "D")
            v = TfrVariant::DateTime(zalb::datetime::encodeDate(2024, 3, 7));
    };
    parser.OnFunction = [](const std::string& name, const TfrVariant& p1, const TfrVariant& p2,
                           const TfrVariant& p3, std::string& val) {
        TfrVariant result("0");
        for (const auto& lib : frEngine().frFunctions)
            if (lib->OnFunction(name, p1, p2, p3, result))
                break;
        val = result.toString();
    };
    return parser.Calc(expression).toString();
}

TEST_F(ValueFormat, StandardFunctions)
{
    ASSERT_EQ(frEngine().frFunctions.size(), 1u) << "start-up registers the standard library";
    const std::pair<const char*, const char*> rows[] = {
        {"UPPERCASE('abc')", "ABC"},
        {"uppercase('ñandú')", "ÑANDÚ"},
        {"LowerCase('ABC')", "abc"},
        {"NAMECASE('jOHN SMITH')", "John smith"},
        {"NAMECASE('')", ""},
        {"UPPERCASE('it''s')", "IT'S"},
        {"FORMATFLOAT('0.00', x)", "1234.50"},
        {"FORMATFLOAT('#,##0.0', 1234.56)", "1,234.6"},
        {"FORMATDATETIME('dd/mm/yyyy', d)", "07/03/2024"},
        {"INPUT('Edad', 'abc')", "abc"},
        {"NOSUCH(1)", "0"},
    };
    for (const auto& [expression, expected] : rows)
        EXPECT_EQ(calc(expression), expected) << expression;
    calc("1");
    EXPECT_EQ(frEngine().frParser->Calc("STRTODATE('07/03/2024')").toDouble(),
              zalb::datetime::encodeDate(2024, 3, 7));
    EXPECT_EQ(frEngine().frParser->Calc("STRTOTIME('10:15')").toDouble(), zalb::datetime::encodeTime(10, 15, 0));
    EXPECT_THROW(calc("STRTODATE(3)"), zalb::Failure) << "a number is no date text";

    frEngine().InputQuery = [](const std::string& caption, const std::string& prompt, const std::string& text) {
        EXPECT_EQ(caption, "");
        EXPECT_EQ(prompt, "Edad");
        EXPECT_EQ(text, "abc");
        return std::string("o'k");
    };
    EXPECT_EQ(calc("INPUT('Edad', 'abc')"), "o'k");
    frEngine().InputQuery = nullptr;
}

} // namespace
