#include "charts/CosinorGraphic.h"
#include "study/ZALBAnalyzer.h"
#include "tests/charts/ChartTestSupport.h"

#include <QFontMetrics>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace charttest;

namespace {

constexpr double pi = std::numbers::pi;

struct DialFixture : testing::Test {
    TestStudy data;
    QWidget parent;
    TCosinorGraphic* dial = nullptr;

    void SetUp() override
    {
        for (int k = 0; k < 48; ++k)
            data.add(at(k * 0.5), 120, 80, 70);
        data.analyse();
        auto& stats = data.study.totalAnalyzer->stats;
        // Peaks at 06:00 (PS), 18:00 (PD) and 00:00 (FC).
        stats[TZALBAnalyzer::PS].amplitude = 20;
        stats[TZALBAnalyzer::PS].acrophase = -pi / 2;
        stats[TZALBAnalyzer::PD].amplitude = 15;
        stats[TZALBAnalyzer::PD].acrophase = pi / 2;
        stats[TZALBAnalyzer::FC].amplitude = 30;
        stats[TZALBAnalyzer::FC].acrophase = 0;
        stats[TZALBAnalyzer::PS].vrta = -3.5;
        dial = new TCosinorGraphic(&parent);
        dial->AddSeries("PS", 0x0000FF, true);
        dial->AddSeries("PD", 0x008000, true);
        dial->AddSeries("FC", 0xFF0000, true);
        dial->setStudy(&data.study);
        dial->setBounds(0, 0, 300, 300);
        dial->setBounds(0, 0, 320, 350);
    }
    std::uint32_t px(int x, int y) const { return colourAt(dial->picture(), x, y); }
    // A point of the ring 5 pixels inside the rim at a time of day.
    std::uint32_t ringAt(double hours) const
    {
        const double a = (hours * 60 / 4 - 90) * pi / 180;
        return px(static_cast<int>(155 + 130 * std::cos(a)), static_cast<int>(185 + 130 * std::sin(a)));
    }
};

} // namespace

TEST_F(DialFixture, GeometryOfA320By350Dial)
{
    EXPECT_EQ(dial->paintBox()->geometry(), QRect(4, 20, 312, 325));
    EXPECT_EQ(dial->picture().size(), QSize(312, 325));
    EXPECT_EQ(dial->plotLeft(), 20);
    EXPECT_EQ(dial->plotTop(), 20);
    EXPECT_EQ(dial->plotRight(), 292);
    EXPECT_EQ(dial->plotBottom(), 292);
    // Dial box (20, 50)-(292, 322), r = 135, centre (155, 185); the rim at 12:00 is at the bottom.
    EXPECT_EQ(px(155, 321), 0x000000u) << "rim at the bottom";
    EXPECT_EQ(px(155, 323), 0xFFFFFFu);
    // The dotted scale line at y = 20 from x = 20 to 155, ticks at x = 20, 65, 110, 155.
    int dots = 0;
    for (int x = 20; x < 155; ++x)
        dots += px(x, 20) == 0x000000u;
    EXPECT_GT(dots, 40);
    EXPECT_LT(dots, 110) << "dotted, not solid";
    // Ticks from row 16 to row 23 under their labels at (x - 5, 5); the brush is
    // white there, so each label's box of text height whitens the tick's top.
    const int textH = QFontMetrics(zalb::charts::chartFont()).height();
    ASSERT_GT(5 + textH, 16) << "the label box reaches the tick";
    ASSERT_LT(5 + textH, 24);
    for (int x : {20, 65, 110, 155}) {
        for (int y = 16; y < 5 + textH; ++y)
            EXPECT_EQ(px(x, y), 0xFFFFFFu) << "tick at " << x << " under its label, row " << y;
        for (int y = 5 + textH; y < 24; ++y)
            EXPECT_EQ(px(x, y), 0x000000u) << "tick at " << x << ", row " << y;
        EXPECT_NE(px(x, 24), 0x000000u) << "the tick leaves out its last pixel, at " << x;
    }
    savePicture(dial->grab().toImage(), "cosinor-panel");
    savePicture(dial->picture(), "cosinor-dial");
}

TEST_F(DialFixture, VectorsPointAtThePeakHour)
{
    // PS: 20 of 60 mmHg to the right (06:00), PD: 15 to the left (18:00), FC: 30 up (00:00).
    EXPECT_EQ(px(180, 185), 0x0000FFu);
    EXPECT_EQ(px(195, 185), 0x0000FFu);
    EXPECT_EQ(px(130, 185), 0x008000u);
    EXPECT_EQ(px(155, 140), 0xFF0000u);
    EXPECT_EQ(px(155, 125), 0xFF0000u);
    // The circle of radius 11 around the PS tip (200, 185): its right edge.
    int edge = 0;
    for (int y = 180; y <= 188; ++y)
        for (int x = 209; x <= 211; ++x)
            edge += px(x, y) == 0x0000FFu;
    EXPECT_GT(edge, 0);
    EXPECT_NE(px(155, 230), 0x0000FFu);
    // Amplitude 60 reaches the rim.
    data.study.totalAnalyzer->stats[TZALBAnalyzer::PS].amplitude = 60;
    dial->updateGraphic();
    EXPECT_EQ(px(285, 185), 0x0000FFu);
}

TEST_F(DialFixture, RingShowsTheAsleepPart)
{
    data.study.sleepColor = 0x00C0FF;
    dial->updateGraphic();
    for (double h : {23.5, 2.5, 6.5})
        EXPECT_EQ(ringAt(h), 0x00C0FFu) << h;
    for (double h : {7.5, 12.5, 22.5})
        EXPECT_EQ(ringAt(h), 0xFFFFFFu) << h;
    EXPECT_EQ(px(200, 100), 0xFFFFFFu) << "inside the ring stays white";
    // Same sleep and wake-up text: no sector.
    data.study.setWakeupTime("23:00");
    dial->updateGraphic();
    EXPECT_EQ(ringAt(2.5), 0xFFFFFFu);
}

TEST_F(DialFixture, ValuesTableAndDipLegend)
{
    const QTableWidget* values = dial->valuesTable();
    ASSERT_EQ(values->rowCount(), 7);
    ASSERT_EQ(values->columnCount(), 4);
    EXPECT_EQ(values->item(0, 1)->text(), QStringLiteral("PAS:   "));
    EXPECT_EQ(values->item(1, 0)->text(), QStringLiteral("MESOR:"));
    EXPECT_EQ(values->item(3, 1)->text(), QStringLiteral(" 6: 0"));
    EXPECT_EQ(values->item(3, 2)->text(), QStringLiteral("18: 0"));
    EXPECT_EQ(values->item(3, 3)->text(), QStringLiteral(" 0: 0"));
    EXPECT_EQ(values->item(2, 1)->text(), QStringLiteral("20.00"));
    EXPECT_EQ(values->item(5, 3)->text(), QString()) << "no variation for FC";
    EXPECT_EQ(values->columnWidth(0), 55);
    EXPECT_EQ(values->columnWidth(1), 75);

    struct Row {
        double dip;
        int marked;
    };
    for (Row row : {Row{-3.5, 0}, Row{0, 1}, Row{9.99, 1}, Row{10, 2}, Row{20, 3}, Row{35, 3}}) {
        data.study.totalAnalyzer->stats[TZALBAnalyzer::PS].vrta = row.dip;
        dial->updateGraphic();
        const QTableWidget* legend = dial->legendTable();
        ASSERT_EQ(legend->rowCount(), 4);
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(legend->item(r, 2)->text(), r == row.marked ? QStringLiteral("X") : QStringLiteral("-"))
                << "dip " << row.dip << " row " << r;
    }
}

TEST(DialClock, AcrophaseAsClockTime)
{
    struct Row {
        double phase;
        int hours, minutes;
    };
    for (Row row : {Row{-pi / 2, 6, 0}, Row{pi / 2, 18, 0}, Row{0, 0, 0}, Row{-pi, 12, 0}, Row{-pi / 4, 3, 0}}) {
        int h = -1, m = -1;
        TCosinorGraphic::acrophaseClock(row.phase, h, m);
        EXPECT_EQ(h, row.hours) << row.phase;
        EXPECT_EQ(m, row.minutes) << row.phase;
    }
}

TEST(DialEmpty, NothingWithoutAnalysisOrSize)
{
    TestStudy data;
    data.add(at(1), 120, 80, 70);
    QWidget parent;
    auto* dial = new TCosinorGraphic(&parent);
    dial->AddSeries("PS", 0x0000FF, true);
    dial->setStudy(&data.study); // not analysed: no total analysis
    dial->setBounds(0, 0, 300, 300);
    for (int y = 0; y < dial->picture().height(); y += 5)
        for (int x = 0; x < dial->picture().width(); x += 5)
            ASSERT_EQ(colourAt(dial->picture(), x, y), 0xFFFFFFu);
}

TEST(DialFromData, AFittedCosinePeakingAtSixPointsRight)
{
    TestStudy data;
    for (int k = 0; k < 48; ++k) {
        const double t = k / 48.0;
        data.add(at(24 * t), static_cast<int>(std::lround(120 + 20 * std::cos(2 * pi * (t - 0.25)))), 80, 70);
    }
    data.analyse();
    const auto& ps = data.study.totalAnalyzer->stats[TZALBAnalyzer::PS];
    ASSERT_NEAR(ps.acrophase, -pi / 2, 0.01);
    ASSERT_NEAR(ps.amplitude, 20, 0.2);
    QWidget parent;
    auto* dial = new TCosinorGraphic(&parent);
    dial->AddSeries("PS", 0x0000FF, true);
    dial->AddSeries("PD", 0x008000, false);
    dial->AddSeries("FC", 0xFF0000, false);
    dial->setStudy(&data.study);
    dial->setBounds(0, 0, 300, 300);
    dial->setBounds(0, 0, 320, 350);
    // Centre (155, 185), r = 135: about 45 pixels to the right.
    auto psAt = [&](int x) {
        for (int y = 183; y <= 188; ++y)
            if (colourAt(dial->picture(), x, y) == 0x0000FFu)
                return true;
        return false;
    };
    EXPECT_TRUE(psAt(170));
    EXPECT_TRUE(psAt(190));
    EXPECT_FALSE(psAt(140)) << "nothing to the left";
    // 06:00 or a minute before it, as the fit's rounding falls.
    const QString clock = dial->valuesTable()->item(3, 1)->text();
    EXPECT_TRUE(clock == QStringLiteral(" 6: 0") || clock == QStringLiteral(" 5:59")) << clock.toStdString();
}
