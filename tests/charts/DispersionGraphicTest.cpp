#include "charts/DispersionGraphic.h"
#include "tests/charts/ChartTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace charttest;

namespace {

// Panel 448 x 255: picture 440 x 230, plot (40, 0)-(440, 200); the views'
// limits 40..300 horizontally, 30..180 vertically.
constexpr int panelW = 448, panelH = 255;
constexpr double xScale = 400.0 / 260, yScale = -200.0 / 150;

int X(double v)
{
    return 40 + static_cast<int>(std::trunc((v - 40) * xScale + 0.5));
}
int Y(double v)
{
    return 200 + static_cast<int>(std::trunc((v - 30) * yScale + 0.5));
}

struct ScatterFixture : testing::Test {
    TestStudy data;
    QWidget parent;
    TDispersionGraphic* chart = nullptr;

    void build(int points, bool equalX = false)
    {
        for (int k = 0; k < points; ++k)
            data.add(at(12 + k), equalX ? 100 : 100 + 10 * k, 60 + 5 * k, 70);
        data.add(at(12 + points), 200, 40, 70, true); // rejected: neither drawn nor fitted
        data.analyse();
        chart = new TDispersionGraphic(&parent);
        chart->setStudy(&data.study);
        chart->AddSeries("PS", "PD", 0xFF0000, true);
        chart->setTimeLimits(40, 300);
        chart->setValueLimits(30, 180);
        chart->setBounds(0, 0, panelW, panelH);
    }
    std::uint32_t px(int x, int y) const { return colourAt(chart->picture(), x, y); }
    // Whether the circle of a point (box X - 2 .. X + 1) is there: red in its left
    // column, none in the column left of it.
    bool circleAt(double x, double y) const
    {
        int edge = 0, outside = 0;
        for (int row = Y(y) - 2; row <= Y(y) + 1; ++row) {
            edge += px(X(x) - 2, row) == 0xFF0000u;
            outside += px(X(x) - 3, row) == 0xFF0000u;
        }
        return edge > 0 && outside == 0;
    }
    int darkPixelsIn(int left, int top, int right, int bottom) const
    {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                dark += qGray(chart->picture().pixel(x, y)) < 100;
        return dark;
    }
};

} // namespace

TEST_F(ScatterFixture, SixPointsDrawTheRegressionLine)
{
    build(6);
    savePicture(chart->picture(), "scatter-six");
    ASSERT_TRUE(chart->lastRegression().has_value());
    const auto& fit = *chart->lastRegression();
    EXPECT_NEAR(fit.slope, 0.5, 1e-12);
    EXPECT_NEAR(fit.intercept, 10, 1e-9);
    EXPECT_NEAR(fit.r2, 1.0, 1e-12);
    EXPECT_EQ(fit.x1, 90);
    EXPECT_EQ(fit.x2, 160);
    // The line from (X(90), Y(55)) to (X(160), Y(90)), its first pixel included.
    EXPECT_EQ(px(X(90), Y(55)), 0x000000u);
    const int mx = (X(90) + X(100)) / 2;
    int onLine = 0;
    for (int y = Y(75); y <= Y(50); ++y)
        onLine += px(mx, y) == 0x000000u;
    EXPECT_EQ(onLine, 1) << "one black pixel in the column of x = 95";
    // Circles around the points, 5 pixels across, outline only.
    EXPECT_TRUE(circleAt(120, 70));
    // "R²: 1.0000" at (X(240), Y(170)).
    EXPECT_GT(darkPixelsIn(X(240), Y(170), X(240) + 70, Y(170) + 14), 20);
    // The rejected point (200, 40) is not drawn.
    EXPECT_FALSE(circleAt(200, 40));
}

TEST_F(ScatterFixture, FivePointsDrawNoLine)
{
    build(5);
    EXPECT_FALSE(chart->lastRegression().has_value());
    EXPECT_EQ(darkPixelsIn(X(240), Y(170), X(240) + 70, Y(170) + 14), 0);
    EXPECT_NE(px(X(90), Y(55)), 0x000000u);
    EXPECT_TRUE(circleAt(120, 70));
}

TEST_F(ScatterFixture, ZeroSpreadDrawsNoLine)
{
    build(8, true);
    EXPECT_FALSE(chart->lastRegression().has_value());
    EXPECT_EQ(darkPixelsIn(X(240), Y(170), X(240) + 70, Y(170) + 14), 0);
    EXPECT_TRUE(circleAt(100, 80)) << "the points are still drawn";
}

TEST_F(ScatterFixture, UnitTextsFromTheFirstSeries)
{
    build(3);
    // ("PS", "PD"): mmHg on both axes, below the plot at (W - 30, H - 30).
    EXPECT_GT(darkPixelsIn(440 - 30, 200, 440, 214), 10);
    auto* heart = new TDispersionGraphic(&parent);
    heart->setStudy(&data.study);
    heart->AddSeries("PS", "FC", 0xFF0000, true);
    heart->setTimeLimits(40, 300);
    heart->setValueLimits(30, 180);
    heart->setBounds(0, 0, panelW, panelH);
    // "bpm" at (28, 1) is narrower than "mmHg" there.
    auto darkIn = [&](const QImage& p, int l, int t, int r, int b) {
        int dark = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                dark += qGray(p.pixel(x, y)) < 100;
        return dark;
    };
    EXPECT_GT(darkIn(heart->picture(), 28, 1, 40, 14), 3);
    EXPECT_GT(darkIn(chart->picture(), 50, 1, 70, 14), darkIn(heart->picture(), 50, 1, 70, 14));
}

TEST_F(ScatterFixture, EqualHorizontalLimitsKeepThePicture)
{
    build(6);
    const QImage before = chart->picture().copy();
    chart->setTimeLimits(5, 5);
    chart->setRange(TDispersionGraphic::grAsleep);
    EXPECT_EQ(chart->picture(), before);
}

TEST_F(ScatterFixture, RangeFiltersThePoints)
{
    build(6);
    chart->setRange(TDispersionGraphic::grAsleep); // every point lies in the afternoon
    EXPECT_FALSE(chart->lastRegression().has_value());
    EXPECT_FALSE(circleAt(120, 70));
}

TEST(ScatterRange, PeriodTestsAnchoredOnTheFirstDay)
{
    TestStudy data;
    data.add(at(12), 120, 80, 70);
    data.add(at(36), 120, 80, 70);
    data.study.setSpecialTimeInit("22:00");
    data.study.setSpecialTimeEnd("02:00");
    data.analyse();
    QWidget parent;
    auto* chart = new TDispersionGraphic(&parent);
    chart->setStudy(&data.study);
    chart->AddSeries("PS", "PD", 0xFF0000, true);
    chart->setBounds(0, 0, panelW, panelH); // limits: the first and last sample's times
    struct Row {
        TDispersionGraphic::TGraphRange range;
        double hours;
        bool inside;
    };
    const Row rows[] = {
        {TDispersionGraphic::grSpecial, 23.5, true},  {TDispersionGraphic::grSpecial, 25.25, true},
        {TDispersionGraphic::grSpecial, 12, false},   {TDispersionGraphic::grSpecial, 22, true},
        {TDispersionGraphic::grAsleep, 23.5, true},   {TDispersionGraphic::grAsleep, 30.5, true},
        {TDispersionGraphic::grAsleep, 31, false},    {TDispersionGraphic::grAsleep, 23.5 + 24, false},
        {TDispersionGraphic::grAwake, 31, true},      {TDispersionGraphic::grAwake, 22.99, true},
        {TDispersionGraphic::grAll, 100, true},
    };
    for (const Row& row : rows) {
        chart->setRange(row.range);
        EXPECT_EQ(chart->InRange(at(row.hours)), row.inside) << "range " << row.range << " at " << row.hours << " h";
    }
    data.study.setSpecialTimeInit("10:00");
    data.study.setSpecialTimeEnd("12:00");
    chart->setRange(TDispersionGraphic::grSpecial);
    EXPECT_TRUE(chart->InRange(at(10)));
    EXPECT_TRUE(chart->InRange(at(12)));
    EXPECT_FALSE(chart->InRange(at(12.1)));
}

namespace {

// A daytime recording with a sleep time after midnight: the awake charts hold
// its points and the asleep ones none, as the analysis counts them.
TEST(ScatterRange, PeriodsFollowTheAnalysisWhenSleepStartsAfterMidnight)
{
    TestStudy data;
    data.study.setSleepTime("00:30");
    data.study.setWakeupTime("06:00");
    for (int k = 0; k < 8; ++k)
        data.add(at(9 + k), 110 + 5 * k, 70 + 2 * k, 60 + k);
    data.add(at(24 + 2), 100, 60, 55); // 02:00 of the next day: asleep
    data.analyse();
    QWidget parent;
    auto* chart = new TDispersionGraphic(&parent);
    chart->setStudy(&data.study);
    chart->AddSeries("PS", "PD", 0xFF0000, true);
    chart->setTimeLimits(40, 300);
    chart->setValueLimits(30, 180);
    chart->setBounds(0, 0, panelW, panelH);
    const struct {
        TDispersionGraphic::TGraphRange range;
        bool line;
        int redPixels;
    } rows[] = {
        {TDispersionGraphic::grAwake, true, 1},
        {TDispersionGraphic::grAll, true, 1},
        {TDispersionGraphic::grAsleep, false, 1},
    };
    for (const auto& row : rows) {
        chart->setRange(row.range);
        EXPECT_EQ(chart->lastRegression().has_value(), row.line) << "range " << row.range;
        int red = 0;
        const QImage& picture = chart->picture();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                red += colourAt(picture, x, y) == 0xFF0000u;
        EXPECT_GE(red, row.redPixels) << "range " << row.range;
    }
    // The asleep chart holds the one night point and no daytime one.
    chart->setRange(TDispersionGraphic::grAsleep);
    for (int row = Y(70) - 2; row <= Y(70) + 1; ++row)
        EXPECT_NE(colourAt(chart->picture(), X(110) - 2, row), 0xFF0000u) << "a daytime point in the asleep chart";
    chart->setRange(TDispersionGraphic::grAwake);
    int edge = 0;
    for (int row = Y(70) - 2; row <= Y(70) + 1; ++row)
        edge += colourAt(chart->picture(), X(110) - 2, row) == 0xFF0000u;
    EXPECT_GT(edge, 0) << "the first daytime point is missing from the awake chart";
}

} // namespace
