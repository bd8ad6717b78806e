// One full redraw of each chart over a 7-day recording (2,016 measurements,
// one every 5 minutes), as a study window redraws on every selection change.
#include "bench/support/WeekStudy.h"
#include "charts/CosinorGraphic.h"
#include "charts/DispersionGraphic.h"
#include "charts/HistoGraphic.h"
#include "charts/SeriesGraphic.h"
#include "charts/ZALBGraphic.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

using zalb::bench::ensureApplication;
using zalb::bench::WeekStudy;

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
