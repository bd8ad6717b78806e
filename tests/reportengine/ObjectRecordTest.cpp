#include "ByteBuilder.h"
#include "reportengine/FR_Class.h"
#include "reportengine/FR_Shape.h"

#include <QBuffer>
#include <limits>
#include <QImage>
#include <gtest/gtest.h>

using fixture::Bytes;
using fixture::hex;

namespace {

class ObjectRecords : public ::testing::Test {
protected:
    static void SetUpTestSuite() { frStartup(); }
    TfrStateScope scope{TfrStateScope::Start::Clean};
};

void fillCommon(TfrView& v)
{
    v.Name = "Obj1";
    v.SetBounds(10, 20, 30, 40);
    v.Flags = 0x8003;
    v.FrameTyp = 15;
    v.FrameWidth = 0.5f;
    v.FrameColor = 0xFF;
    v.FrameStyle = 1;
    v.FillColor = clNone;
    v.Format = 0x22C;
    v.FormatString = "fmt";
    v.Memo = {"Hola [X]"};
    v.Script = {"a := 1"};
    v.Visible = 0;
    v.ExpandedMemo = {"Hola 5"};
}

// Items 1..16 of the common record as the layout gives them.
Bytes common(TfrStreamMode mode)
{
    Bytes b;
    if (mode == smDesigning)
        b.str("Obj1");
    b.i32(10).i32(20).i32(30).i32(40).i16(0x8003).i16(15).i32(500).i32(0xFF).i16(1).i32(clNone);
    if (mode == smDesigning)
        b.i32(0x22C).str("fmt").memo({"Hola [X]"}).memo({"a := 1"}).i16(0);
    else
        b.memo({"Hola 5"});
    return b;
}

template <class T>
std::string save(T& v, TfrStreamMode mode)
{
    v.StreamMode = mode;
    TfrStream s;
    v.SaveToStream(s);
    return s.ToString();
}

template <class T>
std::unique_ptr<T> load(const std::string& bytes, TfrStreamMode mode, int version = 23)
{
    frCur().frVersion = static_cast<std::uint8_t>(version);
    auto v = std::make_unique<T>();
    v->StreamMode = mode;
    TfrStream s(bytes);
    v->LoadFromStream(s);
    EXPECT_TRUE(s.AtEnd()) << "record not consumed whole";
    return v;
}

void expectCommon(const TfrView& v, TfrStreamMode mode)
{
    EXPECT_EQ(v.Left, 10);
    EXPECT_EQ(v.Top, 20);
    EXPECT_EQ(v.Width, 30);
    EXPECT_EQ(v.Height, 40);
    EXPECT_EQ(v.Flags & 0x8001, 0x8001);
    EXPECT_EQ(v.FrameTyp, 15);
    EXPECT_FLOAT_EQ(v.FrameWidth, 0.5f);
    EXPECT_EQ(v.FrameColor, 0xFF);
    EXPECT_EQ(v.FrameStyle, 1);
    EXPECT_EQ(v.FillColor, clNone);
    if (mode == smDesigning) {
        EXPECT_EQ(v.Name, "Obj1");
        EXPECT_EQ(v.Format, 0x22C);
        EXPECT_EQ(v.FormatString, "fmt");
        EXPECT_EQ(v.Memo, TfrStrings{"Hola [X]"});
        EXPECT_EQ(v.Script, TfrStrings{"a := 1"});
        EXPECT_EQ(v.Visible, 0);
    } else {
        EXPECT_EQ(v.Memo, TfrStrings{"Hola 5"}) << "a printed record fills Memo with the printed text";
    }
}

const TfrStreamMode kModes[] = {smDesigning, smPrinting};

TEST_F(ObjectRecords, CommonRecordBlockIsThirtyBytes)
{
    TfrLineView v;
    fillCommon(v);
    const std::string b = save(v, smPrinting);
    // 30 bytes of items 2..10, FillColor, then the memo.
    EXPECT_EQ(b.size(), 30u + 4u + Bytes().memo({"Hola 5"}).size());
}

TEST_F(ObjectRecords, MemoRecordInBothModes)
{
    for (auto mode : kModes) {
        TfrMemoView m;
        fillCommon(m);
        m.Font.Name = "Times";
        m.Font.Size = 12;
        m.Font.Style.Bold = true;
        m.Font.Style.Underline = true;
        m.Font.Color = 0x123456;
        m.Font.Charset = 204;
        m.Adjust = 0x0A;
        m.Highlight = {1, 0x0000FF, 0x00FF00};
        m.HighlightCondition = "[A] > 1";
        Bytes want = common(mode);
        want.str("Times").i32(12).i16(6).i32(0x123456).i32(0x0A).i16(204);
        if (mode == smDesigning)
            want.i16(1).i32(0xFF).i32(0xFF00).str("[A] > 1");
        EXPECT_EQ(hex(save(m, mode)), hex(want.s)) << "mode " << int(mode);

        auto back = load<TfrMemoView>(want.s, mode);
        expectCommon(*back, mode);
        EXPECT_EQ(back->Font, m.Font);
        EXPECT_EQ(back->Adjust, 0x0A);
        if (mode == smDesigning) {
            EXPECT_EQ(back->Highlight, m.Highlight);
            EXPECT_EQ(back->HighlightCondition, "[A] > 1");
        }
    }
}

TEST_F(ObjectRecords, BandLineAndSubReportRecords)
{
    for (auto mode : kModes) {
        TfrBandView band;
        fillCommon(band);
        EXPECT_EQ(hex(save(band, mode)), hex(common(mode).s)) << "band, mode " << int(mode);
        expectCommon(*load<TfrBandView>(common(mode).s, mode), mode);

        TfrLineView line;
        fillCommon(line);
        EXPECT_EQ(hex(save(line, mode)), hex(common(mode).s)) << "line, mode " << int(mode);

        TfrSubReportView sub;
        fillCommon(sub);
        sub.SubPage = 3;
        Bytes want = common(mode);
        want.i32(3);
        EXPECT_EQ(hex(save(sub, mode)), hex(want.s)) << "sub-report, mode " << int(mode);
        EXPECT_EQ(load<TfrSubReportView>(want.s, mode)->SubPage, 3);
    }
}

TEST_F(ObjectRecords, ShapeRecord)
{
    for (auto mode : kModes) {
        TfrShapeView shape;
        fillCommon(shape);
        shape.ShapeKind = skTriangle;
        Bytes want = common(mode);
        want.u8(3);
        EXPECT_EQ(hex(save(shape, mode)), hex(want.s)) << "mode " << int(mode);
        EXPECT_EQ(load<TfrShapeView>(want.s, mode)->ShapeKind, skTriangle);
    }
}

TEST_F(ObjectRecords, PictureRecordEmptyIsKindAndEndPosition)
{
    TfrPictureView p;
    fillCommon(p);
    const std::string head = common(smDesigning).s;
    Bytes want = common(smDesigning);
    want.u8(0).i32(static_cast<std::int64_t>(head.size() + 5));
    EXPECT_EQ(hex(save(p, smDesigning)), hex(want.s));
    EXPECT_TRUE(load<TfrPictureView>(want.s, smDesigning)->Picture.Empty());
}

std::string jpegBytes()
{
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    return std::string(out.constData(), static_cast<std::size_t>(out.size()));
}

TEST_F(ObjectRecords, PictureRecordKeepsTheGraphicBytes)
{
    struct Case {
        const char* name;
        TfrPictureKind kind;
        std::string data;
        int width, height;
    };
    const Case cases[] = {
        {"bitmap", TfrPictureKind::Bitmap, fixture::bmp1x1(1, 2, 3), 1, 1},
        {"icon", TfrPictureKind::Icon, fixture::ico1x1(), 1, 1},
        {"jpeg", TfrPictureKind::Jpeg, jpegBytes(), 3, 2},
        {"metafile", TfrPictureKind::Metafile, std::string("\xD7\xCD\xC6\x9A metafile bytes", 20), 0, 0},
    };
    for (const auto& c : cases) {
        for (auto mode : kModes) {
            TfrPictureView p;
            fillCommon(p);
            p.Picture.LoadFromBytes(c.data);
            ASSERT_EQ(p.Picture.Kind(), c.kind) << c.name;
            const std::string head = common(mode).s;
            Bytes want = common(mode);
            want.u8(static_cast<int>(c.kind)).i32(static_cast<std::int64_t>(head.size() + 5 + c.data.size())).raw(c.data);
            EXPECT_EQ(hex(save(p, mode)), hex(want.s)) << c.name;
            auto back = load<TfrPictureView>(want.s, mode);
            EXPECT_EQ(back->Picture.Kind(), c.kind) << c.name;
            EXPECT_EQ(back->Picture.Data(), c.data) << c.name;
            EXPECT_EQ(back->Picture.Width(), c.width) << c.name;
            EXPECT_EQ(back->Picture.Height(), c.height) << c.name;
        }
    }
}

TEST_F(ObjectRecords, PictureReaderMovesToTheStoredEnd)
{
    // Kind 7 is no graphic: the picture stays empty and its bytes are skipped.
    const std::string head = common(smPrinting).s;
    Bytes b = common(smPrinting);
    b.u8(7).i32(static_cast<std::int64_t>(head.size() + 5 + 3)).raw("xyz");
    EXPECT_TRUE(load<TfrPictureView>(b.s, smPrinting)->Picture.Empty());
}

TEST_F(ObjectRecords, PictureFaultsAreErrors)
{
    const std::string head = common(smPrinting).s;
    struct Case {
        const char* name;
        std::string record;
    };
    const Case cases[] = {
        {"end before the data", Bytes(common(smPrinting)).u8(1).i32(static_cast<std::int64_t>(head.size())).s},
        {"end past the stream", Bytes(common(smPrinting)).u8(1).i32(1 << 30).s},
        {"negative end", Bytes(common(smPrinting)).u8(0).i32(-1).s},
        {"bitmap that does not decode",
         Bytes(common(smPrinting)).u8(1).i32(static_cast<std::int64_t>(head.size() + 9)).raw("BMxx").s},
        {"empty jpeg", Bytes(common(smPrinting)).u8(4).i32(static_cast<std::int64_t>(head.size() + 5)).s},
    };
    for (const auto& c : cases) {
        frCur().frVersion = 23;
        TfrPictureView p;
        p.StreamMode = smPrinting;
        TfrStream s(c.record);
        EXPECT_THROW(p.LoadFromStream(s), zalb::Failure) << c.name;
    }
}

TEST_F(ObjectRecords, OldVersionMemoRecords)
{
    // Version 22: no name, old strings and memos, no script and visible flag,
    // stored charset replaced by the default one.
    Bytes b;
    b.i32(1).i32(2).i32(3).i32(4).i16(1).i16(0).i32(2).i32(0).i16(0).i32(0xFFFFFF);
    b.i32(0x22E).str22("#,##0").memo22({"line one", "dos"});
    b.str22("Courier").i32(9).i16(1).i32(0).i32(0).i16(204);
    b.i16(2).i32(0).i32(0xFFFFFF).str22("");
    for (int version : {21, 22}) {
        auto m = load<TfrMemoView>(b.s, smDesigning, version);
        EXPECT_EQ(m->Name, "Memo1") << version;
        EXPECT_EQ(m->FormatString, "#,##0") << version;
        EXPECT_EQ(m->Memo, (TfrStrings{"line one", "dos"})) << version;
        EXPECT_TRUE(m->Script.empty()) << version;
        EXPECT_EQ(m->Visible, -1) << version;
        EXPECT_EQ(m->Font.Name, "Courier") << version;
        EXPECT_TRUE(m->Font.Style.Italic) << version;
        EXPECT_EQ(m->Font.Charset, 0) << version;
        EXPECT_FLOAT_EQ(m->FrameWidth, 2.0f) << version;
        EXPECT_EQ(m->Flags, version == 21 ? 3 : 1) << "word wrap switched on for version 21 only";
    }
}

TEST_F(ObjectRecords, OldVersionRecordsOfTheOtherKinds)
{
    // The common record of versions 21 and 22: no name, old forms, no script or visible flag.
    const auto oldCommon = [] {
        Bytes b;
        b.i32(10).i32(20).i32(30).i32(40).i16(0x8003).i16(15).i32(500).i32(0xFF).i16(1).i32(clNone);
        return b.i32(0x22C).str22("fmt").memo22({"Hola [X]"});
    };
    const std::string bmp = fixture::bmp1x1(4, 5, 6);
    const std::size_t head = oldCommon().size();
    for (int version : {21, 22}) {
        const auto check = [&](const TfrView& v, const char* kind) {
            EXPECT_EQ(v.Name, std::string(v.BaseName) + "1") << kind << " " << version;
            EXPECT_EQ(v.Left, 10) << kind;
            EXPECT_FLOAT_EQ(v.FrameWidth, 0.5f) << kind;
            EXPECT_EQ(v.FormatString, "fmt") << kind;
            EXPECT_EQ(v.Memo, TfrStrings{"Hola [X]"}) << kind;
            EXPECT_TRUE(v.Script.empty()) << kind;
            EXPECT_EQ(v.Visible, -1) << kind;
        };
        check(*load<TfrBandView>(oldCommon().s, smDesigning, version), "band");
        check(*load<TfrLineView>(oldCommon().s, smDesigning, version), "line");
        auto sub = load<TfrSubReportView>(Bytes(oldCommon()).i32(2).s, smDesigning, version);
        check(*sub, "sub-report");
        EXPECT_EQ(sub->SubPage, 2);
        auto shape = load<TfrShapeView>(Bytes(oldCommon()).u8(1).s, smDesigning, version);
        check(*shape, "shape");
        EXPECT_EQ(shape->ShapeKind, skRoundRectangle);
        auto pic = load<TfrPictureView>(
            Bytes(oldCommon()).u8(1).i32(static_cast<std::int64_t>(head + 5 + bmp.size())).raw(bmp).s, smDesigning,
            version);
        check(*pic, "picture");
        EXPECT_EQ(pic->Picture.Data(), bmp);
    }
}

TEST_F(ObjectRecords, FactoryCodesAndIds)
{
    const std::int32_t first = frEngine().NextObjectId;
    auto a = frCreateObject(gtMemo, "ignored");
    auto b = frCreateObject(gtLine, {});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->ObjectId, first);
    EXPECT_EQ(b->ObjectId, first + 1);
    EXPECT_STREQ(a->ClassName(), "TfrMemoView");
    EXPECT_EQ(b->ObjectType, gtLine);
    for (int code : {5, 6, 7, 8, 9, 11, 200, 255})
        EXPECT_EQ(frCreateObject(static_cast<std::uint8_t>(code), "TfrShapeView"), nullptr) << code;
    EXPECT_EQ(frEngine().NextObjectId, first + 2) << "codes without class do not advance the ids";

    auto shape = frCreateObject(gtAddIn, "TfrShapeView");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->ObjectType, gtAddIn);
    EXPECT_NE(dynamic_cast<TfrShapeView*>(shape.get()), nullptr);
    try {
        frCreateObject(gtAddIn, "tfrshapeview");
        FAIL() << "a lower-case class name must not match";
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(std::string(e.what()), "Не найден класс tfrshapeview");
    }
}

TEST_F(ObjectRecords, DefaultsOfEveryKind)
{
    TfrMemoView memo;
    EXPECT_EQ(memo.Flags, 3);
    EXPECT_EQ(memo.BaseName, "Memo");
    EXPECT_EQ(memo.Font.Name, "Arial");
    EXPECT_EQ(memo.Font.Size, 10);
    EXPECT_EQ(memo.LineSpacing, 2);
    EXPECT_EQ(memo.Highlight, (TfrHighlight{2, 0, 0xFFFFFF}));
    EXPECT_EQ(memo.Visible, -1);
    EXPECT_FLOAT_EQ(memo.FrameWidth, 1.0f);
    EXPECT_EQ(memo.FillColor, clNone);
    EXPECT_EQ(memo.Format, 0x200 + '.');
    TfrPictureView pic;
    EXPECT_EQ(pic.Flags, 5);
    EXPECT_EQ(pic.ObjectType, gtPicture);
    TfrBandView band;
    EXPECT_EQ(band.Flags, 0x30);
    EXPECT_EQ(band.Format, 0);
    band.SetBandType(0x85);
    EXPECT_EQ(band.GetBandType(), btMasterData);
    TfrLineView line;
    EXPECT_EQ(line.FrameTyp, frbLeft);
    TfrSubReportView sub;
    EXPECT_EQ(sub.BaseName, "SubReport");
    TfrShapeView shape;
    EXPECT_EQ(shape.ObjectType, gtAddIn);
    EXPECT_EQ(shape.BaseName, "Shape");
}

TEST_F(ObjectRecords, AssignCopiesTheCommonAndOwnProperties)
{
    TfrMemoView src;
    fillCommon(src);
    src.Font.Size = 14;
    src.ScaleX = 3;
    src.BaseName = "Other";
    TfrMemoView dst;
    dst.Assign(src);
    EXPECT_EQ(dst.Name, "Obj1");
    EXPECT_EQ(dst.Memo, src.Memo);
    EXPECT_EQ(dst.Script, src.Script);
    EXPECT_EQ(dst.Font.Size, 14);
    EXPECT_TRUE(dst.ExpandedMemo.empty());
    EXPECT_EQ(dst.ScaleX, 1.0);
    EXPECT_EQ(dst.BaseName, "Memo");

    TfrShapeView s1, s2;
    s1.ShapeKind = skEllipse;
    s2.Assign(s1);
    EXPECT_EQ(s2.ShapeKind, skEllipse);
}

TEST_F(ObjectRecords, CalcGapsScalesAndRestores)
{
    frCur().DocMode = dmPrinting;
    TfrMemoView m;
    m.SetBounds(5, 7, 20, 10);
    m.FrameWidth = 1;
    m.ScaleX = m.ScaleY = 2;
    m.OffsetX = 10;
    m.CalcGaps();
    EXPECT_EQ(m.Left, 20);
    EXPECT_EQ(m.Width, 40);
    EXPECT_EQ(m.Top, 14);
    EXPECT_EQ(m.GapX, 3);
    EXPECT_EQ(m.GapY, 1);
    EXPECT_FLOAT_EQ(m.FrameWidth, 2.0f);
    EXPECT_EQ(m.DeviceRect, (TfrRect{20, 14, 61, 35}));
    m.RestoreCoord();
    EXPECT_EQ(m.Left, 5);
    EXPECT_EQ(m.Width, 20);
    EXPECT_FLOAT_EQ(m.FrameWidth, 1.0f);

    // A closed frame of width 3 at scale 1: sides move in by round(1) and round(1.5) = 2.
    frCur().DocMode = dmDesigning;
    TfrMemoView f;
    f.SetBounds(0, 0, 100, 50);
    f.FrameTyp = 15;
    f.FrameWidth = 3;
    f.ScaleX = 5;
    f.CalcGaps();
    EXPECT_EQ(f.ScaleX, 1.0) << "designing draws at scale 1";
    EXPECT_EQ(f.DeviceRect, (TfrRect{1, 1, 99, 49}));
    EXPECT_EQ(f.GapX, 4);
    EXPECT_EQ(f.GapY, 2);
}

TEST_F(ObjectRecords, HostileBoundsSaturateInsteadOfOverflowing)
{
    // Bounds straight from a template: the scaled edges lie beyond 32 bits.
    frCur().DocMode = dmPrinting;
    TfrMemoView m;
    m.SetBounds(0x7FFFFFF0, -0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFF0);
    m.FrameTyp = 15;
    m.ScaleX = m.ScaleY = 3;
    m.OffsetX = 0x7FFFFFF0;
    m.CalcGaps();
    EXPECT_EQ(m.Left, 0x7FFFFFFF);
    EXPECT_EQ(m.Top, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(m.DeviceRect.Right, 0x7FFFFFFF - 2 + 1) << "the saturated edge, in by round(1.5) and exclusive";
    m.RestoreCoord();
    EXPECT_EQ(m.Left, 0x7FFFFFF0);

    TfrPictureView p;
    p.Flags = 2;
    const TfrRect r = p.PictureRect({std::numeric_limits<std::int32_t>::min(), 0, 0x7FFFFFFF, 10}, 10, 10);
    EXPECT_EQ(r, (TfrRect{-6, 0, 4, 10}));
}

TEST_F(ObjectRecords, PictureAndLineGeometry)
{
    TfrPictureView p;
    p.SetBounds(0, 0, 108, 108);
    const TfrRect dr{0, 0, 108, 108};
    p.Flags = 1 | 4; // stretch, keep aspect
    EXPECT_EQ(p.PictureRect(dr, 200, 100), (TfrRect{0, 0, 108, 54}));
    p.Flags = 1 | 2 | 4; // and centre
    EXPECT_EQ(p.PictureRect(dr, 200, 100), (TfrRect{0, 27, 108, 81}));
    p.Flags = 2; // no stretch, centre
    EXPECT_EQ(p.PictureRect(dr, 20, 10), (TfrRect{44, 49, 64, 59}));
    p.Flags = 0;
    EXPECT_EQ(p.PictureRect(dr, 20, 10), (TfrRect{0, 0, 20, 10}));

    struct Case {
        int w, h;
        int wantW, wantH;
        std::uint16_t frame;
    };
    for (const Case& c : {Case{100, 0, 100, 0, frbTop}, Case{0, 50, 0, 50, frbLeft}, Case{30, 30, 0, 30, frbLeft}}) {
        TfrLineView l;
        l.SetBounds(0, 0, c.w, c.h);
        l.Orient();
        EXPECT_EQ(l.Width, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(l.Height, c.wantH) << c.w << "x" << c.h;
        EXPECT_EQ(l.FrameTyp, c.frame) << c.w << "x" << c.h;
    }
    TfrShapeView s;
    s.SetBounds(0, 0, 100, 40);
    EXPECT_EQ(s.CornerSize(), 10);
}

TEST_F(ObjectRecords, UniqueNamesSkipTakenOnes)
{
    TfrReport report;
    frCur().CurReport = &report;
    TfrPage& page = report.Pages.Add();
    for (const char* n : {"Memo1", "memo2"}) {
        page.Objects.push_back(std::make_unique<TfrMemoView>());
        page.Objects.back()->Name = n;
    }
    TfrMemoView m;
    m.CreateUniqueName();
    EXPECT_EQ(m.Name, "Memo3");
}

} // namespace
