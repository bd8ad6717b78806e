// The study window's chart views bound to a 7-day recording (2,016
// measurements): one F3 in the graph view (every view redraws) and one move of
// the selected measurement.
#include "bench/support/WeekStudy.h"
#include "ui/FrameCurves.h"
#include "ui/FrameDots.h"
#include "ui/FrameGraphs.h"
#include "ui/FrameHistograms.h"

#include <QApplication>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

using zalb::bench::ensureApplication;
using zalb::bench::WeekStudy;

// The four chart views in one window of the study window's view-pane size, the
// graph view shown and the others hidden, as the study window holds them.
struct Window {
    WeekStudy data;
    QWidget window;
    zalb::ui::TFrameGraphs* graphs;
    zalb::ui::TFrameCurves* curves;
    zalb::ui::TFrameHistograms* histograms;
    zalb::ui::TFrameDots* dots;
    explicit Window(bool allShown)
    {
        auto* layout = new QVBoxLayout(&window);
        graphs = new zalb::ui::TFrameGraphs(&window);
        curves = new zalb::ui::TFrameCurves(&window);
        histograms = new zalb::ui::TFrameHistograms(&window);
        dots = new zalb::ui::TFrameDots(&window);
        for (QWidget* frame : {static_cast<QWidget*>(graphs), static_cast<QWidget*>(curves),
                               static_cast<QWidget*>(histograms), static_cast<QWidget*>(dots)})
            layout->addWidget(frame);
        if (!allShown)
            for (QWidget* frame : {static_cast<QWidget*>(curves), static_cast<QWidget*>(histograms),
                                   static_cast<QWidget*>(dots)})
                frame->hide();
        window.resize(1000, allShown ? 4 * 480 : 480);
        graphs->setStudy(&data.study);
        curves->setStudy(&data.study);
        histograms->setStudy(&data.study);
        dots->setStudy(&data.study);
        window.show();
        QApplication::processEvents();
    }
    ~Window()
    {
        for (zalb::ui::TStudyFrame* frame : {static_cast<zalb::ui::TStudyFrame*>(graphs),
                                             static_cast<zalb::ui::TStudyFrame*>(curves),
                                             static_cast<zalb::ui::TStudyFrame*>(histograms),
                                             static_cast<zalb::ui::TStudyFrame*>(dots)})
            frame->detachStudy();
    }
};

Window& window(bool allShown = false)
{
    ensureApplication();
    if (allShown) {
        static Window all(true);
        return all;
    }
    static Window one(false);
    return one;
}

void BM_RejectWithF3(benchmark::State& state)
{
    Window& w = window();
    for (auto _ : state)
        w.graphs->acRejectExecute();
    if (state.iterations() % 2 != 0)
        w.graphs->acRejectExecute();
}
BENCHMARK(BM_RejectWithF3)->Unit(benchmark::kMillisecond);

// The same with every view laid out on screen at once (the worst case).
void BM_RejectWithF3AllShown(benchmark::State& state)
{
    Window& w = window(true);
    for (auto _ : state)
        w.graphs->acRejectExecute();
    if (state.iterations() % 2 != 0)
        w.graphs->acRejectExecute();
}
BENCHMARK(BM_RejectWithF3AllShown)->Unit(benchmark::kMillisecond);

void BM_MoveSelection(benchmark::State& state)
{
    Window& w = window(state.range(0) != 0);
    int k = 1000;
    for (auto _ : state) {
        k = k == 1000 ? 1001 : 1000;
        w.data.study.setSelectedTime(w.data.signal.getTime(k));
    }
}
BENCHMARK(BM_MoveSelection)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
