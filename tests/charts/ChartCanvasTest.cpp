#include "charts/ChartCanvas.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

using namespace zalb::charts;

namespace {

QImage whitePicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Every pixel that is not white, as (x, y).
std::set<std::pair<int, int>> inked(const QImage& image)
{
    std::set<std::pair<int, int>> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                points.insert({x, y});
    return points;
}

TColor at(const QImage& image, int x, int y)
{
    return fromRgb(image.pixel(x, y));
}

} // namespace

TEST(ColourConversion, LowByteIsRed)
{
    struct Row {
        TColor color;
        int r, g, b;
    };
    const Row rows[] = {
        {0x0000FF, 255, 0, 0},   {0x008000, 0, 128, 0},     {0x00FFFF, 255, 255, 0},
        {0xFF00FF, 255, 0, 255}, {0xFFFF00, 0, 255, 255},   {0xC0C0C0, 192, 192, 192},
        {0x123456, 0x56, 0x34, 0x12}, {0x000000, 0, 0, 0},
    };
    for (const Row& row : rows) {
        const QRgb rgb = toRgb(row.color);
        EXPECT_EQ(qRed(rgb), row.r) << std::hex << row.color;
        EXPECT_EQ(qGreen(rgb), row.g) << std::hex << row.color;
        EXPECT_EQ(qBlue(rgb), row.b) << std::hex << row.color;
        EXPECT_EQ(qAlpha(rgb), 255) << std::hex << row.color;
        EXPECT_EQ(fromRgb(rgb), row.color) << std::hex << row.color;
    }
}

TEST(PixelConversion, NamedRoundingAndClamp)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        double value;
        Rounding rounding;
        int expected;
    };
    const Row rows[] = {
        {2.5, Rounding::truncate, 2},     {-2.5, Rounding::truncate, -2},  {2.999, Rounding::truncate, 2},
        {2.5, Rounding::nearestEven, 2},  {3.5, Rounding::nearestEven, 4}, {-0.5, Rounding::nearestEven, 0},
        {2.51, Rounding::nearestEven, 3}, {-2.5, Rounding::floor, -3},     {2.9, Rounding::floor, 2},
        {1e12, Rounding::truncate, pixelLimit}, {-1e12, Rounding::floor, -pixelLimit},
        {inf, Rounding::nearestEven, pixelLimit}, {-inf, Rounding::truncate, -pixelLimit},
        {std::nan(""), Rounding::truncate, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(toPixel(row.value, row.rounding), row.expected)
            << "value " << row.value << " rounding " << static_cast<int>(row.rounding);
}

TEST(CanvasRectangles, RightAndBottomEdgesLeftOut)
{
    for (auto corners : {std::array{2, 3, 5, 6}, std::array{5, 6, 2, 3}, std::array{5, 3, 2, 6}}) {
        QImage image = whitePicture(10, 10);
        {
            Canvas canvas(image);
            canvas.fillRect(corners[0], corners[1], corners[2], corners[3], 0x0000FF);
        }
        std::set<std::pair<int, int>> expected;
        for (int y = 3; y < 6; ++y)
            for (int x = 2; x < 5; ++x)
                expected.insert({x, y});
        EXPECT_EQ(inked(image), expected) << corners[0] << "," << corners[1] << "-" << corners[2] << "," << corners[3];
        EXPECT_EQ(at(image, 2, 3), 0x0000FFu);
    }
    // Empty and off-picture rectangles draw nothing and never write outside.
    QImage image = whitePicture(10, 10);
    {
        Canvas canvas(image);
        canvas.fillRect(4, 4, 4, 9, 0);
        canvas.fillRect(-50, -50, -10, 5, 0);
        canvas.fillRect(8, 8, 40000, 40000, 0);
    }
    EXPECT_EQ(inked(image), (std::set<std::pair<int, int>>{{8, 8}, {9, 8}, {8, 9}, {9, 9}}));
}

TEST(CanvasLines, LastPixelLeftOut)
{
    using Points = std::set<std::pair<int, int>>;
    struct Row {
        int x1, y1, x2, y2;
        Points expected;
    };
    const Row rows[] = {
        {1, 1, 5, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {5, 1, 1, 1, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
        {2, 0, 2, 3, {{2, 0}, {2, 1}, {2, 2}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}}, // halves go to the farther row
        {3, 3, 3, 3, {}},
        {-100, 5, 100, 5, {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}}},
    };
    for (const Row& row : rows) {
        QImage image = whitePicture(10, 10);
        {
            Canvas canvas(image);
            canvas.line(row.x1, row.y1, row.x2, row.y2, Pen{0x000000});
        }
        EXPECT_EQ(inked(image), row.expected) << row.x1 << "," << row.y1 << "-" << row.x2 << "," << row.y2;
    }
}

TEST(CanvasLines, PolylineKeepsJointsAndLeavesOutTheEnd)
{
    QImage image = whitePicture(10, 10);
    {
        Canvas canvas(image);
        canvas.polyline({{1, 1}, {4, 1}, {4, 4}}, Pen{0x008000});
    }
    EXPECT_EQ(inked(image), (std::set<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}}));
    EXPECT_EQ(at(image, 4, 1), 0x008000u);
}

TEST(CanvasRasterOps, XorPenAndAndCopy)
{
    QImage image = whitePicture(6, 6);
    {
        Canvas canvas(image);
        canvas.fillRect(0, 3, 6, 6, 0x00C000); // lower half green (0, 192, 0)
        canvas.line(2, 0, 2, 6, Pen{0xC0C0C0, 1, PenMode::xorPen});
    }
    EXPECT_EQ(at(image, 2, 0), 0x3F3F3Fu);              // white XOR C0C0C0
    EXPECT_EQ(at(image, 2, 4), (0x00C000u ^ 0xC0C0C0u)); // green XOR C0C0C0
    EXPECT_EQ(at(image, 3, 0), 0xFFFFFFu);
    {
        Canvas canvas(image);
        canvas.line(2, 0, 2, 6, Pen{0xC0C0C0, 1, PenMode::xorPen}); // twice restores
    }
    EXPECT_EQ(at(image, 2, 0), 0xFFFFFFu);
    EXPECT_EQ(at(image, 2, 4), 0x00C000u);

    QImage tint = whitePicture(6, 6);
    {
        Canvas canvas(tint);
        canvas.fillRect(0, 0, 3, 6, 0x00CC00);
    }
    QImage base = whitePicture(6, 6);
    {
        Canvas canvas(base);
        canvas.fillRect(0, 0, 6, 3, 0xD0D0D0);
    }
    andCopy(base, tint);
    EXPECT_EQ(at(base, 0, 0), 0x00CC00u & 0xD0D0D0u); // tinted grey
    EXPECT_EQ(at(base, 0, 5), 0x00CC00u);             // tint over white
    EXPECT_EQ(at(base, 5, 0), 0xD0D0D0u);             // white tint leaves the chart
    EXPECT_EQ(at(base, 5, 5), 0xFFFFFFu);
    EXPECT_EQ(qAlpha(base.pixel(0, 0)), 255);
}

TEST(CanvasRasterOps, TransparentCopySkipsTheKeyColour)
{
    QImage zone = whitePicture(4, 1);
    QImage chart = whitePicture(4, 1);
    {
        Canvas canvas(zone);
        canvas.setPixel(0, 0, 0x0000FF);
        canvas.setPixel(1, 0, 0x000000);
        Canvas base(chart);
        base.fill(0x808080);
    }
    transparentCopy(chart, zone, clWhite);
    EXPECT_EQ(at(chart, 0, 0), 0x0000FFu);
    EXPECT_EQ(at(chart, 1, 0), 0x000000u);
    EXPECT_EQ(at(chart, 2, 0), 0x808080u);
}

TEST(CanvasShapes, PolygonFillsInsideAndStrokesOutline)
{
    QImage image = whitePicture(20, 20);
    {
        Canvas canvas(image);
        const Pen pen{0x008000};
        canvas.polygon({{2, 2}, {17, 2}, {17, 17}, {2, 17}}, 0x00CC00, &pen);
    }
    EXPECT_EQ(at(image, 9, 9), 0x00CC00u);
    EXPECT_EQ(at(image, 2, 9), 0x008000u);
    EXPECT_EQ(at(image, 17, 17), 0x008000u);
    EXPECT_EQ(at(image, 1, 9), 0xFFFFFFu);
    EXPECT_EQ(at(image, 18, 9), 0xFFFFFFu);
}

TEST(CanvasShapes, EllipseStaysInsideItsBox)
{
    QImage image = whitePicture(20, 20);
    {
        Canvas canvas(image);
        canvas.ellipse(5, 5, 10, 10, Pen{0x0000FF}, nullptr);
    }
    const auto points = inked(image);
    ASSERT_FALSE(points.empty());
    for (auto [x, y] : points) {
        EXPECT_GE(x, 5);
        EXPECT_LT(x, 10);
        EXPECT_GE(y, 5);
        EXPECT_LT(y, 10);
    }
    EXPECT_TRUE(points.count({5, 7}) && points.count({9, 7})) << "left and right edge of the box";
    EXPECT_EQ(at(image, 7, 7), 0xFFFFFFu) << "outline only";
}

TEST(CanvasShapes, PieCoversItsClockwiseSpan)
{
    QImage image = whitePicture(41, 41);
    {
        Canvas canvas(image);
        // From the top (-90) clockwise a quarter: the upper right quadrant.
        canvas.pie(0, 0, 41, 41, -90, 90, 0x0000FF);
    }
    EXPECT_EQ(at(image, 28, 12), 0x0000FFu);
    EXPECT_EQ(at(image, 12, 12), 0xFFFFFFu);
    EXPECT_EQ(at(image, 28, 28), 0xFFFFFFu);
}
