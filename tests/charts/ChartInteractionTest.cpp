#include "charts/CosinorGraphic.h"
#include "charts/DispersionGraphic.h"
#include "charts/HistoGraphic.h"
#include "charts/SeriesGraphic.h"
#include "charts/ZALBGraphic.h"
#include "study/ZALBAnalyzer.h"
#include "tests/charts/ChartTestSupport.h"

#include <QKeyEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <numeric>

using namespace charttest;

namespace {

// Each chart counts its full redraws.
template <typename Chart>
struct Counted : Chart {
    using Chart::Chart;
    int draws = 0;
    void draw() override
    {
        ++draws;
        Chart::draw();
    }
};

void click(QWidget* box, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), box->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), box->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
    QCoreApplication::sendEvent(box, &release);
}

void key(QWidget* chart, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, code, modifiers);
    QCoreApplication::sendEvent(chart, &event);
}

// A day from 12:00, one measurement every 15 minutes, and one chart of each kind.
struct StudyWindow : testing::Test {
    TestStudy data;
    QWidget parent;
    Counted<TSeriesGraphic>* series = nullptr;
    Counted<TZALBGraphic>* pressure = nullptr;
    Counted<THistoGraphic>* histogram = nullptr;
    Counted<TDispersionGraphic>* scatter = nullptr;
    Counted<TCosinorGraphic>* dial = nullptr;
    CountingObserver counter;

    void SetUp() override
    {
        for (int k = 0; k <= 96; ++k)
            data.add(at(12 + k * 0.25), 110 + k % 7 * 5, 70 + k % 5 * 3, 60 + k % 3);
        data.analyse();
        data.study.addObserver(&counter);
        series = new Counted<TSeriesGraphic>(&parent);
        series->setStudy(&data.study);
        series->AddSeries("PS", 0x0000FF, true);
        series->setValueLimits(0, 200);
        series->setBounds(0, 0, 648, 255); // plot (40, 0)-(640, 200), one day on it
        pressure = new Counted<TZALBGraphic>(&parent);
        pressure->setStudy(&data.study);
        pressure->setValueLimits(0, 200);
        pressure->setBounds(0, 0, 648, 255);
        histogram = new Counted<THistoGraphic>(&parent);
        histogram->setStudy(&data.study);
        histogram->AddSeries("PS", 0xFF0000, true);
        histogram->setBounds(0, 0, 448, 255);
        scatter = new Counted<TDispersionGraphic>(&parent);
        scatter->setStudy(&data.study);
        scatter->AddSeries("PS", "PD", 0xFF0000, true);
        scatter->setTimeLimits(40, 300);
        scatter->setValueLimits(30, 180);
        scatter->setBounds(0, 0, 448, 255);
        dial = new Counted<TCosinorGraphic>(&parent);
        dial->AddSeries("PS", 0x0000FF, true);
        dial->setStudy(&data.study);
        dial->setBounds(0, 0, 300, 300);
    }
    void TearDown() override { data.study.removeObserver(&counter); }
    int selected() const { return data.study.indexOfTime(data.study.selectedTime); }
    void selectSample(int k) { data.study.setSelectedTime(data.signal.getTime(k)); }
};

} // namespace

TEST_F(StudyWindow, ClickInsideThePlotSelectsTheNextSample)
{
    int fired = 0;
    series->setOnSelect([&](QWidget* sender) { fired += sender == series; });
    // x = 200: t = 12:00 + 160 / 600 of a day = 18:24, between 18:15 and 18:30.
    click(series->paintBox(), {200, 100});
    EXPECT_EQ(selected(), 26);
    EXPECT_DOUBLE_EQ(data.study.selectedTime, data.signal.getTime(26));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(counter.selected, 1);
    // On the value labels or the time labels: nothing.
    click(series->paintBox(), {20, 100});
    click(series->paintBox(), {200, 215});
    EXPECT_EQ(selected(), 26);
    EXPECT_EQ(counter.selected, 1);
}

TEST_F(StudyWindow, PlusAndMinusStepTheSelection)
{
    struct Step {
        int code;
        Qt::KeyboardModifiers modifiers;
        int expected;
    };
    selectSample(0);
    for (QWidget* chart : std::initializer_list<QWidget*>{series, pressure, scatter, dial}) {
        selectSample(1);
        const Step steps[] = {{Qt::Key_Plus, Qt::KeypadModifier, 2}, {Qt::Key_Plus, Qt::NoModifier, 3},
                              {Qt::Key_Minus, Qt::KeypadModifier, 2}, {Qt::Key_Minus, Qt::NoModifier, 1},
                              // The main keyboard's plus and minus key, unshifted and shifted.
                              {Qt::Key_Equal, Qt::NoModifier, 2}, {Qt::Key_Underscore, Qt::ShiftModifier, 1},
                              {Qt::Key_A, Qt::NoModifier, 1}, {Qt::Key_Minus, Qt::NoModifier, 0},
                              {Qt::Key_Minus, Qt::NoModifier, 0}};
        for (const Step& step : steps) {
            key(chart, step.code, step.modifiers);
            EXPECT_EQ(selected(), step.expected) << chart->metaObject()->className() << " key " << step.code;
        }
        selectSample(96);
        key(chart, Qt::Key_Plus);
        EXPECT_EQ(selected(), 96) << "plus on the last sample";
    }
}

TEST_F(StudyWindow, EveryObserverFollowsTheSelection)
{
    const int before[] = {series->draws, pressure->draws, scatter->draws, dial->draws, histogram->draws};
    key(series, Qt::Key_Plus);
    EXPECT_EQ(series->draws, before[0] + 1);
    EXPECT_EQ(pressure->draws, before[1] + 1);
    EXPECT_EQ(scatter->draws, before[2] + 1);
    EXPECT_EQ(dial->draws, before[3] + 1);
    EXPECT_EQ(histogram->draws, before[4]) << "the histogram shows no selection";
    EXPECT_EQ(counter.selected, 1);
}

TEST_F(StudyWindow, RejectingReanalysesAndRedrawsEveryChart)
{
    selectSample(40);
    const int valid = data.study.totalAnalyzer->valid;
    const QImage histogramBefore = histogram->picture().copy();
    const QImage pressureBefore = pressure->picture().copy();
    const int before[] = {series->draws, pressure->draws, histogram->draws, scatter->draws, dial->draws};
    pressure->invertSignalState();
    EXPECT_EQ(data.study.totalAnalyzer->valid, valid - 1);
    EXPECT_TRUE(data.study.modified);
    EXPECT_EQ(counter.changed, 1);
    EXPECT_EQ(series->draws, before[0] + 1);
    EXPECT_EQ(pressure->draws, before[1] + 1);
    EXPECT_EQ(histogram->draws, before[2] + 1);
    EXPECT_EQ(scatter->draws, before[3] + 1);
    EXPECT_EQ(dial->draws, before[4] + 1);
    EXPECT_NE(histogram->picture(), histogramBefore) << "the percentages changed";
    EXPECT_NE(pressure->picture(), pressureBefore);
    const auto& counts = histogram->lastCounts();
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), valid - 1);
}

TEST(ChartLifetime, ADestroyedChartIsNoLongerCalled)
{
    TestStudy data;
    for (int k = 0; k < 10; ++k)
        data.add(at(12 + k), 120, 80, 70);
    data.analyse();
    // Observers on both sides of the charts: each notification must still reach both, once.
    CountingObserver first, last;
    data.study.addObserver(&first);
    {
        QWidget parent;
        auto* series = new TSeriesGraphic(&parent);
        series->setStudy(&data.study);
        auto* histogram = new THistoGraphic(&parent);
        histogram->setStudy(&data.study);
        auto* scatter = new TDispersionGraphic(&parent);
        scatter->setStudy(&data.study);
        auto* dial = new TCosinorGraphic(&parent);
        dial->setStudy(&data.study);
        auto* pressure = new Counted<TZALBGraphic>(&parent);
        pressure->setStudy(&data.study);
        pressure->setStudy(&data.study); // bound twice: still one observer
        pressure->setBounds(0, 0, 648, 255);
        data.study.addObserver(&last);
        const int draws = pressure->draws;
        data.study.setSelectedTime(at(14));
        EXPECT_EQ(pressure->draws, draws + 1) << "a chart bound twice redraws once per notification";
        EXPECT_EQ(first.selected, 1);
        EXPECT_EQ(last.selected, 1);
    }
    EXPECT_NO_THROW(data.analyse());
    EXPECT_NO_THROW(data.study.setSelectedTime(at(15)));
    EXPECT_EQ(first.changed, 1);
    EXPECT_EQ(last.changed, 1);
    EXPECT_EQ(first.selected, 2);
    EXPECT_EQ(last.selected, 2);
    data.study.removeObserver(&first);
    data.study.removeObserver(&last);
}
