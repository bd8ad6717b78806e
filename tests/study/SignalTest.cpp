#include "study/Signal.h"

#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/TextCodec.h"
#include "platform/Xml.h"
#include "study/Source.h"
#include "tests/study/MeasurementSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Series = TRawFileSignal<signed char>;
using zalb::datetime::encodeDateTime;

// A source filled by the test, as the serial and card sources fill theirs.
class TestSource : public TSource {
public:
    void add(std::uint16_t ps, std::uint16_t pd, std::uint16_t fc, double when, std::uint8_t mode = 0,
             std::uint8_t error = 0)
    {
        append({ps, pd, fc, when, mode, error});
    }
};

TSignal::dataStruct record(int ps, int pd, int fc, TDateTime time = 45000.5, std::uint8_t modo = 0)
{
    return studytest::measurement(ps, pd, fc, time, modo);
}

TEST(SignalDerived, MeanPulseAndDoubleProduct)
{
    struct Row {
        int ps, pd, fc;
        int pam, pp, dp;
    };
    const Row rows[] = {
        {120, 80, 70, 93, 40, 8400},     // 80 + 13.33 + 0.5 floored
        {121, 80, 72, 94, 41, 8712},     // 80 + 13.67 + 0.5 = 94.17
        {122, 80, 60, 94, 42, 7320},     // 80 + 14 + 0.5 = 94.5 floored
        {250, 80, 270, 137, 170, 67500}, // no 16-bit wrap of the product
        {80, 90, 60, 87, -10, 4800},     // 90 - 3.33 + 0.5 = 87.17; a negative pulse pressure stays negative
        {0, 0, 0, 0, 0, 0},
        {65535, 65535, 65535, 65535, 0, 2147483647}, // the product saturates in 32 bits
    };
    for (const Row& row : rows) {
        const auto r = record(row.ps, row.pd, row.fc);
        const std::string label = std::to_string(row.ps) + "/" + std::to_string(row.pd) + " fc " + std::to_string(row.fc);
        EXPECT_EQ(r.PAM, row.pam) << label;
        EXPECT_EQ(r.PP, row.pp) << label;
        EXPECT_EQ(r.DP, row.dp) << label;
    }
}

TEST(SignalValues, ColumnsByName)
{
    Series s;
    auto r = record(120, 80, 70, encodeDateTime(2024, 3, 9, 7, 5, 0), 5);
    r.id = 17;
    r.Error = 65;
    r.Note = "tras el café";
    r.PS_ADQ = 125;
    s.append(r);
    s.append(record(80, 90, 7, encodeDateTime(2024, 3, 9, 23, 55, 0), 3));

    struct Row {
        const char* column;
        int index;
        int value;
    };
    const Row values[] = {
        {"PS", 0, 120}, {"PD", 0, 80}, {"FC", 0, 70},    {"PAM", 0, 93},     {"PP", 0, 40},   {"DP", 0, 8400},
        {"PS_ADQ", 0, 125}, {"PD_ADQ", 0, 80}, {"FC_ADQ", 0, 70}, {"Modo", 0, 5}, {"Error", 0, 65},
        {"Rejected", 0, 4}, {"id", 0, 17}, {"Rejected", 1, 0}, {"Modo", 1, 3}, {"PP", 1, -10},
        {"ps", 0, 0}, // names compare exactly
        {"Nothing", 0, 0},
    };
    for (const Row& row : values)
        EXPECT_EQ(s.getValue(row.column, row.index), row.value) << row.column << " #" << row.index;

    struct TextRow {
        const char* column;
        int index;
        std::string text;
    };
    const std::string errorText = std::string("- No alcanzó la presión de inflado en 25 seg.") +
                                  "- Valores de Sístole o Diástole incompatibles";
    const TextRow texts[] = {
        {"PA", 0, "120/ 80"},  {"PS", 0, "120"},    {"PD", 1, " 90"},     {"PAM", 0, " 93"},
        {"PP", 1, "-10"},      {"FC", 1, " 7"},     {"FC", 0, "70"},      {"DP", 0, " 8400"},
        {"PS_ADQ", 0, "125"},  {"Modo", 0, ""},     {"Modo", 1, "Repetida - Manual"},
        {"Rejected", 0, "x"},  {"Rejected", 1, ""}, {"Error", 0, errorText}, {"Error", 1, ""},
        {"Note", 0, "tras el café"}, {"Note", 1, ""}, {"time", 0, "07:05"}, {"time", 1, "23:55"},
        {"date", 0, "09/03/2024"}, {"Other", 0, ""},
    };
    for (const TextRow& row : texts)
        EXPECT_EQ(s.getText(row.column, row.index), row.text) << row.column << " #" << row.index;

    EXPECT_EQ(s.size(), 2);
    EXPECT_EQ(s.getTime(1), encodeDateTime(2024, 3, 9, 23, 55, 0));
}

TEST(SignalValues, ModeAndErrorTexts)
{
    struct Row {
        int modo;
        const char* text;
    };
    const Row rows[] = {{0, ""}, {1, "Manual"}, {2, "Repetida"}, {3, "Repetida - Manual"}, {4, ""}, {5, ""}, {6, ""}};
    for (const Row& row : rows) {
        Series s;
        s.append(record(120, 80, 70, 45000.5, static_cast<std::uint8_t>(row.modo)));
        EXPECT_EQ(s.getText("Modo", 0), row.text) << "Modo " << row.modo;
    }
    EXPECT_EQ(TSignal::errorText(32), "");
    EXPECT_EQ(TSignal::errorText(2 | 128), "- Alcanzó la presión de inflado muy rápido- Valores de BPM incompatibles");
    EXPECT_EQ(zalb::codec::utf8Length(TSignal::errorText(255)), 278u) << "every text, joined";
}

TEST(SignalValues, SetValueKeepsItsWidthAndNeverRecomputes)
{
    struct Row {
        const char* column;
        int modoBefore;
        int value;
        const char* readColumn;
        int expected;
    };
    const Row rows[] = {
        {"Rejected", 7, 0, "Modo", 3},     {"Rejected", 2, 1, "Modo", 6},   {"Rejected", 2, -5, "Modo", 6},
        {"Rejected", 4, 0, "Rejected", 0}, {"Modo", 0, 260, "Modo", 4},     {"Error", 0, 513, "Error", 1},
        {"PS", 0, 70000, "PS", 4464},      {"PS_ADQ", 0, 65537, "PS_ADQ", 1}, {"PAM", 0, 65536 + 90, "PAM", 90},
        {"PP", 0, -12, "PP", -12},         {"DP", 0, 90000, "DP", 90000},   {"id", 0, 123456, "id", 123456},
        {"Marca", 0, 65539, "Marca", 3},   {"Unknown", 0, 9, "PS", 120},
    };
    for (const Row& row : rows) {
        Series s;
        s.append(record(120, 80, 70, 45000.5, static_cast<std::uint8_t>(row.modoBefore)));
        s.setValue(row.column, 0, row.value);
        EXPECT_EQ(s.getValue(row.readColumn, 0), row.expected) << row.column << " := " << row.value;
    }

    Series s;
    s.append(record(120, 80, 70));
    s.setValue("PS", 0, 150);
    EXPECT_EQ(s.getValue("PAM", 0), 93) << "derived values are the caller's";
    EXPECT_EQ(s.getValue("PP", 0), 40);
    s.setText("Note", 0, "nota");
    s.setText("PS", 0, "999");
    EXPECT_EQ(s.getText("Note", 0), "nota");
    EXPECT_EQ(s.getValue("PS", 0), 150);
}

TEST(SignalSource, LoadFromSourceNumbersFromOneAndDerives)
{
    TestSource source;
    EXPECT_TRUE(source.getData().empty());
    const double t0 = encodeDateTime(2024, 5, 1, 10, 0, 0);
    source.add(120, 80, 70, t0);
    source.add(250, 90, 270, t0 + 1.0 / 96, 4, 16);
    source.add(80, 90, 60, t0 + 2.0 / 96, 1, 0);

    auto copy = source.getData();
    copy[0].PS = 1;
    EXPECT_EQ(source.getData()[0].PS, 120) << "getData hands out an independent copy";

    Series s;
    s.loadFromSource(&source);
    ASSERT_EQ(s.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.getValue("id", i), i + 1);
        EXPECT_EQ(s.getValue("PS_ADQ", i), s.getValue("PS", i));
        EXPECT_EQ(s.getValue("PD_ADQ", i), s.getValue("PD", i));
        EXPECT_EQ(s.getValue("FC_ADQ", i), s.getValue("FC", i));
        EXPECT_EQ(s.getText("Note", i), "");
    }
    EXPECT_EQ(s.getTime(1), t0 + 1.0 / 96);
    EXPECT_EQ(s.getValue("Modo", 1), 4);
    EXPECT_EQ(s.getValue("Rejected", 1), 4);
    EXPECT_EQ(s.getValue("Error", 1), 16);
    EXPECT_EQ(s.getValue("DP", 1), 67500);
    EXPECT_EQ(s.getValue("PAM", 0), 93);
    EXPECT_EQ(s.getValue("PP", 2), -10);
}

// ---- the "resultSet" element ----

std::string writeResultSet(const Series& s)
{
    zalb::xml::Document document = zalb::xml::Document::create("zalbStudy");
    zalb::xml::Element resultSet = document.root().appendChild("resultSet");
    s.writeXml(resultSet);
    return document.serialize();
}

std::unique_ptr<Series> readResultSet(const std::string& bytes)
{
    const zalb::xml::Document document = zalb::xml::Document::parseMemory(bytes);
    auto s = std::make_unique<Series>();
    s->readXml(document.root().firstChild("resultSet"));
    return s;
}

TEST(SignalXml, WritesEveryEventElementByElementAndReadsItBack)
{
    Series s;
    auto a = record(120, 80, 70, encodeDateTime(2024, 1, 31, 23, 59, 0), 5);
    a.id = 5;
    a.Error = 65;
    a.Note = "mareo <leve> & café";
    a.PS_ADQ = 125;
    a.mark = 9;
    auto b = record(95, 61, 101, encodeDateTime(2024, 2, 1, 0, 0, 0));
    b.id = 9;
    auto c = record(80, 90, 60, encodeDateTime(2024, 2, 1, 7, 30, 0), 2);
    c.id = 12;
    s.append(a);
    s.append(b);
    s.append(c);

    const std::string bytes = writeResultSet(s);
    EXPECT_NE(bytes.find("encoding=\"ISO-8859-1\""), std::string::npos);

    const zalb::xml::Document document = zalb::xml::Document::parseMemory(bytes);
    const auto events = document.root().firstChild("resultSet").children();
    ASSERT_EQ(events.size(), 3u);
    const std::vector<std::string> order = {"date", "time", "ps", "ps_adq", "pd", "pd_adq", "fc", "fc_adq", "error", "note"};
    const std::vector<std::vector<std::string>> expected = {
        {"2024/01/31", "23:59", "120", "125", "80", "80", "70", "70", "65", "mareo <leve> & café"},
        {"2024/02/01", "00:00", "95", "95", "61", "61", "101", "101", "0", ""},
        {"2024/02/01", "07:30", "80", "80", "90", "90", "60", "60", "0", ""},
    };
    const char* modos[] = {"5", "0", "2"};
    for (std::size_t e = 0; e < events.size(); ++e) {
        const zalb::xml::Element& event = events[e];
        EXPECT_EQ(event.tagName(), "event");
        EXPECT_EQ(event.attribute("id"), std::to_string(e + 1)) << "renumbered from 1, event " << e;
        EXPECT_EQ(event.attribute("modo"), modos[e]) << "event " << e;
        const auto children = event.children();
        ASSERT_EQ(children.size(), order.size()) << "event " << e;
        for (std::size_t k = 0; k < order.size(); ++k) {
            EXPECT_EQ(children[k].tagName(), order[k]) << "event " << e << " child " << k;
            EXPECT_EQ(children[k].text(), expected[e][k]) << "event " << e << " " << order[k];
        }
    }

    const auto backSeries = readResultSet(bytes);
    const Series& back = *backSeries;
    ASSERT_EQ(back.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.getValue("id", i), i + 1);
        for (const char* column : {"PS", "PD", "FC", "PS_ADQ", "PD_ADQ", "FC_ADQ", "PAM", "PP", "DP", "Modo", "Error"})
            EXPECT_EQ(back.getValue(column, i), s.getValue(column, i)) << column << " #" << i;
        EXPECT_EQ(back.getTime(i), s.getTime(i)) << "#" << i;
        EXPECT_EQ(back.getText("Note", i), s.getText("Note", i)) << "#" << i;
    }
    EXPECT_EQ(back.getValue("Marca", 0), 0) << "the mark is not stored";
}

TEST(SignalXml, MissingPartsReadAsTheirDefaults)
{
    const auto series = readResultSet("<zalbStudy><resultSet>"
                                   "<other/>"
                                   "<event><ps>120</ps><pd>80</pd><fc>70</fc></event>"
                                   "<event id=\"4\" modo=\"260\"><date>2023/12/31</date><ps></ps></event>"
                                   "<event id=\" 7 \"><time>06h45</time><error>300</error></event>"
                                   "</resultSet></zalbStudy>");
    const Series& s = *series;
    ASSERT_EQ(s.size(), 3) << "from the first event on, every following sibling";
    EXPECT_EQ(s.getValue("id", 0), 0);
    EXPECT_EQ(s.getValue("Modo", 0), 0);
    EXPECT_EQ(s.getTime(0), encodeDateTime(2000, 1, 1, 12, 0, 0));
    EXPECT_EQ(s.getText("Note", 0), "");
    EXPECT_EQ(s.getValue("PAM", 0), 93);
    EXPECT_EQ(s.getValue("PS_ADQ", 0), 0);
    EXPECT_EQ(s.getValue("id", 1), 4);
    EXPECT_EQ(s.getValue("Modo", 1), 4) << "kept in 8 bits";
    EXPECT_EQ(s.getValue("PS", 1), 0) << "empty text reads 0";
    EXPECT_EQ(s.getTime(1), encodeDateTime(2023, 12, 31, 12, 0, 0));
    EXPECT_EQ(s.getValue("id", 2), 7);
    EXPECT_EQ(s.getTime(2), encodeDateTime(2000, 1, 1, 6, 45, 0)) << "place 3 of the time may hold anything";
    EXPECT_EQ(s.getValue("Error", 2), 44) << "kept in 8 bits";

    // From the first "event" on, every following sibling element is a record, whatever its name.
    const auto mixed = readResultSet("<zalbStudy><resultSet><event><ps>120</ps></event>"
                                     "<comment><ps>99</ps></comment><event><ps>130</ps></event>"
                                     "</resultSet></zalbStudy>");
    ASSERT_EQ(mixed->size(), 3);
    EXPECT_EQ(mixed->getValue("PS", 1), 99);
    EXPECT_EQ(mixed->getTime(1), encodeDateTime(2000, 1, 1, 12, 0, 0));
    EXPECT_EQ(mixed->getValue("PS", 2), 130);

    Series none;
    none.readXml(zalb::xml::Element());
    EXPECT_EQ(none.size(), 0) << "a missing resultSet gives an empty series";
}

TEST(SignalXml, EachFieldIsItsFirstDescendantInDocumentOrder)
{
    const auto series = readResultSet("<zalbStudy><resultSet>"
                                      "<event><ps>120</ps><ps>130</ps><date>2024/01/02</date><date>bad</date></event>"
                                      "<event><extra><pd>70</pd></extra><pd>80</pd></event>"
                                      "<event><note>see <fc>65</fc></note><fc>70</fc><time>08:15</time></event>"
                                      "<event><ps_adq><pd_adq>90</pd_adq></ps_adq></event>"
                                      "</resultSet></zalbStudy>");
    const Series& s = *series;
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s.getValue("PS", 0), 120) << "the first of two wins";
    EXPECT_EQ(s.getTime(0), encodeDateTime(2024, 1, 2, 12, 0, 0)) << "a later bad duplicate is never read";
    EXPECT_EQ(s.getValue("PD", 1), 70) << "a nested field comes first in document order";
    EXPECT_EQ(s.getValue("FC", 2), 65) << "a field inside another field";
    EXPECT_EQ(s.getText("Note", 2), "see 65") << "the note's text takes in its nested elements";
    EXPECT_EQ(s.getTime(2), encodeDateTime(2000, 1, 1, 8, 15, 0));
    EXPECT_EQ(s.getValue("PD_ADQ", 3), 90);
    const auto joined = readResultSet("<zalbStudy><resultSet><event><ps_adq>1<x/>0</ps_adq><pd_adq>"
                                      "<ps_adq>5</ps_adq></pd_adq></event></resultSet></zalbStudy>");
    EXPECT_EQ(joined->getValue("PS_ADQ", 0), 10) << "the whole text of the first one";
    EXPECT_EQ(joined->getValue("PD_ADQ", 0), 5) << "its text is that of the element nested in it";

    // Two bad fields: the one read first (systolic before heart rate) is reported.
    try {
        readResultSet("<zalbStudy><resultSet><event><fc>bad-fc</fc><ps>bad-ps</ps></event></resultSet></zalbStudy>");
        ADD_FAILURE() << "read";
    } catch (const zalb::Failure& e) {
        EXPECT_NE(std::string(e.what()).find("bad-ps"), std::string::npos) << e.what();
    }
}

TEST(SignalXml, UnreadableNumbersDatesAndTimesFail)
{
    const char* events[] = {
        "<event id=\"x\"/>",
        "<event modo=\"4.0\"/>",
        "<event><ps>12a</ps></event>",
        "<event><pd>+-5</pd></event>",
        "<event><fc_adq>0x10</fc_adq></event>",
        "<event><error>9999999999</error></event>",
        "<event><date>2024/13/01</date></event>",
        "<event><date>2023/02/29</date></event>",
        "<event><date>2024-01-01</date></event>",
        "<event><date>01/02/2024x</date></event>",
        "<event><time>24:00</time></event>",
        "<event><time>12:60</time></event>",
        "<event><time>7:30</time></event>",
    };
    for (const char* event : events) {
        const std::string bytes = std::string("<zalbStudy><resultSet>") + event + "</resultSet></zalbStudy>";
        EXPECT_THROW(readResultSet(bytes), zalb::Failure) << event;
    }
}

TEST(SignalXml, ElementHelpers)
{
    zalb::xml::Document document = zalb::xml::Document::create("root");
    zalb::xml::Element root = document.root();
    zalb::xml::Element inner = root.appendChild("outer");
    childTextElement(inner, "value", "42");
    const zalb::xml::Element added = childTextElement(root, "value", "7");
    childTextElement(root, "empty", "");
    childTextElement(root, "bad", "4 2");
    EXPECT_EQ(added.text(), "7");
    EXPECT_EQ(elementText(root, "value"), "42") << "first descendant in document order";
    EXPECT_EQ(elementText(root, "missing"), "");
    EXPECT_EQ(elementInteger(root, "value"), 42);
    EXPECT_EQ(elementInteger(root, "missing"), 0);
    EXPECT_EQ(elementInteger(root, "empty"), 0);
    EXPECT_THROW(elementInteger(root, "bad"), zalb::Failure);
}

} // namespace
