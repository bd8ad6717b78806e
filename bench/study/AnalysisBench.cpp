// The whole analysis of a study (four periods and the cosinor of the whole
// recording), as every data change runs it.
#include "platform/DateTime.h"
#include "study/Signal.h"
#include "study/ZALBAnalyzer.h"
#include "study/ZALBStudy.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using Series = TRawFileSignal<signed char>;

// A recording every `minutes` minutes for `days` days, with a day-night
// rhythm, some scatter and one measurement in twenty rejected.
std::unique_ptr<Series> recording(int days, int minutes)
{
    auto s = std::make_unique<Series>();
    const TDateTime start = zalb::datetime::encodeDateTime(2024, 3, 10, 8, 0, 0);
    const int count = days * 1440 / minutes;
    for (int i = 0; i < count; ++i) {
        const TDateTime t = start + i * minutes / 1440.0;
        const double phase = 2 * std::numbers::pi * (t - std::floor(t));
        TSignal::dataStruct r;
        r.id = i + 1;
        r.PS = r.PS_ADQ = static_cast<std::uint16_t>(122 + 12 * std::cos(phase - 2.5) + (i * 37) % 11);
        r.PD = r.PD_ADQ = static_cast<std::uint16_t>(76 + 8 * std::cos(phase - 2.4) + (i * 53) % 7);
        r.FC = r.FC_ADQ = static_cast<std::uint16_t>(70 + 9 * std::cos(phase - 2.2) + (i * 29) % 5);
        r.time = t;
        r.Modo = i % 20 == 7 ? TSignal::MODE_REJECTED : 0;
        TSignal::computeDerived(r);
        s->append(r);
    }
    return s;
}

void analyse(benchmark::State& state, int days, int minutes)
{
    const auto series = recording(days, minutes);
    TZALBStudy study;
    study.setSignal(series.get());
    study.setSleepTime("23:00");
    study.setWakeupTime("07:00");
    study.setSpecialTimeInit("13:00");
    study.setSpecialTimeEnd("15:00");
    study.setAsleepPS("120");
    study.setAsleepPD("70");
    study.setAwakePS("135");
    study.setAwakePD("85");
    for (auto _ : state) {
        study.dataChanged();
        benchmark::DoNotOptimize(study.totalAnalyzer->stats[0].mesor);
    }
    state.SetItemsProcessed(state.iterations() * series->size());
    state.counters["measurements"] = series->size();
}

void BM_Analysis7Days5Minutes(benchmark::State& state)
{
    analyse(state, 7, 5); // 2,016 measurements
}
void BM_Analysis24Hours15Minutes(benchmark::State& state)
{
    analyse(state, 1, 15); // 96 measurements
}
void BM_Analysis24Hours5Minutes(benchmark::State& state)
{
    analyse(state, 1, 5); // 288 measurements
}
void BM_Analysis28Days5Minutes(benchmark::State& state)
{
    analyse(state, 28, 5); // 8,064 measurements: the cost stays linear
}

} // namespace

BENCHMARK(BM_Analysis7Days5Minutes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Analysis24Hours15Minutes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Analysis24Hours5Minutes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Analysis28Days5Minutes)->Unit(benchmark::kMicrosecond);
