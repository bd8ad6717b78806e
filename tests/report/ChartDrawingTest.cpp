// Pixels of DrawToBitmap pictures against the charts' own rules.
#include "pdf/PdfDoc.h"
#include "report/fr_e_pdf_3.h"
#include "report/frepCorrelView.h"
#include "report/frepCosinorView.h"
#include "report/frepHistogramView.h"
#include "report/frepSeriesView.h"
#include "report/frepZALBView.h"
#include "reportengine/FR_Canvas.h"
#include "reportengine/FR_State.h"
#include "study/ZALBAnalyzer.h"
#include "tests/report/ReportTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using reporttest::at;
using reporttest::colourAt;
using reporttest::countColour;

constexpr std::uint32_t black = 0x000000, white = 0xFFFFFF;

QImage draw(TfrCustomGraphicView& view, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    view.DrawToBitmap(picture);
    return picture;
}

// Where a chart puts a value: trunc((v - min) x scale + 0.5) from the plot's edge.
int atX(const zalb::report::ChartRect& plot, double min, double scale, double u)
{
    return static_cast<int>(std::trunc((u - min) * scale + 0.5)) + plot.left;
}
int atY(const zalb::report::ChartRect& plot, double min, double scale, double v)
{
    return static_cast<int>(std::trunc((v - min) * scale + 0.5)) + plot.bottom;
}

TEST(ChartDrawing, DrawToBitmapScalesToThePictureAndRestoresTheBounds)
{
    reporttest::TestStudy s;
    s.add(at(10), 120, 80, 70);
    s.add(at(11), 130, 85, 72);
    s.analyse();
    TfrSeriesView view;
    view.SetBounds(76, 148, 100, 36);
    view.setStudy(&s.study);
    view.AddSeries("PS", 0, true);
    view.setValueLimits(50, 200);
    view.copyStudyData();
    const QImage picture = draw(view, 328, 118);
    EXPECT_DOUBLE_EQ(view.ScaleX, 3.28);
    EXPECT_DOUBLE_EQ(view.ScaleY, 118.0 / 36);
    EXPECT_EQ(view.Left, 76);
    EXPECT_EQ(view.Top, 148);
    EXPECT_EQ(view.Width, 100);
    EXPECT_EQ(view.Height, 36);
    EXPECT_EQ(countColour(picture, 0xFF00FF, 0, 0, 328, 118), 0) << "the chart fills the whole picture";
    EXPECT_EQ(colourAt(picture, 0, 0), white);
    EXPECT_EQ(view.plotRect.right, 328) << "the plot reaches the picture's right edge";

    // The default drawing of the base: a red outline and diagonal.
    TfrCustomGraphicView base;
    base.SetBounds(0, 0, 20, 10);
    const QImage cross = draw(base, 20, 10);
    EXPECT_EQ(colourAt(cross, 0, 0), 0x0000FFu);
    EXPECT_EQ(colourAt(cross, 10, 5), 0x0000FFu);
    EXPECT_EQ(colourAt(cross, 10, 0), 0x0000FFu);
}

TEST(ChartDrawing, TextFollowsTheScaleOrIsEightPointsPrinting)
{
    TfrSeriesView view;
    struct Row {
        double scaleY;
        bool printing;
        double dpi;
        int pixels;
    } rows[] = {{1.0, false, 96, 10}, {0.05, false, 96, 1}, {2.54, false, 96, 25}, {0.05, true, 300, 33},
                {3.0, true, 96, 11}};
    for (const Row& row : rows) {
        view.ScaleY = row.scaleY;
        view.IsPrinting = row.printing ? 1 : 0;
        const QFont font = view.ChartFont(row.dpi);
        EXPECT_EQ(font.pixelSize(), row.pixels) << "scale " << row.scaleY << " printing " << row.printing;
        EXPECT_EQ(font.family(), "Arial");
    }
}

// One day from 10:00 to 12:00 the next day, every half hour.
struct Day {
    reporttest::TestStudy s;
    explicit Day(int rejectAt = -1, int rejectedValue = 0)
    {
        for (int i = 0; i <= 52; ++i) {
            const bool rejected = i == rejectAt;
            s.add(at(10 + 0.5 * i), rejected ? rejectedValue : 125, 85, 70, rejected);
        }
        s.analyse();
    }
};

TEST(ChartDrawing, SeriesChartShadesTheNightAndStepsTheThresholds)
{
    Day day;
    TfrSeriesView view;
    view.SetBounds(0, 0, 600, 300);
    view.setStudy(&day.s.study);
    view.AddSeries("PS", 0, true);
    view.setValueLimits(50, 200);
    view.setScaleInterval(1.0 / 24, 10);
    view.copyStudyData();
    view.color = 0x0000FF; // the curve in red, apart from the black grid
    const QImage picture = draw(view, 600, 300);
    const auto& plot = view.plotRect;
    const auto x = [&](double hours) { return atX(plot, view.xMin, view.xScale, at(hours)); };
    const auto y = [&](double v) { return atY(plot, view.yMin, view.yScale, v); };
    const int night1 = x(23), night2 = x(31);
    // The night band between 23:00 and 07:00, nowhere else.
    EXPECT_GT(countColour(picture, 0xF1F1F1, night1, plot.top, night2, plot.bottom), 0);
    EXPECT_EQ(countColour(picture, 0xF1F1F1, plot.left, plot.top, night1, plot.bottom), 0);
    EXPECT_EQ(countColour(picture, 0xF1F1F1, night2, plot.top, plot.right, plot.bottom), 0);
    EXPECT_EQ(countColour(picture, 0xF5F5F5, 0, 0, 600, 300), 0) << "no special interval";
    // Awake 140 outside the night, asleep 120 inside it: what the threshold
    // lines add to the picture.
    view.setMeanVisible(false);
    const QImage without = draw(view, 600, 300);
    const auto added = [&](int x1, int x2, double v) {
        int count = 0;
        for (int x = x1; x < x2; ++x)
            count += colourAt(picture, x, y(v)) == black && colourAt(without, x, y(v)) != black ? 1 : 0;
        return count;
    };
    EXPECT_GT(added(plot.left + 1, night1, 140), 0);
    EXPECT_GT(added(night2 + 1, plot.right, 140), 0);
    EXPECT_EQ(added(night1 + 1, night2, 140), 0);
    EXPECT_GT(added(night1 + 1, night2, 120), 0);
    EXPECT_EQ(added(plot.left + 1, night1, 120), 0);
    EXPECT_EQ(added(plot.left + 1, night1, 80), 0);
    EXPECT_GT(added(plot.left + 1, night1, 90), 0);
    // The curve: red at 125 in the middle of the day.
    EXPECT_EQ(colourAt(picture, x(15), y(125)), 0x0000FFu);
    // The column name in bold at the first point.
    EXPECT_GT(countColour(picture, 0x0000FF, x(10) + 2, y(125) - 10, x(10) + 30, y(125) - 1), 10);
}

// A step that is no step (zero, negative, not a number) draws no grid lines
// instead of looping for ever.
TEST(ChartDrawing, AGridStepThatIsNoStepDrawsNoGridLines)
{
    Day day;
    const auto series = [&](double step) {
        TfrSeriesView view;
        view.SetBounds(0, 0, 400, 200);
        view.setStudy(&day.s.study);
        view.AddSeries("PS", 0, true);
        view.setValueLimits(50, 200);
        view.setScaleInterval(1.0 / 24, step);
        view.copyStudyData();
        return draw(view, 400, 200);
    };
    const QImage none = series(0);
    EXPECT_EQ(series(-5), none);
    EXPECT_EQ(series(std::nan("")), none);
    EXPECT_EQ(series(INFINITY), none);
    EXPECT_NE(series(10), none) << "a real step draws its lines";
    const auto histogram = [&](double xStep, double yStep) {
        TfrHistogramView view;
        view.SetBounds(0, 0, 300, 200);
        view.setStudy(&day.s.study);
        view.AddSeries("PS", 0xFF0000, true);
        view.setScaleInterval(xStep, yStep);
        view.copyStudyData();
        return draw(view, 300, 200);
    };
    const QImage bare = histogram(0, 0);
    EXPECT_EQ(histogram(-1, std::nan("")), bare);
    EXPECT_NE(histogram(10, 10), bare);
}

TEST(ChartDrawing, ARejectedSampleIsSkipped)
{
    const auto picture = [](Day& day) {
        TfrSeriesView view;
        view.SetBounds(0, 0, 400, 200);
        view.setStudy(&day.s.study);
        view.AddSeries("PS", 0, true);
        view.setValueLimits(50, 300);
        view.copyStudyData();
        return draw(view, 400, 200);
    };
    Day clean, withArtefact(20, 280);
    EXPECT_EQ(picture(withArtefact), picture(clean)) << "the polyline joins the neighbours of the rejected sample";
}

TEST(ChartDrawing, AWholeWeekIsDrawn)
{
    reporttest::TestStudy s;
    for (int i = 0; i < 2016; ++i)
        s.add(at(10 + i / 12.0), 120 + (i % 7), 80, 70);
    s.analyse();
    TfrSeriesView view;
    view.SetBounds(0, 0, 800, 200);
    view.setStudy(&s.study);
    view.AddSeries("PS", 0, true);
    view.setValueLimits(50, 200);
    view.setMeanVisible(false);
    view.copyStudyData();
    view.color = 0x0000FF;
    const QImage picture = draw(view, 800, 200);
    const auto& plot = view.plotRect;
    const int lastDay = atX(plot, view.xMin, view.xScale, at(10 + 2000 / 12.0));
    EXPECT_GT(countColour(picture, 0x0000FF, lastDay, plot.top, plot.right, plot.bottom), 5)
        << "the curve reaches the last day";
}

// Systolic 160 at midday and 100 in the afternoon, against awake 140.
struct Pressures {
    reporttest::TestStudy s;
    Pressures()
    {
        for (int i = 0; i <= 40; ++i) {
            const double h = 10 + 0.5 * i;
            const int ps = h < 16 ? 200 : 100;
            s.add(at(h), ps, h < 16 ? 95 : 70, 70, i == 3);
        }
        s.analyse();
    }
};

QImage mainChart(Pressures& p, int style, bool printing, TfrZALBView& view)
{
    view.SetBounds(0, 0, 800, 600);
    view.setStudy(&p.s.study);
    view.setViewStyle(static_cast<std::uint8_t>(style));
    view.setValueLimits(0, 260);
    view.setScaleInterval(1.0 / 24, 10);
    view.copyStudyData();
    view.IsPrinting = printing ? 1 : 0;
    return draw(view, 800, 600);
}

TEST(ChartDrawing, MainChartStyles)
{
    Pressures p;
    {
        TfrZALBView view;
        const QImage picture = mainChart(p, 0, false, view);
        const auto& plot = view.plotRect;
        const int x = atX(plot, view.xMin, view.xScale, at(12));
        const int y = atY(plot, view.yMin, view.yScale, 150);
        EXPECT_EQ(colourAt(picture, x, y), 0x00CC00u) << "the band between systolic and diastolic";
        EXPECT_GT(countColour(picture, 0x008000, plot.left, plot.top, plot.right, plot.bottom), 100) << "outline";
        EXPECT_EQ(countColour(picture, 0x0000FF, 0, 0, 800, 600), 0);
    }
    {
        TfrZALBView view;
        const QImage picture = mainChart(p, 1, false, view);
        EXPECT_EQ(countColour(picture, 0x00CC00, 0, 0, 800, 600), 0) << "sticks only";
        const auto& plot = view.plotRect;
        const int x = atX(plot, view.xMin, view.xScale, at(12));
        const int y = atY(plot, view.yMin, view.yScale, 150);
        EXPECT_EQ(colourAt(picture, x, y), 0x008000u) << "the stick of 12:00";
    }
    for (bool printing : {false, true}) {
        TfrZALBView view;
        const QImage picture = mainChart(p, 2, printing, view);
        const auto& plot = view.plotRect;
        const int x = atX(plot, view.xMin, view.xScale, at(12.25));
        const int x2 = atX(plot, view.xMin, view.xScale, at(19.25));
        const auto y = [&](double v) { return atY(plot, view.yMin, view.yScale, v); };
        EXPECT_EQ(colourAt(picture, x, y(170)), 0x0000FFu) << "hyper above awake 140, printing " << printing;
        EXPECT_EQ(colourAt(picture, x2, y(120)), 0x008000u) << "hypo below awake 140, printing " << printing;
        EXPECT_EQ(countColour(picture, 0x0000FF, x, y(260), x + 1, y(205)), 0) << "nothing above the curve";
        EXPECT_EQ(colourAt(picture, x, y(140)), black) << "the threshold step";
    }
    {
        TfrZALBView view;
        const QImage picture = mainChart(p, 3, false, view);
        const auto& plot = view.plotRect;
        const int x = atX(plot, view.xMin, view.xScale, at(12)) + 3;
        const int ya = atY(plot, view.yMin, view.yScale, 140) - plot.top;
        ASSERT_GT(ya, 200);
        // Rows above the threshold: yellow lowered by 0x200 per row, red from row 127.
        EXPECT_EQ(colourAt(picture, x, plot.top + ya - 1), 0x00FDFFu);
        EXPECT_EQ(colourAt(picture, x, plot.top + ya - 64), 0x00FFFFu - 64 * 0x200);
        EXPECT_EQ(colourAt(picture, x, plot.top + ya - 127), 0x0001FFu);
    }
    {
        // An empty time range: the background only.
        reporttest::TestStudy one;
        one.add(at(10), 120, 80, 70);
        one.analyse();
        for (int style = 0; style < 4; ++style) {
            TfrZALBView view;
            view.SetBounds(0, 0, 200, 100);
            view.setStudy(&one.study);
            view.setViewStyle(static_cast<std::uint8_t>(style));
            view.setValueLimits(0, 260);
            view.copyStudyData();
            const QImage picture = draw(view, 200, 100);
            EXPECT_EQ(countColour(picture, white, 0, 0, 200, 100), 200 * 100) << "style " << style;
        }
    }
}

TEST(ChartDrawing, MainChartHidesHiddenCurvesOnly)
{
    Pressures p;
    TfrZALBView shown, hidden;
    const QImage a = mainChart(p, 0, false, shown);
    hidden.series[2].visible = false;
    hidden.series[0].visible = false;
    const QImage b = mainChart(p, 0, false, hidden);
    EXPECT_NE(a, b) << "no heart-rate curve";
    EXPECT_EQ(countColour(b, 0x00CC00, 0, 0, 800, 600), countColour(a, 0x00CC00, 0, 0, 800, 600))
        << "pressures drawn whatever series 0's flag";
}

struct Histogram {
    TfrHistogramView view;
    QImage picture;
    // The top edge of class j's bar (its outline row), or -1 when it has none.
    int top(int j) const
    {
        const int x = atX(view.plotRect, view.xMin, view.xScale, 5.0 * j + 2.5);
        for (int y = view.plotRect.top; y < view.plotRect.bottom; ++y)
            if (colourAt(picture, x, y) == 0xFF0000u)
                return y;
        return -1;
    }
    int y(double percent) const { return atY(view.plotRect, view.yMin, view.yScale, percent); }
};

void drawHistogram(Histogram& h, reporttest::TestStudy& s, const char* column, std::uint8_t range)
{
    h.view.SetBounds(0, 0, 600, 300);
    h.view.setStudy(&s.study);
    h.view.AddSeries(column, 0xFF0000, true);
    h.view.setRange(range);
    h.view.setValueLimits(0, 200, 0, 100);
    h.view.copyStudyData();
    h.picture = draw(h.view, 600, 300);
}

TEST(ChartDrawing, HistogramBarsArePercentagesOfThePeriod)
{
    reporttest::TestStudy s;
    int hour = 10;
    for (int ps : {118, 119, 120, 124, 125})
        s.add(at(hour++), ps, 80, 70);
    s.add(at(hour++), 180, 80, 70, true); // rejected: neither counted nor in the total
    s.analyse();
    Histogram h;
    drawHistogram(h, s, "PS", 0);
    EXPECT_EQ(h.top(23), h.y(40));
    EXPECT_EQ(h.top(24), h.y(40));
    EXPECT_EQ(h.top(25), h.y(20));
    EXPECT_EQ(h.top(22), -1);
    EXPECT_EQ(h.top(36), -1) << "the rejected 180";
    // The hatch: lines rising to the right inside the bar.
    const int x = atX(h.view.plotRect, 0, h.view.xScale, 116);
    int hatch = 0;
    for (int y = h.y(40) + 2; y < h.view.plotRect.bottom - 2; ++y)
        hatch += colourAt(h.picture, x, y) == 0xFF0000u ? 1 : 0;
    EXPECT_GT(hatch, 2);
}

TEST(ChartDrawing, HistogramClassesAreClampedAndScaledForTheDoubleProduct)
{
    reporttest::TestStudy s;
    s.add(at(10), 250, 80, 70);  // PP 170: class 34; PS 250: class 39
    s.add(at(11), 70, 90, 120);  // PP -20: class 0; DP 8,400: class 16
    s.add(at(12), 200, 80, 62);  // DP 12,400: class 24
    s.analyse();
    Histogram ps, pp, dp;
    drawHistogram(ps, s, "PS", 0);
    EXPECT_EQ(ps.top(39), ps.y(200.0 / 3)) << "250 and 200 fall into class 39";
    drawHistogram(pp, s, "PP", 0);
    EXPECT_EQ(pp.top(0), pp.y(100.0 / 3)) << "a negative pulse pressure counts in class 0";
    drawHistogram(dp, s, "DP", 0);
    EXPECT_EQ(dp.top(24), dp.y(100.0 / 3));
    EXPECT_EQ(dp.top(16), dp.y(100.0 / 3));
}

// Three nights: the asleep histogram counts every night, as the analysis does.
TEST(ChartDrawing, HistogramPeriodsFollowTheAnalysis)
{
    reporttest::TestStudy s;
    s.study.setSpecialTimeInit("22:00");
    s.study.setSpecialTimeEnd("06:00");
    for (int i = 0; i < 3 * 48 + 10; ++i) {
        const double h = 10 + 0.5 * i;
        const double clock = std::fmod(h, 24);
        const bool asleep = clock >= 23 || clock < 7;
        const int ps = !asleep ? 150 : h < 34 ? 100 : 110; // the first night 100, the others 110
        s.add(at(h), ps, 80, 70, i % 17 == 4);
    }
    s.analyse();
    const TZALBAnalyzer& asleep = *s.study.asleepAnalyzer;
    int first = 0;
    for (int i = 0; i < s.signal.size(); ++i)
        if (asleep.inPeriod(i) && s.signal.getValue("Rejected", i) == 0 && s.signal.getValue("PS", i) == 100)
            ++first;
    ASSERT_GT(first, 0);
    ASSERT_LT(first, asleep.valid);
    Histogram h;
    drawHistogram(h, s, "PS", 1);
    EXPECT_EQ(h.view.validCount, asleep.valid);
    EXPECT_EQ(h.top(20), h.y(100.0 * first / asleep.valid)) << "the first night";
    EXPECT_EQ(h.top(22), h.y(100.0 * (asleep.valid - first) / asleep.valid)) << "the other nights";
    EXPECT_EQ(h.top(30), -1) << "no awake measurement";

    Histogram awake;
    drawHistogram(awake, s, "PS", 2);
    EXPECT_EQ(awake.top(30), awake.y(100)) << "awake: every day, no night";

    // The special interval across midnight, on every day.
    Histogram special;
    drawHistogram(special, s, "PS", 3);
    EXPECT_EQ(special.view.validCount, s.study.specialAnalyzer->valid);
    EXPECT_NE(special.top(30), -1) << "22:00 to 23:00 is awake";
    EXPECT_NE(special.top(22), -1);
}

TEST(ChartDrawing, CorrelationFitsFromSixPoints)
{
    const auto draw6 = [](const std::vector<std::pair<int, int>>& points, const std::vector<bool>& rejected,
                          TfrCorrelView& view) {
        reporttest::TestStudy s;
        for (std::size_t i = 0; i < points.size(); ++i)
            s.add(at(10 + static_cast<double>(i)), points[i].first, 60, points[i].second, rejected[i]);
        s.analyse();
        view.SetBounds(0, 0, 600, 400);
        view.setStudy(&s.study);
        view.AddSeries("PS", "FC", 0x008000, true);
        view.setValueLimits(50, 300, 0, 400);
        view.setScaleInterval(50, 50);
        view.copyStudyData();
        return draw(view, 600, 400);
    };
    // y = 2x + 10.
    std::vector<std::pair<int, int>> line = {{80, 170}, {100, 210}, {120, 250}, {140, 290}, {160, 330}, {90, 190}};
    TfrCorrelView five, six, artefact;
    const QImage a = draw6({line.begin(), line.end() - 1}, std::vector<bool>(5, false), five);
    const QImage b = draw6(line, std::vector<bool>(6, false), six);
    const auto textBox = [](const TfrCorrelView& v, const QImage& p) {
        const int x = static_cast<int>(v.plotRect.right - 0.22 * 600), y = static_cast<int>(v.plotRect.top + 0.05 * 400);
        return countColour(p, black, x, y, x + 60, y + 12);
    };
    EXPECT_EQ(textBox(five, a), 0) << "five points: no coefficient";
    EXPECT_GT(textBox(six, b), 10) << "six points: R² written";
    EXPECT_EQ(TfrCorrelView::coefficientText(1.0), "R\xC2\xB2: 1.000");
    // The line runs from 10 below the least x to 10 above the greatest.
    const auto& plot = six.plotRect;
    const auto px = [&](double u) { return atX(plot, six.xMin, six.xScale, u); };
    const auto py = [&](double v) { return atY(plot, six.yMin, six.yScale, v); };
    EXPECT_EQ(colourAt(b, px(110), py(230)), black);
    EXPECT_EQ(countColour(b, black, px(64) - 2, py(138) - 2, px(64) + 3, py(138) + 3), 0) << "line starts at 70";
    EXPECT_GT(countColour(b, black, px(70) - 1, py(150) - 2, px(70) + 2, py(150) + 3), 0);
    EXPECT_GT(countColour(b, black, px(170) - 2, py(350) - 2, px(170) + 2, py(350) + 3), 0);
    EXPECT_EQ(countColour(b, black, px(176) - 2, py(362) - 2, px(176) + 3, py(362) + 3), 0) << "and ends at 170";
    EXPECT_EQ(countColour(a, black, px(110) - 1, py(230) - 1, px(110) + 2, py(230) + 2), 0) << "five: no line";
    // A rejected 310 at midday hides nothing after it.
    std::vector<std::pair<int, int>> withArtefact = {line[0], line[1], line[2], {310, 100}, line[3], line[4], line[5]};
    const QImage c = draw6(withArtefact, {false, false, false, true, false, false, false}, artefact);
    EXPECT_GT(textBox(artefact, c), 10) << "the six valid points after the rejected one are fitted";
    EXPECT_EQ(colourAt(c, px(160), py(330)), colourAt(b, px(160), py(330)));
    // All x equal: circles, no line and no coefficient.
    TfrCorrelView flat;
    const QImage d = draw6({{100, 150}, {100, 160}, {100, 170}, {100, 180}, {100, 190}, {100, 200}},
                           std::vector<bool>(6, false), flat);
    EXPECT_EQ(textBox(flat, d), 0);
}

TEST(ChartDrawing, CosinorDialSectorsAndVectors)
{
    TfrCosinorView view;
    view.SetBounds(0, 0, 400, 500);
    std::memcpy(view.snapshot.periodTimes.data(), "23:0007:0012:0014:00", 20);
    view.series = {{"PS", 0x0000FF, true}, {"PD", 0xFF0000, true}, {"FC", 0x00FF00, true}, {"PAM", 0xFF00FF, true}};
    view.snapshot.seriesCount = 4;
    view.amplitude = {30, 30, 0};
    view.acrophase = {0, 1.5707963267948966, 0};
    view.xMax = 1;
    const QImage picture = draw(view, 400, 500);
    // The dial's geometry from the plot.
    const int L = view.plotRect.left, w = view.plotRect.right - 30 - L;
    const int m = static_cast<int>(0.05 * w), T = static_cast<int>(view.plotRect.top + 3.2 * m), r = (w - 1) / 2;
    const int cx = L + r, cy = T + r;
    const auto at = [&](double minute, double rho) {
        const double a = (0.25 * minute - 90) * 3.141592653589793 / 180;
        return QPoint(static_cast<int>(cx + rho * std::cos(a)), static_cast<int>(cy + rho * std::sin(a)));
    };
    const auto colour = [&](QPoint p) { return colourAt(picture, p.x(), p.y()); };
    const double ring = r - m / 2.0;
    EXPECT_EQ(colour(at(60 * 1 + 30, ring)), 0xF1F1F1u) << "01:30 is in the night";
    EXPECT_EQ(colour(at(60 * 23 + 30, ring)), 0xF1F1F1u) << "23:30 too";
    EXPECT_EQ(colour(at(60 * 9 + 30, ring)), white) << "09:30 is not";
    EXPECT_EQ(colour(at(60 * 13 + 30, ring)), 0xF5F5F5u) << "the special interval 12:00 to 14:00";
    EXPECT_EQ(colour(at(60 * 11 + 30, ring)), white);
    EXPECT_EQ(colour(at(30, r / 2.0)), white) << "the sector shows only in the rim";
    // 30 mmHg is half the radius (60 mmHg); acrophase 0 points up, pi/2 left.
    EXPECT_EQ(colourAt(picture, cx, cy - r / 4), 0x0000FFu);
    EXPECT_EQ(colourAt(picture, cx - r / 4, cy), 0xFF0000u);
    EXPECT_EQ(colourAt(picture, cx, cy - r / 2 - m), 0x0000FFu) << "the circle around the tip";
    EXPECT_EQ(colourAt(picture, cx + 3, cy - r / 2 - m - 3), white);
    EXPECT_EQ(countColour(picture, 0xFF00FF, 0, 0, 400, 500), 0) << "a fourth series draws nothing";

    // Empty period texts and no time range: the dial without sectors or vectors.
    TfrCosinorView empty;
    empty.SetBounds(0, 0, 400, 500);
    const QImage bare = draw(empty, 400, 500);
    EXPECT_EQ(countColour(bare, 0xF1F1F1, 0, 0, 400, 500), 0);
    EXPECT_EQ(countColour(bare, 0xF5F5F5, 0, 0, 400, 500), 0);
    EXPECT_GT(countColour(bare, black, 0, 0, 400, 500), 100);
}

// The preview and the printer draw the same picture as the PDF export.
TEST(ChartDrawing, DrawOnAnEngineCanvasMatchesDrawToBitmap)
{
    Pressures p;
    TfrZALBView view;
    view.setStudy(&p.s.study);
    view.setViewStyle(3);
    view.setValueLimits(0, 260);
    view.setScaleInterval(1.0 / 24, 10);
    view.copyStudyData();
    view.SetBounds(30, 20, 300, 120);

    TfrStateScope scope(TfrStateScope::Start::Clean);
    frCur().DocMode = dmPrinting;
    QImage page(700, 400, QImage::Format_RGB32);
    page.fill(Qt::magenta);
    view.ScaleX = view.ScaleY = 2;
    view.OffsetX = 5;
    view.OffsetY = 7;
    {
        TfrCanvas canvas(page);
        view.Draw(canvas);
    }
    EXPECT_EQ(view.Left, 30) << "coordinates restored";
    EXPECT_EQ(view.Width, 300);
    QImage alone(600, 240, QImage::Format_RGB32);
    view.DrawToBitmap(alone);
    EXPECT_EQ(page.copy(65, 47, 600, 240), alone);
    EXPECT_EQ(reporttest::colourAt(page, 64, 47), 0xFF00FFu) << "nothing outside the object";
    EXPECT_EQ(reporttest::colourAt(page, 665, 47), 0xFF00FFu);
}

// A chart object far larger than a page (bounds a prepared page may hold)
// makes no picture larger than a picture may be: the preview draws its frame
// only and the PDF export leaves it out.
TEST(ChartDrawing, AChartFarLargerThanAPageMakesNoHugePicture)
{
    Pressures p;
    TfrZALBView view;
    view.setStudy(&p.s.study);
    view.setValueLimits(0, 260);
    view.copyStudyData();
    view.SetBounds(0, 0, 1000000, 1000000);
    view.FrameTyp = 0xF;
    EXPECT_EQ(zalb::report::chartImage(view), nullptr);

    TfrStateScope scope(TfrStateScope::Start::Clean);
    frCur().DocMode = dmPrinting;
    QImage page(60, 60, QImage::Format_RGB32);
    page.fill(Qt::magenta);
    {
        TfrCanvas canvas(page);
        view.Draw(canvas);
    }
    EXPECT_EQ(reporttest::colourAt(page, 0, 0), 0x000000u) << "the frame";
    EXPECT_EQ(reporttest::colourAt(page, 30, 30), 0xFF00FFu) << "no chart picture";
}

} // namespace
