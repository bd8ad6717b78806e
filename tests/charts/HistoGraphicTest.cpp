#include "charts/HistoGraphic.h"
#include "study/ZALBAnalyzer.h"
#include "tests/charts/ChartTestSupport.h"

#include <QFontMetrics>
#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace charttest;

namespace {

// Panel 448 x 255: picture 440 x 230, plot (40, 0)-(440, 200); limits 0..200
// and 0..50 %: 2 columns per unit, -4 rows per percent.
constexpr int panelW = 448, panelH = 255;

int X(double v, double xMin = 0)
{
    return 40 + static_cast<int>(std::trunc((v - xMin) * 2.0 + 0.5));
}
int Y(double percent, double yMin = 0)
{
    return 200 + static_cast<int>(std::trunc((percent - yMin) * -4.0 + 0.5));
}

struct HistoFixture : testing::Test {
    TestStudy data;
    QWidget parent;
    THistoGraphic* chart = nullptr;

    void SetUp() override
    {
        // Ten accepted in the afternoon: 4 x 120 (bin 24), 3 x 131 (bin 26),
        // 2 x 199 and 1 x 250 (both bin 39); two rejected at 120.
        const int values[] = {120, 120, 120, 120, 131, 131, 131, 199, 199, 250};
        int k = 0;
        for (int v : values)
            data.add(at(13 + 0.25 * k++), v, 80, 70);
        data.add(at(16), 120, 80, 70, true);
        data.add(at(16.5), 120, 80, 70, true);
        // Three accepted at night (01:00-03:00 next day).
        data.add(at(25), 100, 60, 55);
        data.add(at(26), 102, 62, 55);
        data.add(at(27), 141, 61, 55);
        data.analyse();
        chart = new THistoGraphic(&parent);
        chart->setStudy(&data.study);
        chart->AddSeries("PS", 0xFF0000, true);
    }
    void show(THistoGraphic::TGraphRange range)
    {
        chart->setRange(range);
        chart->setBounds(0, 0, panelW, panelH);
        chart->updateGraphic();
    }
    std::uint32_t px(int x, int y) const { return colourAt(chart->picture(), x, y); }
    // Top row of the bar of bin b, or 200 when there is none.
    int barTop(int b) const
    {
        const int x = (X(5.0 * b) + X(5.0 * b + 5)) / 2;
        int y = 199;
        while (y >= 0 && px(x, y) == 0xFF0000u)
            --y;
        return y + 1;
    }
};

} // namespace

TEST_F(HistoFixture, BarTopsOfACraftedDistribution)
{
    // Awake period: 10 accepted in the afternoon; the rejected ones are not counted.
    show(THistoGraphic::grAwake);
    savePicture(chart->picture(), "histogram-awake");
    ASSERT_EQ(data.study.awakeAnalyzer->valid, 10);
    struct Row {
        int bin;
        double percent;
    };
    for (Row row : {Row{24, 40}, Row{26, 30}, Row{39, 30}, Row{20, 0}, Row{25, 0}})
        EXPECT_EQ(barTop(row.bin), row.percent > 0 ? Y(row.percent) : 200) << "bin " << row.bin;
    // Bar edges: bin 24 spans the columns X(120) .. X(125) - 1.
    EXPECT_EQ(px(X(120), 150), 0xFF0000u);
    EXPECT_EQ(px(X(125) - 1, 150), 0xFF0000u);
    EXPECT_NE(px(X(125), 150), 0xFF0000u);
    EXPECT_NE(px(X(120) - 1, 150), 0xFF0000u);
}

TEST_F(HistoFixture, PercentagesOfAPeriodAddUp)
{
    for (auto range : {THistoGraphic::grAll, THistoGraphic::grAwake, THistoGraphic::grAsleep}) {
        show(range);
        const auto& counts = chart->lastCounts();
        ASSERT_EQ(counts.size(), 40u);
        const auto* analyzer = range == THistoGraphic::grAll     ? data.study.totalAnalyzer
                               : range == THistoGraphic::grAwake ? data.study.awakeAnalyzer
                                                                 : data.study.asleepAnalyzer;
        EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), analyzer->valid) << "range " << range;
    }
    show(THistoGraphic::grAsleep);
    EXPECT_EQ(chart->lastCounts()[20], 2) << "100 and 102";
    EXPECT_EQ(chart->lastCounts()[28], 1) << "141";
    EXPECT_EQ(barTop(20), 0) << "66.7 % on a 0..50 axis: clipped to the plot";
}

TEST_F(HistoFixture, GridReferenceLineAndClipping)
{
    chart->setMeanValue(140);
    show(THistoGraphic::grAll);
    const int x = X(140);
    EXPECT_EQ(px(x, 5), 0x000000u) << "reference line";
    EXPECT_EQ(px(x, 209), 0x000000u);
    EXPECT_NE(px(x, 210), 0x000000u);
    // Percent grid every 10 % (lines more than h apart), value grid every 20.
    EXPECT_EQ(px(35, Y(10)), 0xD0D0D0u);
    const QFont font = zalb::charts::chartFont();
    const int w = QFontMetrics(font).horizontalAdvance("000") + 10;
    const double step = (std::floor(w / (2.0 * 10) + 0.5) + 1) * 10;
    EXPECT_EQ(px(X(step), 205), 0xD0D0D0u);
    EXPECT_EQ(px(X(2 * step), 100), 0xD0D0D0u);
    // A bin of 100 % on a 0..50 axis stays inside the plot.
    TestStudy one;
    for (int k = 0; k < 6; ++k)
        one.add(at(12 + k), 120, 80, 70);
    one.analyse();
    chart->setStudy(&one.study);
    EXPECT_EQ(px(X(122), 0), 0xFF0000u);
    EXPECT_EQ(px(X(122), 199), 0xFF0000u);
    EXPECT_NE(px(X(122), 200), 0xFF0000u);
    chart->setStudy(&data.study); // the chart must not outlive the study it watches
}

TEST(HistoClasses, OutOfRangeValuesLandInTheEndBins)
{
    TestStudy data;
    data.add(at(12), 80, 90, 70);   // PP -10 (bin 0), DP 5600 (bin 11)
    data.add(at(13), 120, 80, 70);  // PP 40 (bin 8), DP 8400 (bin 16)
    data.add(at(14), 250, 20, 300); // PP 230 (bin 39), DP 75000 (bin 39)
    data.add(at(15), 199, 99, 50);  // PP 100 (bin 20), DP 9950 (bin 19)
    data.analyse();
    QWidget parent;
    struct Row {
        const char* column;
        std::vector<int> bins;
    };
    for (const Row& row : {Row{"PP", {0, 8, 39, 20}}, Row{"DP", {11, 16, 39, 19}}}) {
        auto* chart = new THistoGraphic(&parent);
        chart->setStudy(&data.study);
        chart->AddSeries(row.column, 0xFF0000, true);
        chart->setBounds(0, 0, panelW, panelH);
        std::vector<int> expected(40, 0);
        for (int bin : row.bins)
            ++expected[static_cast<std::size_t>(bin)];
        EXPECT_EQ(chart->lastCounts(), expected) << row.column;
    }
}

TEST_F(HistoFixture, DragOnTheLabelBandPansAndZooms)
{
    show(THistoGraphic::grAll);
    QWidget* box = chart->paintBox();
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), box->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &event);
    };
    // Inside the plot: nothing moves.
    send(QEvent::MouseButtonPress, {200, 100}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {210, 100}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {210, 100}, Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(chart->axes().xMin, 0);
    // On the value labels: +10 columns on a 440-wide box moves 200 * 10 / 440 units.
    send(QEvent::MouseButtonPress, {200, 215}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {210, 215}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {210, 215}, Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(chart->axes().xMin, -200.0 * 10 / 440);
    EXPECT_DOUBLE_EQ(chart->axes().xMax, 200 - 200.0 * 10 / 440);
    EXPECT_DOUBLE_EQ(chart->axes().yMin, 0);
    // Zoom: the range narrows on both sides.
    chart->setValueLimits(0, 200, 0, 50);
    chart->setInteraction(THistoGraphic::giZoom);
    send(QEvent::MouseButtonPress, {20, 215}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {42, 215}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {42, 215}, Qt::LeftButton, Qt::NoButton);
    EXPECT_DOUBLE_EQ(chart->axes().xMin, 10);
    EXPECT_DOUBLE_EQ(chart->axes().xMax, 190);
    // A zoom past zero length draws the empty chart.
    send(QEvent::MouseButtonPress, {20, 215}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {400, 215}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {400, 215}, Qt::LeftButton, Qt::NoButton);
    EXPECT_LT(chart->axes().xMax - chart->axes().xMin, 0);
    EXPECT_EQ(px(X(122, 0), 199), 0xFFFFFFu);
    EXPECT_EQ(px(38, 100), 0xFFFFFFu) << "not even the shading";
}

// The curve style draws the series over time: each accepted sample joined to
// the next accepted one when that one comes before the last sample and before
// the axis end, else one black pixel; the drawing stops past the axis end.
TEST(HistoCurve, SamplesJoinedOverTime)
{
    // 12:00 .. 18:00 on the 400 columns of the plot; values 0..200 on its 200 rows.
    const double xMin = at(12), xMax = at(18);
    const double xScale = 400 / (xMax - xMin);
    auto cx = [&](double hours) { return 40 + static_cast<int>(std::trunc((at(hours) - xMin) * xScale + 0.5)); };
    auto cy = [](double v) { return 200 + static_cast<int>(std::trunc(v * -1.0 + 0.5)); };
    struct Sample {
        double hours;
        int ps;
        bool rejected;
    };
    // Rows 90 and 70 lie off the percent grid (every 20 rows).
    const Sample samples[] = {
        {12.5, 110, false}, {13, 110, false}, {14, 150, true}, {15, 110, false},
        {16, 130, false},   {17, 130, false}, {18, 130, false}, {20, 130, false}, {21, 130, false},
    };
    TestStudy data;
    for (const Sample& s : samples)
        data.add(at(s.hours), s.ps, 80, 70, s.rejected);
    data.analyse();
    QWidget parent;
    auto* chart = new THistoGraphic(&parent);
    chart->setStudy(&data.study);
    chart->AddSeries("PS", 0xFF0000, true);
    chart->setValueLimits(xMin, xMax, 0, 200);
    chart->setStyle(THistoGraphic::gsCurve);
    chart->setBounds(0, 0, panelW, panelH);
    const QImage& p = chart->picture();
    savePicture(p, "histogram-curve");
    const std::uint32_t blue = 0xFF0000, black = 0; // 0x00BBGGRR
    struct Probe {
        const char* what;
        int x, y;
        std::uint32_t colour;
    };
    const Probe probes[] = {
        {"12:30 joined to 13:00", cx(12.5), cy(110), blue},
        {"between them", (cx(12.5) + cx(13)) / 2, cy(110), blue},
        {"13:00 joined over the rejected 14:00 to 15:00", cx(14), cy(110), blue},
        {"the rejected sample is not drawn", cx(14), cy(150), 0xFFFFFF},
        {"15:00 joined to 16:00, first pixel", cx(15), cy(110), blue},
        {"16:00 joined to 17:00", (cx(16) + cx(17)) / 2, cy(130), blue},
        {"17:00: the next sample lies at the axis end, not before it", cx(17), cy(130), black},
        {"no line toward 18:00", cx(17) + 1, cy(130), 0xFFFFFF},
        {"no line toward 18:00, last column", 439, cy(130), 0xFFFFFF},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(colourAt(p, probe.x, probe.y), probe.colour) << probe.what;
    EXPECT_TRUE(chart->lastCounts().empty()) << "no bins are counted for a curve";

    // The last sample is never joined: the one before it ends in a black pixel.
    TestStudy three;
    three.add(at(13), 110, 80, 70);
    three.add(at(14), 110, 80, 70);
    three.add(at(15), 110, 80, 70);
    three.analyse();
    chart->setStudy(&three.study);
    EXPECT_EQ(colourAt(p, cx(13), cy(110)), blue);
    EXPECT_EQ(colourAt(p, cx(14) - 1, cy(110)), blue) << "13:00 joined to 14:00";
    EXPECT_EQ(colourAt(p, cx(14), cy(110)), black) << "14:00: its next sample is the last";
    EXPECT_EQ(colourAt(p, cx(14) + 1, cy(110)), 0xFFFFFFu) << "no line to the last sample";
    EXPECT_EQ(colourAt(p, cx(15), cy(110)), black) << "the last sample: one black pixel";
    chart->setStudy(&data.study); // the chart must not outlive the study it watches
}
