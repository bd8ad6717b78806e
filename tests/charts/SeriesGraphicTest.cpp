#include "charts/ChartCanvas.h"
#include "charts/SeriesGraphic.h"
#include "charts/ZALBGraphic.h"
#include "tests/charts/ChartTestSupport.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

#include <cmath>

using namespace charttest;
using zalb::charts::chartFont;

namespace {

// Panel 648 x 255: picture 640 x 230, plot (40, 0)-(640, 200).
constexpr int panelW = 648, panelH = 255;
constexpr int plotLeft = 40, plotBottom = 200;

// The chart's mappings, written out from their rules.
int rowOf(double v, double lower, double perValue)
{
    return plotBottom + static_cast<int>(std::trunc((v - lower) * perValue + 0.5));
}
int sampleColumnOf(double offsetDays, double perDay)
{
    return plotLeft + static_cast<int>(std::nearbyint(offsetDays * perDay + 0.5));
}
int edgeColumnOf(double offsetDays, double perDay)
{
    return plotLeft + static_cast<int>(std::trunc(offsetDays * perDay + 0.5));
}

// A day from 12:00 to 12:00, one measurement every 15 minutes.
struct DayFixture : testing::Test {
    TestStudy data;
    QWidget parent;
    TSeriesGraphic* chart = nullptr;
    static constexpr double perDay = 600.0 / 1.0 - 5; // plot width / span - 5
    static constexpr double perValue = -1.0;          // (0 - 200) / (200 - 0)

    void SetUp() override
    {
        for (int k = 0; k <= 96; ++k)
            data.add(at(12 + k * 0.25), 150, 70, 60);
        data.study.setSpecialTimeInit("10:00");
        data.study.setSpecialTimeEnd("11:00");
        data.analyse();
        chart = new TSeriesGraphic(&parent);
        chart->setStudy(&data.study);
        chart->AddSeries("PS", 0x0000FF, true);
        chart->AddSeries("PD", 0x008000, true);
        chart->setValueLimits(0, 200);
        chart->setScaleInterval(10.0 / 86400, 10);
    }
    const QImage& picture() const { return chart->picture(); }
    void layOut() { chart->setBounds(0, 0, panelW, panelH); }
};

} // namespace

TEST_F(DayFixture, NothingButWhiteBeforeTheFirstResize)
{
    chart->updateGraphic();
    for (int y = 0; y < picture().height(); y += 7)
        for (int x = 0; x < picture().width(); x += 7)
            ASSERT_EQ(colourAt(picture(), x, y), 0xFFFFFFu) << x << "," << y;
}

TEST_F(DayFixture, GeometryBandsAndShading)
{
    chart->setSpecialColor(0x80FFFF);
    layOut();
    EXPECT_EQ(data.study.specialColor, 0x80FFFFu) << "the colour is the study's";
    ASSERT_EQ(picture().size(), QSize(640, 230));
    EXPECT_EQ(chart->plotRect(), QRect(40, 0, 600, 200));
    EXPECT_DOUBLE_EQ(chart->pixelsPerDay(), 595.0);

    // Asleep 23:00 .. 07:00: offsets 11/24 and 19/24 of a day.
    const int xs = edgeColumnOf(11.0 / 24, perDay), xa = edgeColumnOf(19.0 / 24, perDay);
    ASSERT_EQ(xs, 313);
    ASSERT_EQ(xa, 511);
    const std::uint32_t asleep = 0xC0C0C0;
    EXPECT_EQ(colourAt(picture(), xs, 150), asleep);
    EXPECT_EQ(colourAt(picture(), xa - 1, 150), asleep);
    EXPECT_EQ(colourAt(picture(), xs - 1, 150), 0xFFFFFFu);
    EXPECT_EQ(colourAt(picture(), xa, 150), 0xFFFFFFu) << "right edge left out";

    // Special 10:00 .. 11:00 of the next day: offsets 22/24 and 23/24.
    const int ss = edgeColumnOf(22.0 / 24, perDay), se = edgeColumnOf(23.0 / 24, perDay);
    EXPECT_EQ(colourAt(picture(), ss, 150), 0x80FFFFu);
    EXPECT_EQ(colourAt(picture(), se - 1, 150), 0x80FFFFu);
    EXPECT_EQ(colourAt(picture(), ss - 1, 150), 0xFFFFFFu);
    EXPECT_EQ(colourAt(picture(), se, 150), 0xFFFFFFu);

    // Label shading: every second column left of 40, every second row of the lowest 30.
    EXPECT_EQ(colourAt(picture(), 38, 150), 0xD7D7D7u);
    EXPECT_EQ(colourAt(picture(), 36, 150), 0xD9D9D9u);
    EXPECT_EQ(colourAt(picture(), 37, 150), 0xFFFFFFu);
    EXPECT_EQ(colourAt(picture(), 301, 228), 0xFBFBFBu) << "the first line, 0xFDFDFD, lies on row 230";
    EXPECT_EQ(colourAt(picture(), 301, 202), 0xE1E1E1u);
    EXPECT_EQ(colourAt(picture(), 301, 203), 0xFFFFFFu);
}

TEST_F(DayFixture, GridLinesOfAKnownSpan)
{
    layOut();
    const QFont font = chartFont();
    const int h = QFontMetrics(font).height() + 5;
    const int w = QFontMetrics(font).horizontalAdvance("00:00:00") + 10;
    // Time grid: the label and its gap cover (w + 10) * 86400 / 595 seconds: the 3600 s base step.
    const double covered = (w + 10) * 86400.0 / perDay;
    ASSERT_GT(covered, 1800.0);
    const double base = 3600.0 / 86400;
    EXPECT_DOUBLE_EQ(chart->timeStep(), base);
    const double gridStep = (std::floor(w / (perDay * base)) + 1) * base;
    int lines = 0;
    for (double t = 0; edgeColumnOf(t, perDay) < 640; t += gridStep, ++lines) {
        const int x = edgeColumnOf(t, perDay);
        EXPECT_EQ(colourAt(picture(), x, 150), 0xD0D0D0u) << "time line at " << x;
        EXPECT_EQ(colourAt(picture(), x, 209), 0xD0D0D0u) << "reaches 10 below the plot, at " << x;
        EXPECT_NE(colourAt(picture(), x, 210), 0xD0D0D0u) << "ends there, at " << x;
    }
    EXPECT_GE(lines, 6);
    // Value grid: the smallest multiple of 10 whose lines lie more than h apart.
    const double step = (std::floor(h / (1.0 * 10)) + 1) * 10;
    for (double v = 0; rowOf(v, 0, perValue) > 0; v += step) {
        const int y = rowOf(v, 0, perValue);
        EXPECT_EQ(colourAt(picture(), 35, y), 0xD0D0D0u) << "value line " << v << " starts 10 left of the plot";
        EXPECT_EQ(colourAt(picture(), 620, y), 0xD0D0D0u) << "value line " << v;
    }
}

TEST_F(DayFixture, SeriesColoursAtTheirSamples)
{
    layOut();
    for (int k : {10, 40, 90}) {
        const int x = sampleColumnOf(data.signal.getTime(k) - at(12), perDay);
        EXPECT_EQ(colourAt(picture(), x, rowOf(150, 0, perValue)), 0x0000FFu) << "PS at sample " << k;
        EXPECT_EQ(colourAt(picture(), x, rowOf(70, 0, perValue)), 0x008000u) << "PD at sample " << k;
    }
}

TEST_F(DayFixture, CursorIsAnXorLineAtTheSelectedTime)
{
    layOut();
    data.study.setSelectedTime(at(18)); // sample 24, on the 18:00 grid line
    const int x = sampleColumnOf(0.25, perDay);
    ASSERT_EQ(x, 189);
    EXPECT_EQ(colourAt(picture(), x, 150), 0xD0D0D0u ^ 0xC0C0C0u) << "grid line under the cursor";
    EXPECT_EQ(colourAt(picture(), x, rowOf(150, 0, perValue)), 0x0000FFu ^ 0xC0C0C0u) << "PS curve under the cursor";
    EXPECT_EQ(colourAt(picture(), x, 199), 0xD0D0D0u ^ 0xC0C0C0u);
    EXPECT_EQ(colourAt(picture(), x, 200), 0xD0D0D0u) << "the cursor stops at the plot bottom";

    // Out of the time axis: no cursor.
    data.study.setSelectedTime(at(40));
    chart->setTimeLimits(at(12), at(30));
    chart->updateGraphic();
    for (int y = 120; y < 200; ++y)
        for (int xx = 40; xx < 640; ++xx) {
            const auto c = colourAt(picture(), xx, y);
            ASSERT_NE(c, 0xD0D0D0u ^ 0xC0C0C0u) << xx << "," << y;
            ASSERT_NE(c, 0x3F3F3Fu) << xx << "," << y;
        }
}

TEST_F(DayFixture, RejectedSelectionShowsRedValues)
{
    data.signal.setValue("Rejected", 24, 1);
    data.analyse();
    layOut();
    data.study.setSelectedTime(at(18));
    int red = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 194; x < 260; ++x) {
            const QRgb p = picture().pixel(x, y);
            red += qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
        }
    EXPECT_GT(red, 20) << "time and values in red";
}

TEST_F(DayFixture, ThresholdLinesFollowThePartsOfTheDay)
{
    data.study.setAsleepPS("125");
    data.study.setAwakePS("145");
    data.study.setAsleepPD("75");
    data.study.setAwakePD("95");
    chart->setMeanVisible(true);
    layOut();
    const int xs = 313, xa = 511;
    const std::uint32_t asleep = 0xC0C0C0, black = 0;
    struct Row {
        int awake, asleep;
    };
    for (Row r : {Row{145, 125}, Row{95, 75}}) {
        const int yw = rowOf(r.awake, 0, perValue), yn = rowOf(r.asleep, 0, perValue);
        EXPECT_EQ(colourAt(picture(), 200, yw), black) << r.awake;
        EXPECT_EQ(colourAt(picture(), xs - 1, yw), black) << r.awake;
        EXPECT_EQ(colourAt(picture(), xs, yw), asleep) << "awake line stops before the band " << r.awake;
        EXPECT_EQ(colourAt(picture(), 400, yw), asleep) << r.awake;
        EXPECT_EQ(colourAt(picture(), xa, yw), 0xFFFFFFu) << r.awake;
        EXPECT_EQ(colourAt(picture(), xa + 1, yw), black) << "awake again after the band " << r.awake;
        EXPECT_EQ(colourAt(picture(), 639, yw), black) << r.awake;
        EXPECT_EQ(colourAt(picture(), 400, yn), black) << r.asleep;
        EXPECT_EQ(colourAt(picture(), xs, yn), asleep) << "band edge left free " << r.asleep;
        EXPECT_EQ(colourAt(picture(), xs + 1, yn), black) << r.asleep;
        EXPECT_EQ(colourAt(picture(), 200, yn), 0xFFFFFFu) << r.asleep;
    }
}

TEST(SeriesBars, BarsFromTheZeroRowAndTheLastBarTakesThePreviousWidth)
{
    TestStudy data;
    data.add(at(12), 100, 60, 60);
    data.add(at(13), 150, 60, 60);
    data.add(at(14), 50, 60, 60);
    data.analyse();
    QWidget parent;
    auto* chart = new TSeriesGraphic(&parent);
    chart->setStudy(&data.study);
    chart->AddSeries("PS", 0xFF0000, true);
    chart->setValueLimits(0, 200);
    chart->setScaleInterval(10.0 / 86400, 10);
    chart->setTimeLimits(at(12), at(15));
    chart->setStyle(TSeriesGraphic::gsBar);
    chart->setBounds(0, 0, panelW, panelH);
    const QImage& p = chart->picture();
    const double perDay = 600 / (3.0 / 24) - 5;
    const int x0 = sampleColumnOf(0, perDay), x1 = sampleColumnOf(1.0 / 24, perDay),
              x2 = sampleColumnOf(2.0 / 24, perDay), x3 = sampleColumnOf(3.0 / 24, perDay);
    struct Bar {
        int left, right, value;
    };
    for (Bar bar : {Bar{x0, x1, 100}, Bar{x1, x2, 150}, Bar{x2, x3, 50}}) {
        const int top = rowOf(bar.value, 0, -1.0);
        const int mid = (bar.left + bar.right) / 2;
        EXPECT_EQ(colourAt(p, mid, top), 0xFF0000u) << "bar " << bar.value;
        EXPECT_EQ(colourAt(p, mid, 199), 0xFF0000u) << "bar " << bar.value;
        EXPECT_NE(colourAt(p, mid, top - 1), 0xFF0000u) << "bar " << bar.value;
        EXPECT_EQ(colourAt(p, bar.left, top + 5), 0xFF0000u) << "bar " << bar.value;
        EXPECT_EQ(colourAt(p, std::min(bar.right, 640) - 1, top + 5), 0xFF0000u) << "bar " << bar.value;
    }
    EXPECT_NE(colourAt(p, x1 - 1, rowOf(150, 0, -1) + 2), 0xFF0000u) << "first bar ends before the second starts";
    savePicture(p, "series-bars");
}

TEST(SeriesRecording, SevenHundredSamplesDrawnWhole)
{
    TestStudy data;
    for (int k = 0; k < 700; ++k)
        data.add(at(8 + k * 2.0 / 60), k % 2 ? 140 : 100, 70, 60);
    data.analyse();
    QWidget parent;
    auto* chart = new TSeriesGraphic(&parent);
    chart->setStudy(&data.study);
    chart->AddSeries("PS", 0x0000FF, true);
    chart->setValueLimits(0, 200);
    chart->setScaleInterval(10.0 / 86400, 10);
    chart->setBounds(0, 0, panelW, panelH);
    const double span = data.signal.getTime(699) - data.signal.getTime(0);
    const double perDay = 600 / span - 5;
    for (int k : {0, 250, 499, 500, 501, 600, 698}) {
        const int x = sampleColumnOf(data.signal.getTime(k) - data.signal.getTime(0), perDay);
        const int y = rowOf(k % 2 ? 140 : 100, 0, -1.0);
        EXPECT_EQ(colourAt(chart->picture(), x, y), 0x0000FFu) << "vertex of sample " << k;
    }
    savePicture(chart->picture(), "series-700");
}

TEST(SeriesFailures, EmptyChartsInsteadOfErrors)
{
    struct Case {
        const char* name;
        int samples;
        const char* sleep;
    };
    for (Case c : {Case{"single sample", 1, "23:00"}, Case{"empty series", 0, "23:00"},
                   Case{"malformed sleep time", 20, "25:99"}, Case{"no separator", 20, "2"}}) {
        TestStudy data;
        for (int k = 0; k < c.samples; ++k)
            data.add(at(12 + k), 120, 80, 70);
        data.study.setSleepTime(c.sleep);
        QWidget parent;
        auto* chart = new TSeriesGraphic(&parent);
        chart->setStudy(&data.study);
        chart->AddSeries("PS", 0x0000FF, true);
        chart->setValueLimits(0, 200);
        EXPECT_NO_THROW(chart->setBounds(0, 0, panelW, panelH)) << c.name;
        auto* pressure = new TZALBGraphic(&parent);
        pressure->setStudy(&data.study);
        pressure->setValueLimits(0, 200);
        for (int style = 0; style < 4; ++style) {
            pressure->setViewStyle(static_cast<TZALBGraphic::TZALBViewStyle>(style));
            EXPECT_NO_THROW(pressure->setBounds(0, 0, panelW + style, panelH)) << c.name;
        }
        int inked = 0;
        for (int y = 0; y < chart->picture().height(); ++y)
            for (int x = 0; x < chart->picture().width(); ++x)
                inked += colourAt(chart->picture(), x, y) != 0xFFFFFFu;
        EXPECT_EQ(inked, 0) << c.name;
    }
}

TEST(SeriesNormalize, LimitsFromAllValuesRejectedIncluded)
{
    TestStudy data;
    data.add(at(12), 120, 80, 70);
    data.add(at(13), 190, 80, 70, true);
    data.add(at(14), 95, 80, 70);
    QWidget parent;
    auto* chart = new TSeriesGraphic(&parent);
    chart->setStudy(&data.study);
    chart->AddSeries("PS", 0x0000FF, true);
    chart->setScaleInterval(1.0 / 86400, 10);
    chart->normalize(0);
    chart->setBounds(0, 0, panelW, panelH);
    // Limits 85 .. 200: the value 95 lies at the row of (95 - 85) * (-200 / 115).
    const int y = plotBottom + static_cast<int>(std::trunc(10 * (-200.0 / 115) + 0.5));
    const double perDay = 600 / (2.0 / 24) - 5;
    EXPECT_EQ(colourAt(chart->picture(), sampleColumnOf(2.0 / 24, perDay) - 1, y), 0x0000FFu);
}

TEST(SeriesBands, EveryNightAndEveryDaysSpecialInterval)
{
    TestStudy data;
    for (int k = 0; k <= 3 * 24; ++k)
        data.add(at(23.5 + k), 120, 80, 70); // starts inside the first night
    data.study.setSpecialTimeInit("10:00");
    data.study.setSpecialTimeEnd("11:00");
    data.analyse();
    QWidget parent;
    auto* chart = new TSeriesGraphic(&parent);
    chart->setStudy(&data.study);
    chart->setValueLimits(0, 200);
    chart->setScaleInterval(10.0 / 86400, 10);
    chart->setSpecialColor(0x80FFFF);
    chart->setBounds(0, 0, panelW, panelH);
    savePicture(chart->picture(), "series-three-nights");
    const double perDay = 600 / 3.0 - 5;
    // Nights from the plot's left edge (23:30) to 07:00, then 23:00 .. 07:00 twice.
    struct Band {
        double from, to; // hours after the first sample
        std::uint32_t colour;
    };
    const Band bands[] = {{0, 7.5, 0xC0C0C0},       {23.5, 31.5, 0xC0C0C0}, {47.5, 55.5, 0xC0C0C0},
                          {10.5, 11.5, 0x80FFFF},    {34.5, 35.5, 0x80FFFF}, {58.5, 59.5, 0x80FFFF}};
    for (const Band& band : bands) {
        const int left = edgeColumnOf(band.from / 24, perDay), right = edgeColumnOf(band.to / 24, perDay);
        // Grid lines may cross an edge column: look at rows 150 and 151 of the edges.
        auto bandOrGrid = [&](int x, std::uint32_t expected) {
            const auto c = colourAt(chart->picture(), x, 150);
            return c == expected || c == 0xD0D0D0u;
        };
        EXPECT_TRUE(bandOrGrid(left, band.colour)) << band.from;
        EXPECT_EQ(colourAt(chart->picture(), left + 1, 150), band.colour) << band.from;
        EXPECT_EQ(colourAt(chart->picture(), right - 1, 150), band.colour) << band.from;
        EXPECT_TRUE(bandOrGrid(right, 0xFFFFFFu)) << band.from;
        if (band.from > 0) {
            EXPECT_TRUE(bandOrGrid(left - 1, 0xFFFFFFu)) << band.from;
        }
    }
}

// The last night's band keeps its own end when the recording stops before the
// wake-up time: the band (and its thresholds) run past the end of the time axis.
TEST(SeriesBands, LastNightRunsPastTheAxisEnd)
{
    TestStudy data;
    for (int k = 0; k <= 68 * 2; ++k)
        data.add(at(10 + k * 0.5), 150, 70, 60); // 10:00 of day 0 to 06:00 of day 3
    data.analyse();
    data.study.setSelectedTime(at(10));
    QWidget parent;
    auto* chart = new TSeriesGraphic(&parent);
    chart->setStudy(&data.study);
    chart->AddSeries("PS", 0x0000FF, true);
    chart->setValueLimits(0, 200);
    chart->setScaleInterval(10.0 / 86400, 10);
    chart->setMeanVisible(true);
    chart->setBounds(0, 0, panelW, panelH);
    const QImage& p = chart->picture();
    savePicture(p, "series-past-the-end");
    const double perDay = 600 / (68.0 / 24) - 5;
    const int axisEnd = edgeColumnOf(68.0 / 24, perDay);
    const int xs = edgeColumnOf(61.0 / 24, perDay), xa = edgeColumnOf(69.0 / 24, perDay);
    ASSERT_EQ(axisEnd, 626);
    ASSERT_EQ(xa, 634);
    // A time grid line may fall on one of the columns; every other one shows the band.
    const std::uint32_t asleep = 0xC0C0C0, grid = 0xD0D0D0;
    int band = 0;
    for (int x = axisEnd + 1; x < xa; ++x) {
        const auto c = colourAt(p, x, 150);
        EXPECT_TRUE(c == asleep || c == grid) << x;
        band += c == asleep;
    }
    EXPECT_GE(band, xa - axisEnd - 2);
    for (int x = xa; x < 640; ++x) {
        const auto c = colourAt(p, x, 150);
        EXPECT_TRUE(c == 0xFFFFFFu || c == grid) << "after the wake-up, at " << x;
    }
    // Thresholds: asleep rows up to the band's right edge, awake rows after it.
    for (int row : {rowOf(120, 0, -1.0), rowOf(80, 0, -1.0)}) {
        EXPECT_EQ(colourAt(p, xs + 1, row), 0u) << row;
        EXPECT_EQ(colourAt(p, xa - 1, row), 0u) << row;
        EXPECT_NE(colourAt(p, xa + 2, row), 0u) << row;
    }
    for (int row : {rowOf(140, 0, -1.0), rowOf(90, 0, -1.0)}) {
        EXPECT_NE(colourAt(p, axisEnd + 2, row), 0u) << row;
        EXPECT_EQ(colourAt(p, xa + 1, row), 0u) << row;
        EXPECT_EQ(colourAt(p, 639, row), 0u) << row;
    }
}
