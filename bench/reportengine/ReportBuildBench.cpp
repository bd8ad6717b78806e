// One build pass of a 50-page measurements table (2,000 rows of five texts
// and a rule, under a page footer), and one of its pages drawn on A4; the
// whole preparation run without a window, and its export through a filter
// that discards what it gets.
#include "reportengine/FR_Canvas.h"
#include "reportengine/FR_Class.h"
#include "MeasurementsReport.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

void ensureApplication()
{
    static std::unique_ptr<QGuiApplication> app;
    if (app)
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
    frStartup();
}

void BM_DoBuildReport50Pages(benchmark::State& state)
{
    ensureApplication();
    bench::MeasurementsReport r;
    for (auto _ : state) {
        r.Build();
        benchmark::DoNotOptimize(r.report.EMFPages.Count());
    }
    state.counters["pages"] = static_cast<double>(r.report.EMFPages.Count());
}
BENCHMARK(BM_DoBuildReport50Pages)->Unit(benchmark::kMillisecond);

void BM_DrawOnePageA4(benchmark::State& state)
{
    ensureApplication();
    bench::MeasurementsReport r;
    r.Build();
    TfrStateScope scope{TfrStateScope::Start::Clean};
    QImage image(752, 1071, QImage::Format_RGB32);
    TfrPageInfo& info = r.report.EMFPages.Pages(1);
    info.Visible = 1;
    for (auto _ : state) {
        image.fill(Qt::white);
        TfrCanvas canvas(image);
        r.report.EMFPages.Draw(1, canvas, {0, 0, 752, 1071});
    }
}
BENCHMARK(BM_DrawOnePageA4)->Unit(benchmark::kMillisecond);

void BM_PrepareReport50Pages(benchmark::State& state)
{
    ensureApplication();
    bench::MeasurementsReport r;
    r.report.ShowProgress = false;
    TfrStateScope scope{TfrStateScope::Start::Clean};
    for (auto _ : state)
        benchmark::DoNotOptimize(r.report.PrepareReport());
    state.counters["pages"] = static_cast<double>(r.report.EMFPages.Count());
}
BENCHMARK(BM_PrepareReport50Pages)->Unit(benchmark::kMillisecond);

// Receives every object and line and keeps nothing.
class TDiscardingFilter : public TfrExportFilter {
public:
    using TfrExportFilter::TfrExportFilter;
    void OnData(std::int32_t x, std::int32_t, TfrView*) override { benchmark::DoNotOptimize(x); }
    void OnText(std::int32_t x, std::int32_t, const std::string&, TfrView*) override { benchmark::DoNotOptimize(x); }
};

void BM_Export50PagesDiscarding(benchmark::State& state)
{
    ensureApplication();
    bench::MeasurementsReport r;
    r.report.ShowProgress = false;
    TfrStateScope scope{TfrStateScope::Start::Clean};
    r.report.PrepareReport();
    const std::string file = (std::filesystem::temp_directory_path() / "zalb-bench-export.txt").string();
    for (auto _ : state)
        r.report.ExportTo<TDiscardingFilter>(file);
    std::filesystem::remove(file);
    state.counters["pages"] = static_cast<double>(r.report.EMFPages.Count());
}
BENCHMARK(BM_Export50PagesDiscarding)->Unit(benchmark::kMillisecond);

} // namespace
