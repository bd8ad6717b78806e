// Geometry from hostile streams: every page size, margin, column, object
// bound and frame width of a template and of a prepared report is checked as
// it is read; a value outside refuses the whole stream. What the streams
// accept, and what code sets, is laid out and drawn without overflow.
#include "ByteBuilder.h"
#include "DrawTestSupport.h"
#include "ReportBuilder.h"
#include "reportengine/FR_Canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>

using fixture::Bytes;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();

class HostileGeometry : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        drawtest::ensureGui();
        frStartup();
    }
    TfrStateScope scope{TfrStateScope::Start::Clean};
};

// The geometry fields of the streams below, by the name their error gives,
// with a sound value each; a test puts one of them at an extreme.
using Fields = std::map<std::string, std::int64_t>;

const Fields& pageFields()
{
    static const Fields f = {{"page paper width", 2100}, {"page paper height", 2970}, {"page left margin", 10},
                             {"page top margin", 20},    {"page right margin", 30},   {"page bottom margin", 40},
                             {"page column count", 1},   {"page column gap", 0}};
    return f;
}

const Fields& objectFields()
{
    static const Fields f = {{"object left", 5},   {"object top", 6},          {"object width", 100},
                             {"object height", 18}, {"object frame width", 1}};
    return f;
}

// The common record's geometry and drawing block (items 2 to 11).
Bytes& objectBlock(Bytes& b, const Fields& f, int flags, int sides)
{
    b.i32(f.at("object left")).i32(f.at("object top")).i32(f.at("object width")).i32(f.at("object height"));
    return b.i16(flags).i16(sides).i32(f.at("object frame width")).i32(0).i16(0).i32(clNone);
}

// A version-23 template: the values block, one A4 page, a master data band
// and a memo on it; `field` at `value` in the band or the memo (object
// fields) or in the page record.
std::string templateWith(const std::string& field, std::int64_t value, bool inMemo)
{
    Fields page = pageFields(), band = objectFields(), memo = objectFields();
    band["object left"] = 0;
    band["object width"] = 700;
    band["object height"] = 50;
    if (page.count(field))
        page[field] = value;
    else
        (inMemo ? memo : band)[field] = value;
    Bytes b;
    b.u8(23).i16(0).i16(0).str("");
    b.u8(0xFE).i32(1).u8(2).i32(0).u8(0).u8(0).u8(4).raw("Dato").memo({"Categoria", " Dato"});
    b.u8(0xFF).i32(9).i32(page["page paper width"]).i32(page["page paper height"]);
    b.i32(page["page left margin"]).i32(page["page top margin"]).i32(page["page right margin"]);
    b.i32(page["page bottom margin"]).u8(0).i16(0).i16(-1).i32(page["page column count"]);
    b.i32(page["page column gap"]);
    b.u8(gtBand).u8(0).str("Band1");
    objectBlock(b, band, 0x30, btMasterData).i32(0).str("1").memo({}).memo({}).i16(-1);
    b.u8(gtMemo).u8(0).str("Memo1");
    objectBlock(b, memo, 3, 0xF).i32(0x22E).str("").memo({"Hoja"}).memo({}).i16(-1);
    b.str("Arial").i32(10).i16(0).i32(0).i32(0).i16(0).i16(2).i32(0).i32(0xFFFFFF).str("");
    return b.s;
}

// A prepared report of one page holding a memo and a line; `field` at
// `value` in the page header or in the memo or line record.
std::string preparedWith(const std::string& field, std::int64_t value, bool inMemo)
{
    Fields page = {{"page paper width", 2100}, {"page paper height", 2970}};
    Fields memo = objectFields(), line = objectFields();
    if (page.count(field))
        page[field] = value;
    else
        (inMemo ? memo : line)[field] = value;
    Bytes body;
    body.u8(23).u8(gtMemo);
    objectBlock(body, memo, 3, 0xF).memo({frMakeWrappedLine("Hoja", true, 30), "\x01"});
    body.str("Arial").i32(10).i16(0).i32(0).i32(0).i16(0);
    body.u8(gtLine);
    objectBlock(body, line, 0, frbLeft).memo({});
    Bytes b;
    b.u8(0).str("").i32(1);
    b.i32(static_cast<std::int64_t>(b.size() + 4 + 2 + 4 + 4 + 1 + 1 + body.size()));
    b.i16(9).i32(page["page paper width"]).i32(page["page paper height"]).u8(0).u8(1).raw(body.s);
    return b.s;
}

std::string loadTemplate(TfrReport& report, const std::string& bytes)
{
    TfrStream s(bytes);
    try {
        report.LoadFromStream(s);
        return {};
    } catch (const zalb::Failure& e) {
        return e.what();
    }
}

std::string loadPrepared(TfrReport& report, const std::string& bytes)
{
    TfrStream s(bytes);
    try {
        report.EMFPages.LoadFromStream(s);
        return {};
    } catch (const zalb::Failure& e) {
        return e.what();
    }
}

// A report holding one built page, so a refused stream visibly keeps nothing.
void buildOnePage(TfrReport& report)
{
    TfrPage& page = fixture::addPage(report);
    fixture::addBand(page, btReportTitle, 20, 40);
    fixture::addMemo(page, 30, 25, 200, 18, {"Anterior"}, 0);
    fixture::build(report);
}

TEST_F(HostileGeometry, SoundStreamsLoad)
{
    TfrReport report;
    ASSERT_EQ(loadTemplate(report, templateWith("object left", 5, true)), "");
    ASSERT_EQ(report.Pages.Count(), 1u);
    EXPECT_EQ(report.Pages[0].Objects.size(), 2u);
    EXPECT_EQ(report.Variables.size(), 2u);
    EXPECT_EQ(loadPrepared(report, preparedWith("object left", 5, true)), "");
    EXPECT_EQ(report.EMFPages.Count(), 1u);
}

TEST_F(HostileGeometry, AnExtremeTemplateFieldRefusesTheWholeTemplate)
{
    Fields all = pageFields();
    all.insert(objectFields().begin(), objectFields().end());
    int rows = 0;
    for (const auto& [field, sound] : all)
        for (const std::int64_t value : {kMax, kMin})
            for (const bool inMemo : {false, true}) {
                if (pageFields().count(field) && inMemo)
                    continue;
                const std::string row = field + " at " + std::to_string(value) + (inMemo ? " in the memo" : "");
                TfrReport report;
                report.Variables = {"previa"};
                const std::string error = loadTemplate(report, templateWith(field, value, inMemo));
                EXPECT_NE(error.find("Unsupported FRF format"), std::string::npos) << row << ": " << error;
                EXPECT_NE(error.find(field + " " + std::to_string(value)), std::string::npos) << row << ": " << error;
                // Nothing of the stream is kept: one empty A4 page, no values read before the fault.
                ASSERT_EQ(report.Pages.Count(), 1u) << row;
                EXPECT_TRUE(report.Pages[0].Objects.empty()) << row;
                EXPECT_EQ(report.Pages[0].PaperWidth, 2100) << row;
                EXPECT_EQ(report.Values.Count(), 0u) << row;
                EXPECT_TRUE(report.Variables.empty()) << row;
                ++rows;
            }
    EXPECT_EQ(rows, 2 * 8 + 2 * 2 * 5);
}

TEST_F(HostileGeometry, AnExtremePreparedFieldRefusesTheWholeFile)
{
    Fields all = {{"page paper width", 0}, {"page paper height", 0}};
    all.insert(objectFields().begin(), objectFields().end());
    int rows = 0;
    for (const auto& [field, sound] : all)
        for (const std::int64_t value : {kMax, kMin})
            for (const bool inMemo : {false, true}) {
                if (field.rfind("page", 0) == 0 && inMemo)
                    continue;
                const std::string row = field + " at " + std::to_string(value) + (inMemo ? " in the memo" : "");
                TfrReport report;
                buildOnePage(report);
                ASSERT_EQ(report.EMFPages.Count(), 1u);
                const std::string error = loadPrepared(report, preparedWith(field, value, inMemo));
                EXPECT_NE(error.find("unreadable prepared report"), std::string::npos) << row << ": " << error;
                EXPECT_NE(error.find(field + " " + std::to_string(value)), std::string::npos) << row << ": " << error;
                EXPECT_EQ(report.EMFPages.Count(), 0u) << row;
                ++rows;
            }
    EXPECT_EQ(rows, 2 * 2 + 2 * 2 * 5);
}

// The largest geometry a template may hold, prepared and drawn: every sum the
// pages, bands and memos form of it stays in range.
TEST_F(HostileGeometry, TheLargestAcceptedGeometryPreparesAndDraws)
{
    const std::int32_t big = frMaxCoordinate;
    for (const std::int32_t margin : {0, big}) {
        TfrReport report;
        TfrPage& page = report.Pages.Add();
        page.Margins = {margin, margin, margin, margin};
        page.ColumnCount = frMaxColumns;
        page.ColumnGap = big;
        fixture::addBand(page, btPageHeader, -big, big - 1, bfOnFirstPage);
        fixture::addMemo(page, big, -big, big, big, {"Cabecera"}, 0).FrameTyp = 0xF;
        fixture::addBand(page, btMasterData, 0, big, bfStretches, "3");
        fixture::addBand(page, btPageFooter, big, big, bfOnFirstPage | bfOnLastPage);
        for (int adjust = 0; adjust < 32; adjust += 3) {
            TfrMemoView& m = fixture::addMemo(page, -big, 1, big, big, {"Hoja [PAGE#]", "uno dos tres"}, 3);
            m.Adjust = adjust;
            m.FrameWidth = static_cast<float>(big);
            m.FrameTyp = 0xF;
        }
        fixture::build(report);
        ASSERT_GT(report.EMFPages.Count(), 0u) << "margin " << margin;
        std::size_t printed = 0;
        for (std::size_t p = 0; p < report.EMFPages.Count(); ++p)
            printed += fixture::textsOn(report, p).size();
        // The heading, and eleven memos for each of the three records (a column each).
        EXPECT_EQ(printed, 1u + 11u * 3u) << "margin " << margin;
        QImage image = drawtest::whiteImage(120, 160);
        TfrCanvas canvas(image);
        for (std::size_t p = 0; p < std::min<std::size_t>(report.EMFPages.Count(), 3); ++p) {
            report.EMFPages.Pages(p).Visible = 1;
            report.EMFPages.Draw(p, canvas, {0, 0, 120, 160});
            report.EMFPages.Draw(p, canvas, {-big, -big, big, big});
        }
    }
}

// Objects whose bounds code sets anywhere in the int32 range draw at any
// scale and alignment without overflow.
TEST_F(HostileGeometry, ObjectsAtTheEndsOfTheRangeDraw)
{
    frCur().DocMode = dmPrinting;
    QImage image = drawtest::whiteImage(100, 100);
    const std::int32_t ends[] = {std::numeric_limits<std::int32_t>::min(), -1, 0,
                                 std::numeric_limits<std::int32_t>::max()};
    int drawn = 0;
    for (const std::int32_t left : ends)
        for (const std::int32_t size : ends)
            for (const double scale : {0.5, 3.0})
                for (int adjust = 0; adjust < 32; ++adjust) {
                    TfrMemoView m;
                    m.SetBounds(left, left, size, size);
                    m.Adjust = adjust;
                    m.Flags = static_cast<std::uint16_t>(adjust & 1 ? 3 | 8 : 3);
                    m.FrameTyp = 0xF;
                    m.FrameWidth = adjust & 2 ? 1e9f : 1.0f;
                    m.Memo = adjust & 4 ? TfrStrings{"Hoja uno", "dos tres"}
                                        : TfrStrings{frMakeWrappedLine("Hoja uno", false, 0xFFFF), "\x01"};
                    m.ScaleX = m.ScaleY = scale;
                    m.OffsetX = m.OffsetY = left;
                    TfrCanvas canvas(image);
                    m.Draw(canvas);
                    m.ExportData();
                    TfrLineView line;
                    line.SetBounds(left, size, size, left);
                    line.ScaleX = line.ScaleY = scale;
                    line.Draw(canvas);
                    canvas.Rectangle(left, left, size, size);
                    canvas.Ellipse(left, size, size, left);
                    canvas.FillRect({left, left, size, size});
                    canvas.SetClipRect({left, left, size, size});
                    canvas.ResetClip();
                    ++drawn;
                }
    EXPECT_EQ(drawn, 4 * 4 * 2 * 32);
}

} // namespace
