#include "tests/reportengine/DrawTestSupport.h"

#include <QFontInfo>
#include <QPainter>

#include <gtest/gtest.h>

using namespace drawtest;

namespace {

class CanvasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureGui(); }
};

TEST_F(CanvasTest, ArialResolvesToLiberationSans)
{
    TfrCanvasFont f;
    f.Name = "Arial";
    EXPECT_EQ(QFontInfo(frQtFont(f)).family().toStdString(), "Liberation Sans");
    f.Name = "Times New Roman";
    EXPECT_EQ(QFontInfo(frQtFont(f)).family().toStdString(), "Liberation Serif");
}

TEST_F(CanvasTest, LinesLeaveOutTheirLastPixel)
{
    struct Row {
        int x1, y1, x2, y2;
        int lastX, lastY;   // last pixel drawn
        int missX, missY;   // the end point, not drawn
    };
    const Row rows[] = {
        {2, 5, 12, 5, 11, 5, 12, 5},
        {12, 5, 2, 5, 3, 5, 2, 5},
        {5, 2, 5, 12, 5, 11, 5, 12},
        {2, 2, 12, 12, 11, 11, 12, 12},
    };
    for (const Row& r : rows) {
        QImage image = whiteImage(16, 16);
        {
            TfrCanvas c(image);
            c.Line(r.x1, r.y1, r.x2, r.y2);
        }
        const std::string row = std::to_string(r.x1) + "," + std::to_string(r.y1) + " -> " + std::to_string(r.x2) +
                                "," + std::to_string(r.y2);
        EXPECT_TRUE(inked(image, r.x1, r.y1)) << row;
        EXPECT_TRUE(inked(image, r.lastX, r.lastY)) << row;
        EXPECT_FALSE(inked(image, r.missX, r.missY)) << row;
        EXPECT_EQ(inkCount(image), 10) << row;
    }
}

TEST_F(CanvasTest, FillsLeaveOutRightAndBottomEdges)
{
    QImage image = whiteImage(20, 20);
    {
        TfrCanvas c(image);
        c.Brush.Color = 0x0000FF;
        c.FillRect({2, 3, 10, 8});
    }
    EXPECT_EQ(boxOf(image, 0x0000FF), (TfrRect{2, 3, 10, 8}));
    EXPECT_EQ(inkCount(image), 8 * 5);
}

TEST_F(CanvasTest, RectangleOutlinesItsPixelsAndFillsInside)
{
    QImage image = whiteImage(20, 20);
    {
        TfrCanvas c(image);
        c.Pen.Color = 0x000000;
        c.Brush.Color = 0x00FF00;
        c.Rectangle(2, 2, 12, 10);
    }
    EXPECT_EQ(boxOf(image, 0x000000), (TfrRect{2, 2, 12, 10}));
    EXPECT_EQ(boxOf(image, 0x00FF00), (TfrRect{3, 3, 11, 9}));
}

TEST_F(CanvasTest, NoneAndClearPaintNothing)
{
    QImage image = whiteImage(20, 20);
    {
        TfrCanvas c(image);
        c.Pen.Color = clNone;
        c.Brush.Color = clNone;
        c.Rectangle(2, 2, 12, 10);
        c.FillRect({0, 0, 20, 20});
        c.Line(0, 0, 19, 19);
        c.Font.Color = clNone;
        c.TextOut(0, 0, "Hoja");
        c.Pen.Color = 0;
        c.Pen.Style = psClear;
        c.Line(0, 0, 19, 19);
        c.Brush = TfrBrush{0, bsClear, {}};
        c.FillRect({0, 0, 20, 20});
    }
    EXPECT_EQ(inkCount(image), 0);
}

TEST_F(CanvasTest, SystemColoursComeFromTheFixedTable)
{
    EXPECT_EQ(frQtColor(static_cast<std::int32_t>(0x8000000F)).rgb() & 0xFFFFFF, 0xD4D0C8u); // clBtnFace
    EXPECT_EQ(frQtColor(static_cast<std::int32_t>(0x80000005)).rgb() & 0xFFFFFF, 0xFFFFFFu); // clWindow
    EXPECT_EQ(frQtColor(0x0000FF).rgb() & 0xFFFFFF, 0xFF0000u);                          // clRed is 0x00BBGGRR
}

TEST_F(CanvasTest, FontsMeasureAtTheirPixelHeightOnEveryDevice)
{
    EXPECT_EQ(frFontPixels(10, 96), 13);
    EXPECT_EQ(frFontPixels(8, 96), 11);
    EXPECT_EQ(frFontPixels(9, 96), 12);
    TfrCanvas& temp = frTempCanvas();
    EXPECT_EQ(temp.PixelsPerInchX(), 96);
    temp.Font = TfrCanvasFont{};
    const int onTemp = temp.TextWidth("Presión arterial media");
    QImage big = whiteImage(10, 10);
    big.setDotsPerMeterX(11811); // 300 per inch
    big.setDotsPerMeterY(11811);
    TfrCanvas c(big);
    c.Font = TfrCanvasFont{};
    EXPECT_EQ(c.TextWidth("Presión arterial media"), onTemp);
    EXPECT_GT(onTemp, 100);
}

TEST_F(CanvasTest, TextExtentPlacesCharactersToFillIt)
{
    QImage a = whiteImage(300, 30), b = whiteImage(300, 30);
    {
        TfrCanvas c(a);
        c.Font = TfrCanvasFont{};
        const int w = c.TextWidth("ABCDEFGH");
        c.TextOutExtent(nullptr, 10, 5, "ABCDEFGH", w + 80);
    }
    {
        TfrCanvas c(b);
        c.Font = TfrCanvasFont{};
        c.TextOut(10, 5, "ABCDEFGH");
    }
    const TfrRect wide = boxOf(a, 0), natural = boxOf(b, 0);
    const int wideInk = [&] { int r = 0; for (int x = 0; x < 300; ++x) for (int y = 0; y < 30; ++y) if (inked(a, x, y)) r = std::max(r, x); return r; }();
    const int naturalInk = [&] { int r = 0; for (int x = 0; x < 300; ++x) for (int y = 0; y < 30; ++y) if (inked(b, x, y)) r = std::max(r, x); return r; }();
    (void)wide;
    (void)natural;
    EXPECT_NEAR(wideInk - naturalInk, 80, 3);
}

TEST_F(CanvasTest, MetafileReplaysStretchedAndEnumeratesItsTexts)
{
    TfrMetafile meta(100, 50);
    {
        TfrCanvas c(meta);
        c.Brush.Color = 0x0000FF;
        c.FillRect({0, 0, 50, 25});
        c.Font = TfrCanvasFont{};
        c.TextOut(10, 30, "Hoja 1");
        c.TextOut(60, 5, "Resumen");
    }
    QImage image = whiteImage(200, 100);
    {
        TfrCanvas c(image);
        c.StretchDraw({0, 0, 200, 100}, meta);
    }
    EXPECT_EQ(boxOf(image, 0x0000FF), (TfrRect{0, 0, 100, 50}));
    const auto texts = meta.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, "Hoja 1");
    EXPECT_EQ(texts[0].X, 10);
    EXPECT_EQ(texts[0].Y, 30);
    EXPECT_EQ(texts[1].Text, "Resumen");
    EXPECT_EQ(texts[1].X, 60);
    EXPECT_EQ(texts[1].Y, 5);
    // Every drawing call is numbered: the fill is call 0, the texts follow it.
    EXPECT_GE(texts[0].Index, 1);
    EXPECT_GT(texts[1].Index, texts[0].Index);
    // The bounds hold the drawn text, from its cell's top-left on.
    for (const auto& t : texts) {
        EXPECT_EQ(t.BoundsLeft, t.X) << t.Text;
        EXPECT_EQ(t.BoundsTop, t.Y) << t.Text;
        EXPECT_GT(t.BoundsRight - t.BoundsLeft, 25) << t.Text;
        EXPECT_LT(t.BoundsRight - t.BoundsLeft, 80) << t.Text;
        EXPECT_GE(t.BoundsBottom - t.BoundsTop, 12) << t.Text;
        EXPECT_LE(t.BoundsBottom - t.BoundsTop, 18) << t.Text;
    }
}

TEST_F(CanvasTest, ClipsCombineAndReadBack)
{
    QImage image = whiteImage(40, 40);
    TfrCanvas c(image);
    EXPECT_TRUE(c.ClipRegion().empty());
    c.SetClipRect({0, 0, 20, 20});
    c.ExcludeClipRect({0, 0, 10, 20});
    EXPECT_EQ(c.ClipRegion(), (std::vector<TfrRect>{{10, 0, 20, 20}}));
    EXPECT_FALSE(c.RectVisible({0, 0, 10, 10}));
    EXPECT_TRUE(c.RectVisible({15, 5, 30, 30}));
    c.Brush.Color = 0x0000FF;
    c.FillRect({0, 0, 40, 40});
    c.SetClipRegion({{30, 30, 35, 35}});
    c.FillRect({0, 0, 40, 40});
    c.ResetClip();
    c.Painter().end();
    EXPECT_EQ(inkCount(image), 10 * 20 + 5 * 5);
}

TEST_F(CanvasTest, DeviceKindFollowsTheDevice)
{
    QImage image = whiteImage(4, 4);
    EXPECT_EQ(TfrCanvas(image).Kind(), TfrDeviceKind::Display);
    TfrMetafile meta(4, 4);
    EXPECT_EQ(TfrCanvas(meta).Kind(), TfrDeviceKind::Metafile);
}

} // namespace
