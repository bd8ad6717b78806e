#include "charts/ZALBGraphic.h"
#include "study/ZALBAnalyzer.h"
#include "tests/charts/ChartTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace charttest;

namespace {

constexpr int panelW = 648, panelH = 255; // picture 640 x 230, plot (40, 0)-(640, 200)
constexpr double perDay = 595.0;          // one day on 600 columns
constexpr double perValue = -1.0;         // 0 .. 200 on 200 rows

int rowOf(double v)
{
    return 200 + static_cast<int>(std::trunc(v * perValue + 0.5));
}
int sampleColumnOf(double offsetDays)
{
    return 40 + static_cast<int>(std::nearbyint(offsetDays * perDay + 0.5));
}

// 12:00 to 12:00, every 15 minutes; PS 160 (over both thresholds), PD 70 (under both).
struct PressureFixture : testing::Test {
    TestStudy data;
    QWidget parent;
    TZALBGraphic* chart = nullptr;
    static constexpr int rejectedSample = 20;

    void SetUp() override
    {
        for (int k = 0; k <= 96; ++k)
            data.add(at(12 + k * 0.25), 160, 70, 60, k == rejectedSample);
        data.analyse();
        chart = new TZALBGraphic(&parent);
        chart->setStudy(&data.study);
        chart->setValueLimits(0, 200);
        chart->setScaleInterval(10.0 / 86400, 10);
    }
    void drawIn(TZALBGraphic::TZALBViewStyle style)
    {
        chart->setViewStyle(style);
        chart->setBounds(0, 0, panelW, panelH);
        chart->updateGraphic();
    }
    std::uint32_t px(int x, int y) const { return colourAt(chart->picture(), x, y); }
    int columnOf(int k) const { return sampleColumnOf(data.signal.getTime(k) - at(12)); }
};

} // namespace

TEST_F(PressureFixture, SeriesAndNumberFormat)
{
    const auto& series = chart->getSeries();
    ASSERT_EQ(series.size(), 4u);
    EXPECT_STREQ(series[0].column, "PS");
    EXPECT_STREQ(series[1].column, "PD");
    EXPECT_STREQ(series[2].column, "FC");
    EXPECT_STREQ(series[3].column, "PAM");
    EXPECT_EQ(series[2].color, 0xFF00FFu);
    EXPECT_EQ(series[3].color, 0xFFFF00u);
}

TEST_F(PressureFixture, DistanceBandTintsWhatLiesBeneath)
{
    drawIn(TZALBGraphic::vsDistance);
    savePicture(chart->picture(), "pressure-distance");
    const int between = rowOf(110) + 1; // between PS 160 and PD 70, off the grid lines
    EXPECT_EQ(px(200, between), 0x00CC00u) << "over white";
    EXPECT_EQ(px(400, between), 0x00CC00u & 0xC0C0C0u) << "over the asleep band";
    EXPECT_EQ(px(200, rowOf(185)), 0xFFFFFFu) << "above the band";
    EXPECT_EQ(px(200, rowOf(50)), 0xFFFFFFu) << "below the band";
    EXPECT_EQ(px(200, rowOf(160)), 0x008000u) << "outline in the colour of PS";
}

TEST_F(PressureFixture, SticksLeaveOutRejectedMeasurements)
{
    drawIn(TZALBGraphic::vsStick);
    savePicture(chart->picture(), "pressure-sticks");
    const int middle = rowOf(115);
    const int kept = columnOf(rejectedSample + 2), rejected = columnOf(rejectedSample);
    EXPECT_EQ(px(kept, middle), 0x00CC00u);
    EXPECT_NE(px(rejected, middle), 0x00CC00u);
    // A hollow circle at the systolic point: its box is (x - 2, y - 3)-(x + 3, y + 2).
    const int y = rowOf(160);
    int leftEdge = 0, outside = 0;
    for (int row = y - 3; row <= y + 1; ++row) {
        leftEdge += px(kept - 2, row) == 0x00CC00u;
        outside += px(kept - 3, row) == 0x00CC00u;
    }
    EXPECT_GT(leftEdge, 0);
    EXPECT_EQ(outside, 0);
}

TEST_F(PressureFixture, HypoHyperZonesAgainstThePartsOfTheDay)
{
    drawIn(TZALBGraphic::vsHipoHiper);
    savePicture(chart->picture(), "pressure-hipohiper");
    const int awake = 200, asleep = 400; // columns of the afternoon and of the night
    // PS 160 over the awake 140 and asleep 120 thresholds: red between curve and threshold.
    EXPECT_EQ(px(awake, rowOf(150)), 0x0000FFu);
    EXPECT_EQ(px(awake, rowOf(140)), 0x000000u) << "awake systolic threshold";
    EXPECT_NE(px(awake, rowOf(130)), 0x0000FFu) << "under the awake threshold: no zone";
    EXPECT_EQ(px(asleep, rowOf(130)), 0x0000FFu) << "the asleep zone reaches 120";
    EXPECT_EQ(px(asleep, rowOf(120)), 0x000000u);
    EXPECT_NE(px(asleep, rowOf(170)), 0x0000FFu) << "above the curve: no zone";
    // PD 70 under the awake 90 and asleep 80 thresholds: green.
    EXPECT_EQ(px(awake, rowOf(80)), 0x008000u);
    EXPECT_EQ(px(awake, rowOf(90)), 0x000000u);
    EXPECT_EQ(px(asleep, rowOf(75)), 0x008000u);
    EXPECT_NE(px(asleep, rowOf(85)), 0x008000u) << "between 80 and 90 at night: no zone";
    EXPECT_NE(px(awake, rowOf(60)), 0x008000u) << "below the curve: no zone";
}

TEST_F(PressureFixture, GradientZonesFromYellowAtTheThreshold)
{
    drawIn(TZALBGraphic::vsDegrade);
    savePicture(chart->picture(), "pressure-degrade");
    const int awake = 200;
    const int threshold = rowOf(140);
    EXPECT_EQ(px(awake, threshold - 1), 0x00FDFFu);
    EXPECT_EQ(px(awake, threshold - 10), 0x00FFFFu - 10 * 0x200u);
    const int pd = rowOf(90);
    EXPECT_EQ(px(awake, pd + 1), 0x00FFFDu);
    EXPECT_EQ(px(awake, pd + 15), 0x00FFFFu - 15 * 2u);
    // Over 127 rows the gradient reaches full red and stays there.
    QImage strip(4, 300, QImage::Format_RGB32);
    strip.fill(Qt::white);
    {
        zalb::charts::Canvas canvas(strip);
        chart->RedZone(canvas, 0, 4, 200);
    }
    EXPECT_EQ(colourAt(strip, 1, 199), 0x00FDFFu);
    EXPECT_EQ(colourAt(strip, 1, 200 - 127), 0x0001FFu);
    EXPECT_EQ(colourAt(strip, 1, 5), 0x0001FFu);
    EXPECT_EQ(colourAt(strip, 1, 0), 0xFFFFFFu) << "row 0 is not drawn";
    EXPECT_EQ(colourAt(strip, 1, 200), 0xFFFFFFu) << "the threshold row is not drawn";
}

TEST_F(PressureFixture, InvertSignalStateTogglesAndReanalyses)
{
    drawIn(TZALBGraphic::vsStick);
    data.study.setSelectedTime(data.signal.getTime(96));
    const int validBefore = data.study.totalAnalyzer->valid;
    EXPECT_FALSE(chart->signalStateRejected());
    chart->invertSignalState();
    EXPECT_TRUE(chart->signalStateRejected());
    EXPECT_NE(data.signal.getValue("Rejected", 96), 0) << "the last measurement";
    EXPECT_TRUE(data.study.modified);
    EXPECT_EQ(data.study.totalAnalyzer->valid, validBefore - 1);
    chart->invertSignalState();
    EXPECT_EQ(data.signal.getValue("Rejected", 96), 0);
    EXPECT_EQ(data.study.totalAnalyzer->valid, validBefore);
}

TEST(PressureEmpty, InvertWithoutSamplesDoesNothing)
{
    TestStudy data;
    QWidget parent;
    auto* chart = new TZALBGraphic(&parent);
    chart->invertSignalState(); // no study
    chart->setStudy(&data.study);
    chart->invertSignalState(); // no samples
    EXPECT_FALSE(chart->signalStateRejected());
    EXPECT_FALSE(data.study.modified);
}

TEST(PressureMultiDay, EveryNightHasItsBandAndThresholds)
{
    TestStudy data;
    for (int k = 0; k <= 72 * 4; ++k)
        data.add(at(12 + k * 0.25), 160, 70, 60);
    data.analyse();
    QWidget parent;
    auto* chart = new TZALBGraphic(&parent);
    chart->setStudy(&data.study);
    chart->setValueLimits(0, 200);
    chart->setScaleInterval(10.0 / 86400, 10);
    chart->setViewStyle(TZALBGraphic::vsHipoHiper);
    chart->setBounds(0, 0, panelW, panelH);
    savePicture(chart->picture(), "pressure-three-nights");
    const double perDay3 = 600 / 3.0 - 5;
    for (int night = 0; night < 3; ++night) {
        // 03:00 of each night: the asleep systolic zone reaches down to 120.
        const int x = 40 + static_cast<int>(std::trunc((night + 15.0 / 24) * perDay3 + 0.5));
        EXPECT_EQ(colourAt(chart->picture(), x, rowOf(130)), 0x0000FFu) << "night " << night;
        EXPECT_EQ(colourAt(chart->picture(), x, rowOf(120)), 0x000000u) << "night " << night;
    }
}

// A recording that ends before the wake-up time: the zones keep the night's own
// wake-up column, past the end of the time axis, as their outline and
// rectangles name it.
TEST(PressureZones, LastNightRunsPastTheAxisEnd)
{
    TestStudy data;
    for (int k = 0; k <= 68 * 2; ++k)
        data.add(at(10 + k * 0.5), 150, 70, 60); // 10:00 of day 0 to 06:00 of day 3
    data.analyse();
    data.study.setSelectedTime(at(10));
    QWidget parent;
    auto* chart = new TZALBGraphic(&parent);
    chart->setStudy(&data.study);
    chart->setValueLimits(0, 200);
    chart->setScaleInterval(10.0 / 86400, 10);
    chart->setViewStyle(TZALBGraphic::vsHipoHiper);
    chart->setBounds(0, 0, panelW, panelH);
    const QImage& p = chart->picture();
    savePicture(p, "pressure-past-the-end");
    const double perDay3 = 600 / (68.0 / 24) - 5;
    auto edge = [&](double hours) { return 40 + static_cast<int>(std::trunc(hours / 24 * perDay3 + 0.5)); };
    const int xR = edge(68), xA = edge(69);
    ASSERT_EQ(xR, 626);
    ASSERT_EQ(xA, 634);
    // Between the axis end and the wake-up the outline runs along the awake
    // threshold (140) out to xA and back along the asleep one (120): red there.
    for (int x = xR + 1; x < xA; ++x) {
        for (int v = 122; v <= 138; v += 4)
            EXPECT_EQ(colourAt(p, x, rowOf(v)), 0x0000FFu) << x << " at " << v;
        EXPECT_EQ(colourAt(p, x, rowOf(120)), 0u) << "asleep systolic threshold at " << x;
        EXPECT_EQ(colourAt(p, x, rowOf(80)), 0u) << "asleep diastolic threshold at " << x;
        EXPECT_NE(colourAt(p, x, rowOf(145)), 0x0000FFu) << x;
    }
    for (int x = xA; x < 640; ++x) {
        EXPECT_EQ(colourAt(p, x, rowOf(140)), 0u) << "awake systolic threshold at " << x;
        EXPECT_EQ(colourAt(p, x, rowOf(90)), 0u) << "awake diastolic threshold at " << x;
        EXPECT_NE(colourAt(p, x, rowOf(130)), 0x0000FFu) << x;
    }
}
