// One full redraw of each chart over a 7-day recording (2,016 measurements,
// one every 5 minutes), as a study window redraws on every selection change.
#include "charts/CosinorGraphic.h"
#include "charts/DispersionGraphic.h"
#include "charts/HistoGraphic.h"
#include "charts/SeriesGraphic.h"
#include "charts/ZALBGraphic.h"
#include "platform/DateTime.h"
#include "study/Signal.h"
#include "study/ZALBStudy.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

void ensureApplication()
{
    static std::unique_ptr<QApplication> app;
    if (app)
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
}

struct WeekStudy {
    TRawFileSignal<signed char> signal;
    TZALBStudy study;
    WeekStudy()
    {
        const double start = zalb::datetime::encodeDate(2024, 1, 1) + 0.5;
        for (int k = 0; k < 2016; ++k) {
            TSignal::dataStruct r;
            r.id = k + 1;
            r.time = start + k * 5.0 / 1440;
            const double day = r.time - std::floor(r.time);
            r.PS = static_cast<std::uint16_t>(125 + 15 * std::cos(2 * M_PI * (day - 0.6)) + k % 11);
            r.PD = static_cast<std::uint16_t>(78 + 10 * std::cos(2 * M_PI * (day - 0.6)) + k % 7);
            r.FC = static_cast<std::uint16_t>(70 + 8 * std::cos(2 * M_PI * (day - 0.55)) + k % 5);
            r.Modo = k % 97 == 0 ? TSignal::MODE_REJECTED : 0;
            TSignal::computeDerived(r);
            signal.append(r);
        }
        study.setSignal(&signal);
        study.setSleepTime("23:00");
        study.setWakeupTime("07:00");
        study.setSpecialTimeInit("14:00");
        study.setSpecialTimeEnd("16:00");
        study.setAsleepPS("120");
        study.setAsleepPD("80");
        study.setAwakePS("140");
        study.setAwakePD("90");
        study.dataChanged();
        study.setSelectedTime(signal.getTime(1000));
    }
};

WeekStudy& week()
{
    ensureApplication();
    static WeekStudy study;
    return study;
}

void BM_SeriesGraphic(benchmark::State& state)
{
    auto& data = week();
    QWidget parent;
    auto* chart = new TSeriesGraphic(&parent);
    chart->setStudy(&data.study);
    chart->AddSeries("PS", 0x0000FF, true);
    chart->setValueLimits(0, 250);
    chart->setScaleInterval(10.0 / 86400, 10);
    chart->setMeanVisible(true);
    chart->setBounds(0, 0, 1008, 325); // a 1,000 x 300 picture
    for (auto _ : state)
        chart->updateGraphic();
    state.counters["pixels"] = chart->picture().width() * chart->picture().height();
}
BENCHMARK(BM_SeriesGraphic)->Unit(benchmark::kMillisecond);

void BM_ZALBGraphic(benchmark::State& state)
{
    auto& data = week();
    QWidget parent;
    auto* chart = new TZALBGraphic(&parent);
    chart->setStudy(&data.study);
    chart->setValueLimits(0, 250);
    chart->setScaleInterval(10.0 / 86400, 10);
    chart->setMeanVisible(true);
    chart->setViewStyle(static_cast<TZALBGraphic::TZALBViewStyle>(state.range(0)));
    chart->setBounds(0, 0, 1008, 325);
    for (auto _ : state)
        chart->updateGraphic();
}
BENCHMARK(BM_ZALBGraphic)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_HistoGraphic(benchmark::State& state)
{
    auto& data = week();
    QWidget parent;
    auto* chart = new THistoGraphic(&parent);
    chart->setStudy(&data.study);
    chart->AddSeries("PS", 0xFF0000, true);
    chart->setBounds(0, 0, 300, 200);
    chart->setBounds(0, 0, 408, 255);
    for (auto _ : state)
        chart->updateGraphic();
}
BENCHMARK(BM_HistoGraphic)->Unit(benchmark::kMillisecond);

void BM_DispersionGraphic(benchmark::State& state)
{
    auto& data = week();
    QWidget parent;
    auto* chart = new TDispersionGraphic(&parent);
    chart->setStudy(&data.study);
    chart->AddSeries("PS", "PD", 0xFF0000, true);
    chart->setTimeLimits(40, 300);
    chart->setValueLimits(30, 180);
    chart->setNumberFormat("0");
    chart->setBounds(0, 0, 408, 255);
    for (auto _ : state)
        chart->updateGraphic();
}
BENCHMARK(BM_DispersionGraphic)->Unit(benchmark::kMillisecond);

void BM_CosinorGraphic(benchmark::State& state)
{
    auto& data = week();
    QWidget parent;
    auto* chart = new TCosinorGraphic(&parent);
    chart->AddSeries("PS", 0x0000FF, true);
    chart->AddSeries("PD", 0x008000, true);
    chart->AddSeries("FC", 0xFF0000, true);
    chart->setStudy(&data.study);
    chart->setBounds(0, 0, 300, 300);
    chart->setBounds(0, 0, 320, 350);
    for (auto _ : state)
        chart->updateGraphic();
}
BENCHMARK(BM_CosinorGraphic)->Unit(benchmark::kMillisecond);

} // namespace
