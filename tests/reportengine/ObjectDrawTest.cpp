// Pixels of report objects drawn on a canvas: frames and fills, styled and
// double frames, lines, pictures and shapes.
#include "reportengine/FR_Shape.h"
#include "tests/reportengine/DrawTestSupport.h"

#include <QBuffer>
#include <QDir>

#include <gtest/gtest.h>

using namespace drawtest;

namespace {

constexpr std::uint32_t kBlack = 0x000000, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

class ObjectDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ensureGui();
        frStartup();
    }
    void SetUp() override { frCur().DocMode = dmPrinting; }
    TfrStateScope scope{TfrStateScope::Start::Clean};

    static QImage draw(TfrView& view, int w = 120, int h = 120)
    {
        QImage image = whiteImage(w, h);
        {
            TfrCanvas canvas(image);
            view.Draw(canvas);
        }
        return image;
    }
};

// A memo without text: background and frame only.
std::unique_ptr<TfrMemoView> box(int l, int t, int w, int h)
{
    auto m = std::make_unique<TfrMemoView>();
    m->SetBounds(l, t, w, h);
    return m;
}

std::string bmpOf(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

TEST_F(ObjectDraw, ClosedFrameOutlinesAndFills)
{
    auto m = box(10, 10, 50, 30);
    m->FrameTyp = 0xF;
    m->FillColor = kRed;
    const QImage image = draw(*m);
    EXPECT_EQ(boxOf(image, kBlack), (TfrRect{10, 10, 61, 41})) << "outline on the outer edge, both ends";
    EXPECT_EQ(boxOf(image, kRed), (TfrRect{11, 11, 60, 40})) << "fill inside, right and bottom edge left out";
    EXPECT_EQ(m->Left, 10) << "coordinates restored";
    EXPECT_EQ(m->Width, 50);
}

TEST_F(ObjectDraw, ClosedFrameAtScaleTwo)
{
    auto m = box(10, 10, 50, 30);
    m->FrameTyp = 0xF;
    m->FillColor = kRed;
    m->ScaleX = m->ScaleY = 2;
    const QImage image = draw(*m, 200, 120);
    // The scaled outer edge is (20, 20)-(120, 80); a two-pixel pen is centred on it.
    const TfrRect outline = boxOf(image, kBlack);
    EXPECT_NEAR(outline.Left, 20, 1);
    EXPECT_NEAR(outline.Top, 20, 1);
    EXPECT_NEAR(outline.Right, 122, 1);
    EXPECT_NEAR(outline.Bottom, 82, 1);
    EXPECT_EQ(colourAt(image, 70, 50), kRed);
    EXPECT_EQ(colourAt(image, 20, 50), kBlack);
    EXPECT_EQ(colourAt(image, 21, 50), kBlack) << "two pixels wide";
}

TEST_F(ObjectDraw, NothingWithoutFillAndFrameWhilePrintingWhiteWhileDesigning)
{
    auto m = box(10, 10, 50, 30);
    EXPECT_EQ(inkCount(draw(*m)), 0);

    frCur().DocMode = dmDesigning;
    QImage grey(120, 120, QImage::Format_RGB32);
    grey.fill(QColor(0x80, 0x80, 0x80));
    {
        TfrCanvas canvas(grey);
        m->Draw(canvas);
    }
    EXPECT_EQ(colourAt(grey, 30, 25), 0xFFFFFFu) << "white background in the designer";
    EXPECT_EQ(colourAt(grey, 10, 10), kBlack) << "corner tick";
    EXPECT_EQ(colourAt(grey, 13, 10), kBlack) << "tick runs 4 pixels along the top";
    EXPECT_EQ(colourAt(grey, 14, 10), 0xFFFFFFu);
}

TEST_F(ObjectDraw, SidesOneByOne)
{
    struct Row {
        std::uint16_t sides;
        int x, y;       // a pixel on the drawn side
        int offX, offY; // a pixel on an undrawn side
    };
    const Row rows[] = {
        {frbRight, 60, 20, 10, 20},
        {frbLeft, 10, 20, 60, 20},
        {frbBottom, 30, 40, 30, 10},
        {frbTop, 30, 10, 30, 40},
    };
    for (const Row& r : rows) {
        auto m = box(10, 10, 50, 30);
        m->FrameTyp = r.sides;
        const QImage image = draw(*m);
        EXPECT_EQ(colourAt(image, r.x, r.y), kBlack) << "sides " << r.sides;
        EXPECT_EQ(colourAt(image, r.offX, r.offY), 0xFFFFFFu) << "sides " << r.sides;
    }
}

TEST_F(ObjectDraw, StyledFrameIsParallelHairlines)
{
    auto m = box(10, 10, 80, 60);
    m->FrameTyp = 0xF;
    m->FrameStyle = 1; // dash
    m->FrameWidth = 3;
    const QImage image = draw(*m);
    // The right side at x = 90 as three hairlines at 89, 90, 91.
    for (int x : {89, 90, 91}) {
        int inkedRows = 0;
        for (int y = 10; y < 70; ++y)
            inkedRows += inked(image, x, y) ? 1 : 0;
        EXPECT_GT(inkedRows, 20) << "hairline at x " << x;
        EXPECT_LT(inkedRows, 60) << "dashed, with gaps, at x " << x;
    }
    EXPECT_FALSE(inked(image, 92, 30));
    EXPECT_FALSE(inked(image, 88, 30));
}

TEST_F(ObjectDraw, DoubleFrameHasTwoLinesAndTheFillBetween)
{
    auto m = box(20, 20, 60, 60);
    m->FrameTyp = frbLeft;
    m->FrameStyle = 5;
    m->FrameWidth = 1;
    m->FillColor = kGreen;
    const QImage image = draw(*m);
    EXPECT_EQ(colourAt(image, 19, 40), kBlack) << "line shifted by -1";
    EXPECT_EQ(colourAt(image, 20, 40), kGreen) << "centre line in the fill colour";
    EXPECT_EQ(colourAt(image, 21, 40), kBlack) << "line shifted by +1";
}

TEST_F(ObjectDraw, LinesFollowTheirLongerSide)
{
    struct Row {
        int w, h;
        TfrRect ink;
    };
    const Row rows[] = {
        {100, 0, {10, 10, 110, 11}}, // along its top, the end point left out
        {0, 50, {10, 10, 11, 60}},   // along its left side
        {30, 30, {10, 10, 11, 40}},  // equal sides: vertical
        {40, 3, {10, 10, 50, 11}},
    };
    for (const Row& r : rows) {
        TfrLineView line;
        line.SetBounds(10, 10, r.w, r.h);
        const QImage image = draw(line, 130, 130);
        EXPECT_EQ(boxOf(image, kBlack), r.ink) << r.w << " x " << r.h;
    }
}

TEST_F(ObjectDraw, PicturesOf108By108)
{
    struct Row {
        std::uint16_t flags;
        int pw, ph;
        TfrRect ink;
    };
    const Row rows[] = {
        {1 | 4, 200, 100, {10, 10, 119, 64}},   // stretched in proportion: full width, top half
        {1 | 2 | 4, 200, 100, {10, 37, 119, 91}}, // and centred: down by half the rest
        {1, 200, 100, {10, 10, 119, 119}},       // stretched to the whole object
        {0, 20, 10, {10, 10, 30, 20}},          // own size at the top-left corner
        {2, 20, 10, {54, 59, 74, 69}},          // own size, centred
    };
    for (const Row& r : rows) {
        TfrPictureView p;
        p.SetBounds(10, 10, 108, 108);
        p.Flags = r.flags;
        p.Picture.LoadFromData(TfrPictureKind::Bitmap, bmpOf(r.pw, r.ph, qRgb(0, 0, 255)));
        const QImage image = draw(p, 140, 140);
        EXPECT_EQ(boxOf(image, kBlue), r.ink) << "flags " << r.flags << " picture " << r.pw << " x " << r.ph;
    }
}

TEST_F(ObjectDraw, MetafilePicturesAreKeptButNotDrawn)
{
    TfrPictureView p;
    p.SetBounds(10, 10, 108, 108);
    p.Picture.LoadFromData(TfrPictureKind::Metafile, std::string("\xD7\xCD\xC6\x9A", 4) + std::string(40, '\0'));
    p.FrameTyp = 0xF;
    const QImage image = draw(p, 140, 140);
    EXPECT_EQ(boxOf(image, kBlack), (TfrRect{10, 10, 119, 119})) << "the frame only";
    EXPECT_EQ(p.Picture.Kind(), TfrPictureKind::Metafile);
    EXPECT_EQ(p.Picture.Data().size(), 44u);
}

TEST_F(ObjectDraw, Shapes)
{
    auto shape = [](std::uint8_t kind) {
        auto s = std::make_unique<TfrShapeView>();
        s->SetBounds(10, 10, 100, 40);
        s->ShapeKind = kind;
        s->FillColor = kRed;
        s->FrameTyp = 0xF;
        return s;
    };
    {
        auto s = shape(skRectangle);
        const QImage image = draw(*s);
        EXPECT_EQ(boxOf(image, kBlack), (TfrRect{10, 10, 111, 51}));
        EXPECT_EQ(boxOf(image, kRed), (TfrRect{11, 11, 110, 50}));
        EXPECT_EQ(s->FrameTyp, 0) << "a shape never draws a frame";
    }
    {
        auto s = shape(skRoundRectangle);
        const QImage image = draw(*s);
        EXPECT_FALSE(inked(image, 10, 10)) << "rounded corner";
        EXPECT_EQ(colourAt(image, 10, 30), kBlack);
        EXPECT_EQ(colourAt(image, 60, 30), kRed);
    }
    {
        auto s = shape(skEllipse);
        const QImage image = draw(*s);
        EXPECT_FALSE(inked(image, 12, 12));
        EXPECT_EQ(colourAt(image, 60, 30), kRed);
        EXPECT_EQ(colourAt(image, 10, 30), kBlack);
        EXPECT_EQ(colourAt(image, 60, 10), kBlack);
    }
    {
        auto s = shape(skTriangle);
        const QImage image = draw(*s);
        EXPECT_TRUE(inked(image, 60, 11)) << "apex at the middle of the top edge";
        EXPECT_FALSE(inked(image, 20, 12));
        EXPECT_FALSE(inked(image, 100, 12));
        EXPECT_EQ(colourAt(image, 60, 45), kRed);
        EXPECT_EQ(colourAt(image, 11, 50), kBlack) << "base along the bottom";
    }
    {
        auto s = shape(skEllipse);
        s->FillColor = clNone;
        const QImage image = draw(*s);
        EXPECT_FALSE(inked(image, 60, 30)) << "no fill colour: unfilled";
    }
}

TEST_F(ObjectDraw, SubReportAndBandLooks)
{
    frCur().DocMode = dmDesigning;
    TfrSubReportView sub;
    sub.SetBounds(10, 10, 60, 30);
    QImage grey(120, 120, QImage::Format_RGB32);
    grey.fill(QColor(0x80, 0x80, 0x80));
    {
        TfrCanvas canvas(grey);
        sub.Draw(canvas);
    }
    EXPECT_EQ(boxOf(grey, kBlack).Left, 10);
    EXPECT_EQ(colourAt(grey, 50, 35), 0xFFFFFFu);
    EXPECT_GT(inkCount(grey), 0);

    // Without a designer a band object draws nothing.
    TfrBandView band;
    band.SetBounds(0, 10, 100, 30);
    EXPECT_EQ(inkCount(draw(band)), 0);
}

TEST_F(ObjectDraw, InvisibleObjectRunsItsEntryButWritesNothing)
{
    TfrReport report;
    frCur().CurReport = &report;
    int entered = 0;
    report.OnEnterRect = [&](TfrStrings&, TfrView*) { ++entered; };
    TfrLineView line;
    line.Visible = 0;
    TfrStream stream;
    line.Print(stream);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(stream.Size(), 0u);
    line.Visible = -1;
    line.Print(stream);
    EXPECT_EQ(stream.Bytes().front(), gtLine);
}

TEST_F(ObjectDraw, ClipRegions)
{
    TfrMemoView m;
    m.SetBounds(10, 10, 50, 30);
    m.FrameTyp = 0xF;
    m.FrameWidth = 2;
    // g = round(1) = 1 outward on the left and top; h = round(0.5) = 0 (ties to even).
    EXPECT_EQ(m.GetClipRgn(rtNormal), (TfrRegion{{9, 9, 61, 41}}));
    EXPECT_EQ(m.GetClipRgn(rtExtended), (TfrRegion{{-1, -1, 71, 51}}));
    TfrLineView l;
    l.SetBounds(10, 10, 0, 50);
    l.FrameWidth = 4;
    EXPECT_EQ(l.GetClipRgn(rtNormal), (TfrRegion{{8, 10, 13, 61}}));
}

} // namespace

namespace {

TEST_F(ObjectDraw, StyledFrameGapsShowTheFillColour)
{
    for (const std::int32_t fill : {static_cast<std::int32_t>(kGreen), clNone}) {
        auto m = box(10, 10, 80, 60);
        m->FrameTyp = frbRight;
        m->FrameStyle = 1;
        m->FrameWidth = 1;
        m->FillColor = fill;
        const QImage image = draw(*m);
        int black = 0, green = 0, white = 0;
        for (int y = 10; y < 70; ++y) {
            const std::uint32_t c = colourAt(image, 90, y);
            black += c == kBlack;
            green += c == kGreen;
            white += c == 0xFFFFFF;
        }
        EXPECT_GT(black, 20) << "fill " << fill;
        if (fill == static_cast<std::int32_t>(kGreen))
            EXPECT_EQ(black + green, 60) << "gaps in the fill colour";
        else
            EXPECT_EQ(black + white, 60) << "no fill: the gaps stay as they were";
    }
}

} // namespace

namespace {

class PageDesigner : public TfrReportDesigner {
public:
    void RegisterObject(std::shared_ptr<const QImage>, const std::string&, int) override {}
    void RegisterTool(const std::string&, std::shared_ptr<const QImage>, std::function<void()>) override {}
    void BeforeChange() override {}
    void AfterChange() override {}
    void RedrawPage() override {}
    std::int32_t PageWidth() const override { return 200; }
    std::int32_t PageHeight() const override { return 100; }
};

TEST_F(ObjectDraw, BandLookWithADesigner)
{
    frCur().DocMode = dmDesigning;
    PageDesigner designer;
    frEngine().frDesigner = &designer;
    struct Row {
        std::uint8_t type;
        bool titles;
        TfrRect tab; // the title tab in clBtnFace, none without titles
    };
    const Row rows[] = {
        {btMasterData, true, {30, 22, 130, 40}},
        {btCrossData, true, {12, 40, 30, 140}},
        {btMasterData, false, {}},
    };
    for (const Row& r : rows) {
        frEngine().ShowBandTitles = r.titles;
        TfrBandView band;
        band.SetBandType(r.type);
        band.SetBounds(30, 40, 50, 30);
        QImage image = whiteImage(260, 160);
        {
            TfrCanvas c(image);
            band.Draw(c);
        }
        QDir().mkpath("golden-drawn");
        image.save(QString("golden-drawn/band-look-%1-%2.png").arg(r.type).arg(r.titles ? "titles" : "plain"));
        const bool cross = r.type == btCrossData;
        EXPECT_EQ(band.Width, cross ? 50 : 200) << "a horizontal band spans the page's width";
        EXPECT_EQ(band.Height, cross ? 100 : 30);
        EXPECT_EQ(colourAt(image, cross ? 41 : 181, 60), 0xC0C0C0u) << "halftone brush: silver where x + y is odd";
        EXPECT_EQ(colourAt(image, cross ? 42 : 182, 60), 0xFFFFFFu);
        if (r.titles) {
            const int x = (r.tab.Left + r.tab.Right) / 2 - (cross ? 0 : 30), y = r.tab.Top + 1;
            EXPECT_EQ(colourAt(image, cross ? r.tab.Left + 3 : x, cross ? r.tab.Top + 5 : y), 0xC8D0D4u)
                << "title tab in the button face colour";
        }
    }
    frEngine().ShowBandTitles = true;
    frEngine().frDesigner = nullptr;
}

} // namespace
