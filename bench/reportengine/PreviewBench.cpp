// The preview of the 50-page measurements table: one page painted at 100 %
// from cold, Next with its paint on a cold picture cache, and a wheel sweep
// over all pages (its slowest step).
#include "MeasurementsReport.h"
#include "reportengine/FR_State.h"
#include "reportengine/FR_View.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <chrono>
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
    frStartup();
}

// A panel of 800 x 1000 pixels (one A4 page in sight at 100 %) showing the table.
struct ShownReport {
    bench::MeasurementsReport r;
    QWidget host;
    TfrPreview* panel;
    ShownReport()
    {
        r.Build();
        host.resize(800, 1000);
        panel = new TfrPreview(&host);
        panel->setGeometry(0, 0, 800, 1000);
        host.show();
        QApplication::processEvents();
        frZoomMemory() = TfrZoomMemory{};
        panel->Connect(&r.report);
    }
    TfrPreviewForm& view() { return *panel->PreviewForm(); }
    // Cold: no kept pictures and no unpacked objects.
    void cool()
    {
        view().PageCache.Clear();
        for (std::size_t i = 0; i < view().ShownPages->Count(); ++i)
            view().ShownPages->Pages(i).Page.reset();
    }
};

void BM_PaintOnePageCold(benchmark::State& state)
{
    ensureApplication();
    ShownReport s;
    for (auto _ : state) {
        state.PauseTiming();
        s.cool();
        state.ResumeTiming();
        s.view().PageBox->repaint();
    }
    state.counters["drawn"] = s.view().PageBox->LastPaintDrawn();
}
BENCHMARK(BM_PaintOnePageCold)->Unit(benchmark::kMillisecond);

void BM_NextWithPaintCold(benchmark::State& state)
{
    ensureApplication();
    ShownReport s;
    for (auto _ : state) {
        state.PauseTiming();
        if (s.panel->GetPage() == s.panel->GetAllPages())
            s.panel->First();
        s.cool();
        state.ResumeTiming();
        s.panel->Next();
        // The scroll's own repaint: what it uncovered, as the event loop paints it.
        QApplication::processEvents();
    }
    state.counters["drawn"] = s.view().PageBox->LastPaintDrawn();
}
BENCHMARK(BM_NextWithPaintCold)->Unit(benchmark::kMillisecond);

void BM_WheelSweep50Pages(benchmark::State& state)
{
    ensureApplication();
    ShownReport s;
    double slowest = 0;
    int steps = 0, drawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.panel->First();
        s.view().VScrollBar->setValue(0);
        s.cool();
        s.view().PageBox->repaint();
        state.ResumeTiming();
        QScrollBar* bar = s.view().VScrollBar;
        steps = drawn = 0;
        while (bar->value() < bar->maximum()) {
            const auto t0 = std::chrono::steady_clock::now();
            s.view().WheelTurned(-120);
            QApplication::processEvents();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            slowest = std::max(slowest, ms);
            drawn += s.view().PageBox->LastPaintDrawn();
            ++steps;
        }
    }
    state.counters["steps"] = steps;
    state.counters["pages_drawn"] = drawn;
    state.counters["slowest_step_ms"] = slowest;
}
BENCHMARK(BM_WheelSweep50Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

namespace {
// Parts of a cold paint: unpacking a page's objects from its stream.
void BM_UnpackOnePage(benchmark::State& state)
{
    ensureApplication();
    ShownReport s;
    for (auto _ : state)
        s.view().ShownPages->ObjectsToPage(1);
}
BENCHMARK(BM_UnpackOnePage)->Unit(benchmark::kMillisecond);
} // namespace
