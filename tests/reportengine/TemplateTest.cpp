#include "ByteBuilder.h"
#include "reportengine/FR_Class.h"
#include "reportengine/FR_Shape.h"

#include <gtest/gtest.h>

using fixture::Bytes;
using fixture::hex;

namespace {

class Template : public ::testing::Test {
protected:
    static void SetUpTestSuite() { frStartup(); }
    TfrStateScope scope{TfrStateScope::Start::Clean};
};

// Loads bytes into a report; returns the error text, empty when it loaded.
std::string tryLoad(TfrReport& report, const std::string& bytes)
{
    TfrStream s(bytes);
    try {
        report.LoadFromStream(s);
        return {};
    } catch (const zalb::Failure& e) {
        return std::string("error: ") + e.what();
    }
}

bool isOneEmptyA4Page(const TfrReport& r)
{
    return r.Pages.Count() == 1 && r.Pages[0].Objects.empty() && r.Pages[0].PaperSize == 9 &&
           r.Pages[0].PaperWidth == 2100 && r.Pages[0].PaperHeight == 2970;
}

// Header of a version-23 stream printed for the virtual printer (empty name).
Bytes header23()
{
    Bytes b;
    b.u8(23).i16(0).i16(0).str("");
    return b;
}

Bytes& page23(Bytes& b, int code = 9, int width = 2100, int height = 2970, int orientation = 0)
{
    b.u8(0xFF).i32(code).i32(width).i32(height).i32(10).i32(20).i32(30).i32(40).u8(orientation);
    return b.i16(0).i16(-1).i32(1).i32(0);
}

// A designing band record of the given name at y.
Bytes& band23(Bytes& b, const char* name, int y, int type)
{
    b.str(name).i32(0).i32(y).i32(700).i32(50).i16(0x30).i16(type).i32(1).i32(0).i16(0).i32(clNone);
    return b.i32(0).str("").memo({}).memo({}).i16(-1);
}

Bytes& memo23(Bytes& b, const char* name, std::string_view text)
{
    b.str(name).i32(5).i32(6).i32(100).i32(18).i16(3).i16(0).i32(1).i32(0).i16(0).i32(clNone);
    b.i32(0x22E).str("").memo({text}).memo({}).i16(-1);
    return b.str("Arial").i32(10).i16(0).i32(0).i32(0).i16(0).i16(2).i32(0).i32(0xFFFFFF).str("");
}

TEST_F(Template, WriterGoldenBytes)
{
    TfrReport report;
    TfrPage& page = report.Pages.Add();
    page.Margins = {10, 20, 30, 40};
    auto band = std::make_unique<TfrBandView>();
    band->Name = "Band1";
    band->SetBounds(0, 100, 700, 50);
    band->SetBandType(btMasterData);
    page.Objects.push_back(std::move(band));
    auto memo = std::make_unique<TfrMemoView>();
    memo->Name = "Memo1";
    memo->SetBounds(5, 6, 100, 18);
    memo->Format = 0x22E;
    memo->Memo = {"Año [PAGE#]"};
    page.Objects.push_back(std::move(memo));
    const std::size_t v = report.Values.AddValue();
    report.Values.Names(v) = "PAGE";
    report.Values.Items(v) = {vtOther, 5, "", ""};
    report.Variables = {"CAT1", " PAGE"};

    Bytes want = header23();
    page23(want);
    want.u8(2).u8(0);
    band23(want, "Band1", 100, btMasterData);
    want.u8(0).u8(0);
    memo23(want, "Memo1", "A\xF1o [PAGE#]");
    want.u8(0xFE).i32(1).u8(2).i32(5).u8(0).u8(0).u8(4).raw("PAGE").memo({"CAT1", " PAGE"});

    TfrStream s;
    report.SaveToStream(s);
    EXPECT_EQ(hex(s.ToString()), hex(want.s));
    EXPECT_EQ(frCur().frVersion, 23);

    TfrReport back;
    ASSERT_EQ(tryLoad(back, want.s), "");
    ASSERT_EQ(back.Pages.Count(), 1u);
    ASSERT_EQ(back.Pages[0].Objects.size(), 2u);
    EXPECT_EQ(back.Pages[0].Objects[1]->Memo, TfrStrings{"Año [PAGE#]"});
    EXPECT_EQ(back.Pages[0].Margins, (TfrMargins{10, 20, 30, 40}));
    EXPECT_EQ(back.Variables, (TfrStrings{"CAT1", " PAGE"}));
    ASSERT_EQ(back.Values.Count(), 1u);
    EXPECT_EQ(back.Values.Names(0), "PAGE");
    EXPECT_EQ(back.Values.Items(0), (TfrValue{vtOther, 5, "", ""}));
}

// A report with objects of every kind on two pages.
void buildRichReport(TfrReport& report)
{
    report.TwoPass = 1;
    TfrPage& p0 = report.Pages.Add();
    TfrPage& p1 = report.Pages.Add();
    p1.ChangePaper(9, 0, 0, 1);
    p1.ColumnCount = 2;
    p1.ColumnGap = 12;
    p1.PrintOnPreviousPage = 1;
    int n = 0;
    auto add = [&](TfrPage& page, std::unique_ptr<TfrView> v) {
        v->Name = v->BaseName + std::to_string(++n);
        v->SetBounds(n, 2 * n, 10 * n, 5 * n);
        v->Memo = {"text " + std::to_string(n), ""};
        v->Script = {"if a then b"};
        v->FrameWidth = n % 2 ? 1.5f : 2.0f;
        page.Objects.push_back(std::move(v));
    };
    add(p0, std::make_unique<TfrBandView>());
    auto memo = std::make_unique<TfrMemoView>();
    memo->Font.Name = "Liberation Sans";
    memo->Font.Style.Bold = true;
    memo->HighlightCondition = "[X] = 1";
    add(p0, std::move(memo));
    auto pic = std::make_unique<TfrPictureView>();
    pic->Picture.LoadFromBytes(fixture::bmp1x1(9, 8, 7));
    add(p0, std::move(pic));
    add(p1, std::make_unique<TfrLineView>());
    auto sub = std::make_unique<TfrSubReportView>();
    sub->SubPage = 1;
    add(p1, std::move(sub));
    auto shape = std::make_unique<TfrShapeView>();
    shape->ShapeKind = skEllipse;
    add(p1, std::move(shape));
    add(p1, std::make_unique<TfrPictureView>());
    for (const char* name : {"b", "A", "c"}) {
        const std::size_t i = report.Values.AddValue();
        report.Values.Names(i) = name;
        report.Values.Items(i) = {vtDBField, 0, "ds", std::string("field ") + name};
    }
    report.Variables = {"CAT1", " PAGE", "CAT2", " X"};
}

TEST_F(Template, WrittenTemplateReadsBackEqual)
{
    TfrReport report;
    buildRichReport(report);
    TfrStream first;
    report.SaveToStream(first);

    TfrReport back;
    ASSERT_EQ(tryLoad(back, first.ToString()), "");
    EXPECT_EQ(back.TwoPass, 1);
    ASSERT_EQ(back.Pages.Count(), 2u);
    EXPECT_EQ(back.Pages[1].Orientation, 1);
    EXPECT_EQ(back.Pages[1].PaperWidth, 2970) << "landscape A4 from the paper table";
    EXPECT_EQ(back.Pages[1].ColumnCount, 2);
    EXPECT_EQ(back.Pages[1].PrintOnPreviousPage, 1);
    for (std::size_t p = 0; p < 2; ++p) {
        ASSERT_EQ(back.Pages[p].Objects.size(), report.Pages[p].Objects.size()) << p;
        for (std::size_t i = 0; i < report.Pages[p].Objects.size(); ++i) {
            const TfrView& a = *report.Pages[p].Objects[i];
            const TfrView& b = *back.Pages[p].Objects[i];
            EXPECT_STREQ(a.ClassName(), b.ClassName());
            EXPECT_EQ(a.Name, b.Name);
            EXPECT_EQ(a.Left, b.Left);
            EXPECT_EQ(a.Height, b.Height);
            EXPECT_FLOAT_EQ(a.FrameWidth, b.FrameWidth);
            EXPECT_EQ(a.Memo, b.Memo);
            EXPECT_EQ(a.Script, b.Script);
        }
    }
    const auto* shape = dynamic_cast<const TfrShapeView*>(back.Pages[1].Objects[2].get());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->ShapeKind, skEllipse);
    const auto* pic = dynamic_cast<const TfrPictureView*>(back.Pages[0].Objects[2].get());
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Picture.Data(), fixture::bmp1x1(9, 8, 7));
    EXPECT_EQ(dynamic_cast<const TfrMemoView&>(*back.Pages[0].Objects[1]).HighlightCondition, "[X] = 1");
    ASSERT_EQ(back.Values.Count(), 3u);
    EXPECT_EQ(back.Values.Names(0), "b") << "values keep stream order";
    EXPECT_EQ(back.Variables, report.Variables);

    TfrStream second;
    back.SaveToStream(second);
    EXPECT_EQ(hex(second.ToString()), hex(first.ToString()));
}

TEST_F(Template, ObjectsComeBackGroupedByPage)
{
    Bytes b = header23();
    page23(b);
    page23(b);
    b.u8(4).u8(1);
    band23(b, "Line1", 1, 4);
    b.u8(4).u8(0);
    band23(b, "Line2", 2, 4);
    b.u8(4).u8(1);
    band23(b, "Line3", 3, 4);
    TfrReport r;
    ASSERT_EQ(tryLoad(r, b.s), "");
    ASSERT_EQ(r.Pages[0].Objects.size(), 1u);
    ASSERT_EQ(r.Pages[1].Objects.size(), 2u);
    EXPECT_EQ(r.Pages[1].Objects[0]->Name, "Line1");
    EXPECT_EQ(r.Pages[1].Objects[1]->Name, "Line3");
    TfrStream out;
    r.SaveToStream(out);
    TfrReport again;
    ASSERT_EQ(tryLoad(again, out.ToString()), "");
    EXPECT_EQ(again.Pages[0].Objects[0]->Name, "Line2");
}

// Version 22: version byte, old string printer name, page records with six
// extra bytes, object records without names, scripts and visible flags.
Bytes oldMemo(int left, const char* text)
{
    Bytes m;
    m.i32(left).i32(0).i32(50).i32(18).i16(1).i16(15).i32(1).i32(0).i16(0).i32(clNone);
    m.i32(0x22C).str22("").memo22({text});
    return m.str22("Arial").i32(10).i16(2).i32(0xFF).i32(2).i16(204).i16(2).i32(0).i32(0xFFFFFF).str22("");
}

Bytes oldBody(bool withVersionByte, int version)
{
    Bytes b;
    if (withVersionByte)
        b.u8(version);
    b.i16(0).i16(1).str22("");
    b.u8(0xFF).i32(9).i32(2100).i32(2970).i32(0).i32(0).i32(0).i32(0).u8(0).raw("XXXXXX").i16(0).i16(1).i32(0).i32(0);
    b.u8(0).u8(0).raw(oldMemo(7, "Paciente: [NOMBRE]").s);
    b.u8(2).u8(0);
    b.i32(0).i32(40).i32(700).i32(30).i16(0x30).i16(btPageHeader).i32(1).i32(0).i16(0).i32(clNone).i32(0).str22("").memo22({});
    b.u8(0).u8(0).raw(oldMemo(9, "otra").s);
    b.u8(0xFE).i32(1).u8(1).i32(0).u8(2).raw("DS").u8(1).raw("F").u8(1).raw("V").memo22({"CAT1", " PAGE"});
    return b;
}

TEST_F(Template, ReadsVersions21And22)
{
    struct Case {
        const char* name;
        Bytes bytes;
        int version;
    };
    const Case cases[] = {
        {"version 22", oldBody(true, 22), 22},
        {"version 21", oldBody(true, 21), 21},
        {"no version byte", oldBody(false, 0), 21},
    };
    for (const auto& c : cases) {
        TfrReport r;
        ASSERT_EQ(tryLoad(r, c.bytes.s), "") << c.name;
        EXPECT_EQ(r.TwoPass, 1) << c.name;
        ASSERT_EQ(r.Pages.Count(), 1u) << c.name;
        const TfrPage& p = r.Pages[0];
        EXPECT_EQ(p.MarginsEnabled, 1) << c.name << ": flags follow the six skipped bytes";
        ASSERT_EQ(p.Objects.size(), 3u) << c.name;
        const auto& m = dynamic_cast<const TfrMemoView&>(*p.Objects[0]);
        EXPECT_EQ(m.Name, "Memo1") << c.name;
        EXPECT_EQ(p.Objects[1]->Name, "Band1") << c.name;
        EXPECT_EQ(p.Objects[2]->Name, "Memo2") << c.name << ": generated names skip taken ones";
        EXPECT_EQ(m.Memo, TfrStrings{"Paciente: [NOMBRE]"}) << c.name;
        EXPECT_EQ(m.Left, 7) << c.name;
        EXPECT_EQ(m.Font.Charset, 0) << c.name;
        EXPECT_EQ(m.Font.Color, 0xFF) << c.name;
        EXPECT_TRUE(m.Font.Style.Bold) << c.name;
        EXPECT_EQ(m.Adjust, 2) << c.name;
        EXPECT_EQ(m.Visible, -1) << c.name;
        EXPECT_EQ(m.Flags, c.version == 21 ? 3 : 1) << c.name;
        EXPECT_EQ(dynamic_cast<const TfrBandView&>(*p.Objects[1]).GetBandType(), btPageHeader) << c.name;
        ASSERT_EQ(r.Values.Count(), 1u) << c.name;
        EXPECT_EQ(r.Values.Items(0), (TfrValue{vtDBField, 0, "DS", "F"})) << c.name;
        EXPECT_EQ(r.Values.Names(0), "V") << c.name;
        EXPECT_EQ(r.Variables, (TfrStrings{"CAT1", " PAGE"})) << c.name;
    }
}

TEST_F(Template, AddInRecordsAreFramedByTheirClassName)
{
    // Written: tag 10, the class name as a counted string, the page byte, the record.
    TfrReport report;
    TfrPage& page = report.Pages.Add();
    page.Margins = {10, 20, 30, 40};
    auto shape = std::make_unique<TfrShapeView>();
    shape->Name = "Shape1";
    shape->SetBounds(1, 2, 3, 4);
    shape->Format = 0x22E;
    shape->ShapeKind = skEllipse;
    page.Objects.push_back(std::move(shape));

    Bytes want = header23();
    page23(want);
    want.u8(10).i16(12).raw("TfrShapeView").u8(0).u8(0);
    want.i16(6).raw("Shape1").u8(0).i32(1).i32(2).i32(3).i32(4).i16(1).i16(0).i32(1).i32(0).i16(0).i32(clNone);
    want.i32(0x22E).i16(0).u8(0).i16(0).u8(0).i16(0).u8(0).i16(-1).u8(2);
    want.u8(0xFE).i32(0).i16(0).u8(0);
    TfrStream s;
    report.SaveToStream(s);
    EXPECT_EQ(hex(s.ToString()), hex(want.s));

    // Version 22: the class name is an old string; a framed memo is a memo
    // followed by eight bytes that are skipped.
    Bytes old;
    old.u8(22).i16(0).i16(0).str22("HP");
    old.u8(0xFF).i32(9).i32(2100).i32(2970).i32(0).i32(0).i32(0).i32(0).u8(0).raw("ABCDEF").i16(0).i16(-1).i32(1).i32(0);
    old.u8(10).str22("TfrShapeView").u8(0);
    old.i32(5).i32(6).i32(7).i32(8).i16(1).i16(15).i32(3).i32(0).i16(0).i32(clNone).i32(0x22E).str22("").memo22({"x"});
    old.u8(3);
    old.u8(10).str22("TfrFramedMemoView").u8(0).raw(oldMemo(9, "enmarcado").s).raw("\x01\x02\x03\x04\x05\x06\x07\x08");
    old.u8(4).u8(0);
    old.i32(0).i32(30).i32(100).i32(0).i16(1).i16(8).i32(1).i32(0).i16(0).i32(clNone).i32(0x22E).str22("").memo22({});
    TfrReport r;
    ASSERT_EQ(tryLoad(r, old.s), "");
    ASSERT_EQ(r.Pages.Count(), 1u);
    ASSERT_EQ(r.Pages[0].Objects.size(), 3u);
    const auto* back = dynamic_cast<const TfrShapeView*>(r.Pages[0].Objects[0].get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ObjectType, gtAddIn);
    EXPECT_EQ(back->Name, "Shape1");
    EXPECT_EQ(back->ShapeKind, skTriangle);
    EXPECT_EQ(back->Memo, TfrStrings{"x"});
    EXPECT_FLOAT_EQ(back->FrameWidth, 3.0f);
    const auto* framed = dynamic_cast<const TfrMemoView*>(r.Pages[0].Objects[1].get());
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->ObjectType, gtMemo);
    EXPECT_EQ(framed->Name, "Memo1");
    EXPECT_EQ(framed->Memo, TfrStrings{"enmarcado"});
    EXPECT_EQ(r.Pages[0].Objects[2]->Name, "Line1");
    EXPECT_EQ(r.Pages[0].Objects[2]->Top, 30) << "the line follows the eight skipped bytes";
    EXPECT_EQ(r.Values.Count(), 0u);
}

TEST_F(Template, HeaderOnlyStreamGivesAnEmptyReport)
{
    TfrReport r;
    r.Pages.Add();
    r.Variables = {"x"};
    r.Values.AddValue();
    ASSERT_EQ(tryLoad(r, header23().s), "");
    EXPECT_EQ(r.Pages.Count(), 0u);
    EXPECT_EQ(r.Values.Count(), 0u);
    EXPECT_TRUE(r.Variables.empty());
}

TEST_F(Template, FramedMemoIsAPlainMemoWithEightSkippedBytes)
{
    Bytes b = header23();
    page23(b);
    b.u8(10).str("TFRFramedMemoView").u8(0);
    memo23(b, "Memo7", "framed");
    b.raw("12345678");
    b.u8(4).u8(0);
    band23(b, "Line1", 0, 4);
    TfrReport r;
    ASSERT_EQ(tryLoad(r, b.s), "");
    ASSERT_EQ(r.Pages[0].Objects.size(), 2u);
    EXPECT_STREQ(r.Pages[0].Objects[0]->ClassName(), "TfrMemoView");
    EXPECT_EQ(r.Pages[0].Objects[0]->ObjectType, gtMemo);
    EXPECT_EQ(r.Pages[0].Objects[0]->Memo, TfrStrings{"framed"});
    EXPECT_EQ(r.Pages[0].Objects[1]->Name, "Line1");
}

TEST_F(Template, DataManagerTagEndsTheStream)
{
    Bytes b = header23();
    page23(b);
    b.u8(0xFD).raw("anything at all \x07\x07");
    TfrReport r;
    ASSERT_EQ(tryLoad(r, b.s), "");
    EXPECT_EQ(r.Pages.Count(), 1u);
}

TEST_F(Template, VersionAboveTwentyThreeLeavesThePages)
{
    TfrReport r;
    r.Pages.Add();
    r.Pages.Add();
    Bytes b;
    b.u8(24).i16(0).i16(0).str("");
    const std::string error = tryLoad(r, b.s);
    EXPECT_NE(error.find("Unsupported FRF format"), std::string::npos) << error;
    EXPECT_EQ(r.Pages.Count(), 2u);
}

TEST_F(Template, InvalidTagsRejectTheStream)
{
    for (int tag = 5; tag <= 252; ++tag) {
        if (tag == 10)
            continue;
        Bytes b = header23();
        page23(b);
        b.u8(tag).u8(0).raw(std::string(64, '\0'));
        TfrReport r;
        const std::string error = tryLoad(r, b.s);
        EXPECT_NE(error.find("Unsupported FRF format"), std::string::npos) << "tag " << tag << ": " << error;
        EXPECT_TRUE(isOneEmptyA4Page(r)) << "tag " << tag;
    }
}

TEST_F(Template, MalformedStreamsAreErrors)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* mentions;
    };
    Bytes objectFirst = header23();
    objectFirst.u8(4).u8(0);
    band23(objectFirst, "Line1", 0, 4);
    Bytes badPage = header23();
    page23(badPage);
    badPage.u8(4).u8(1);
    band23(badPage, "Line1", 0, 4);
    Bytes unknownClass = header23();
    page23(unknownClass);
    unknownClass.u8(10).str("TfrNoSuchView").u8(0);
    Bytes hugeValues = header23();
    hugeValues.u8(0xFE).i32(0x7FFFFFFF).raw(std::string(32, 'x'));
    Bytes negativeValues = header23();
    negativeValues.u8(0xFE).i32(-1);
    Bytes badValueType = header23();
    badValueType.u8(0xFE).i32(1).u8(9).i32(0).u8(0).u8(0).u8(0).memo({});
    Bytes shortName = header23();
    shortName.u8(0xFE).i32(1).u8(1).i32(0).u8(200).raw("abc");
    Bytes hugeString = header23();
    page23(hugeString);
    hugeString.u8(0).u8(0).i16(0xFFFF).raw("Memo");
    Bytes hugeMemo = header23();
    page23(hugeMemo);
    hugeMemo.u8(0xFE).i32(0).i16(0xFFFF).i16(0xFFFF).raw("ab");
    const std::string pictureHead = [] {
        Bytes p = header23();
        page23(p);
        p.u8(1).u8(0);
        p.str("Picture1").i32(0).i32(0).i32(10).i32(10).i16(5).i16(0).i32(1).i32(0).i16(0).i32(clNone);
        p.i32(0).str("").memo({}).memo({}).i16(-1);
        return p.s;
    }();
    const Case cases[] = {
        {"object before any page", objectFirst.s, "names page"},
        {"page index naming no page", badPage.s, "names page"},
        {"unregistered add-in", unknownClass.s, "Не найден класс TfrNoSuchView"},
        {"huge value count", hugeValues.s, "value count"},
        {"negative value count", negativeValues.s, "value count"},
        {"bad value type", badValueType.s, "value type"},
        {"short string past the end", shortName.s, "truncated"},
        {"huge string length", hugeString.s, "truncated"},
        {"huge memo count", hugeMemo.s, "truncated"},
        {"picture end past the stream", Bytes{pictureHead}.u8(1).i32(1 << 30).s, "picture end"},
        {"picture end before its data", Bytes{pictureHead}.u8(1).i32(3).s, "picture end"},
    };
    for (const auto& c : cases) {
        TfrReport r;
        const std::string error = tryLoad(r, c.bytes);
        EXPECT_NE(error.find("Unsupported FRF format"), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(isOneEmptyA4Page(r)) << c.name;
    }
}

TEST_F(Template, TruncationAtEveryOffset)
{
    TfrReport report;
    buildRichReport(report);
    TfrStream whole;
    report.SaveToStream(whole);
    const std::string bytes = whole.ToString();
    // Record boundaries: a prefix ending exactly there is a shorter valid
    // template; any other prefix is an error.
    std::size_t loaded = 0;
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        TfrReport r;
        const std::string error = tryLoad(r, bytes.substr(0, n));
        if (error.empty()) {
            ++loaded;
            continue;
        }
        EXPECT_NE(error.find("Unsupported FRF format"), std::string::npos) << "prefix " << n << ": " << error;
    }
    // Header, 2 pages, 7 objects: at most ten prefixes end on a record boundary.
    EXPECT_LE(loaded, 10u);
    EXPECT_GE(loaded, 1u);
}

TEST_F(Template, TruncatedOldStreamsAreErrors)
{
    for (bool withVersion : {true, false}) {
        const std::string bytes = oldBody(withVersion, 22).s;
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            TfrReport r;
            const std::string error = tryLoad(r, bytes.substr(0, n));
            // Old strings and memos end with their zero byte: only record ends are valid cuts.
            if (error.empty())
                continue;
            EXPECT_NE(error.find("Unsupported FRF format"), std::string::npos) << "prefix " << n << ": " << error;
        }
    }
}

TEST_F(Template, CorruptedBytesNeverCrash)
{
    TfrReport report;
    buildRichReport(report);
    TfrStream whole;
    report.SaveToStream(whole);
    const std::string bytes = whole.ToString();
    int errors = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        for (int value : {0x00, 0x0D, 0x7F, 0xFF}) {
            std::string bad = bytes;
            bad[i] = static_cast<char>(value);
            TfrReport r;
            if (!tryLoad(r, bad).empty())
                ++errors;
        }
    }
    EXPECT_GT(errors, 0);
}

TEST_F(Template, ReportFormProperty)
{
    TfrReport report;
    buildRichReport(report);
    TfrStream body;
    report.SaveToStream(body);

    report.StoreInDFM = false;
    TfrStream off;
    report.WriteBinaryData(off);
    EXPECT_EQ(hex(off.ToString()), hex(Bytes().i32(23).s));
    TfrReport keeps;
    keeps.Pages.Add();
    keeps.StoreInDFM = false;
    TfrStream offIn(off.ToString());
    keeps.ReadBinaryData(offIn);
    EXPECT_EQ(keeps.Pages.Count(), 1u);

    report.StoreInDFM = true;
    TfrStream on;
    report.WriteBinaryData(on);
    EXPECT_EQ(hex(on.ToString()), hex(Bytes().i32(23).i32(static_cast<std::int64_t>(body.Size())).raw(body.ToString()).s));
    TfrReport back;
    back.StoreInDFM = true;
    TfrStream onIn(on.ToString());
    back.ReadBinaryData(onIn);
    EXPECT_EQ(back.Pages.Count(), 2u);

    TfrStream tooLong(Bytes().i32(23).i32(1000).raw("abc").s);
    EXPECT_THROW(back.ReadBinaryData(tooLong), zalb::Failure);
}

TEST_F(Template, ValuesLookupSortedAndUnsorted)
{
    TfrValues values;
    for (const char* n : {"zeta", "Alpha", "mid"}) {
        const std::size_t i = values.AddValue();
        values.Names(i) = n;
        values.Items(i).OtherKind = static_cast<std::int32_t>(i);
    }
    ASSERT_NE(values.FindVariable("ALPHA"), nullptr);
    EXPECT_EQ(values.FindVariable("ALPHA")->OtherKind, 1);
    values.SetSorted(true);
    EXPECT_EQ(values.Names(0), "Alpha");
    EXPECT_EQ(values.FindVariable("ZETA")->OtherKind, 0);
    EXPECT_EQ(values.FindVariable("none"), nullptr);
    TfrStream s;
    values.Items(0).DSet = std::string(256, 'd');
    EXPECT_THROW(values.WriteBinaryData(s), zalb::Failure);
}

TEST_F(Template, LoadRestoresTheCurrentState)
{
    TfrReport other;
    frCur().CurReport = &other;
    frCur().frVersion = 21;
    TfrReport r;
    ASSERT_EQ(tryLoad(r, header23().s), "");
    EXPECT_EQ(frCur().CurReport, &other);
    EXPECT_EQ(frCur().frVersion, 21);
}

} // namespace
