// The study window's statistics tree, measurements table and hourly averages
// over a 7-day recording (2,016 measurements, one every 5 minutes): one
// rejection (re-analysis, tree rebuild, table and averages refresh, repaint)
// and the binding of the three views.
#include "platform/DateTime.h"
#include "study/Signal.h"
#include "study/ZALBStudy.h"
#include "ui/FrameAverages.h"
#include "ui/FrameData.h"
#include "ui/FrameTables.h"

#include <QApplication>
#include <QAction>
#include <QHBoxLayout>
#include <QTableView>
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
            r.PS = r.PS_ADQ = static_cast<std::uint16_t>(125 + 15 * std::cos(2 * M_PI * (day - 0.6)) + k % 11);
            r.PD = r.PD_ADQ = static_cast<std::uint16_t>(78 + 10 * std::cos(2 * M_PI * (day - 0.6)) + k % 7);
            r.FC = r.FC_ADQ = static_cast<std::uint16_t>(70 + 8 * std::cos(2 * M_PI * (day - 0.55)) + k % 5);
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
    }
};

// The three views side by side in one shown window, as in the study window.
struct Views {
    QWidget window;
    zalb::ui::TFrameData* data;
    zalb::ui::TFrameTables* tables;
    zalb::ui::TFrameAverages* averages;
    Views()
    {
        auto* layout = new QHBoxLayout(&window);
        tables = new zalb::ui::TFrameTables(&window);
        averages = new zalb::ui::TFrameAverages(&window);
        data = new zalb::ui::TFrameData(&window);
        layout->addWidget(tables);
        layout->addWidget(averages);
        layout->addWidget(data);
        window.resize(1280, 300);
    }
    void bind(TZALBStudy* study)
    {
        tables->setStudy(study);
        averages->setStudy(study);
        data->setStudy(study);
    }
    ~Views()
    {
        tables->detachStudy();
        averages->detachStudy();
        data->detachStudy();
    }
};

void BM_OneRejection(benchmark::State& state)
{
    ensureApplication();
    WeekStudy week;
    Views views;
    views.bind(&week.study);
    views.window.show();
    QApplication::processEvents();
    views.tables->table->selectRow(1000);
    int flag = 0;
    for (auto _ : state) {
        flag ^= 1;
        views.tables->acReject->trigger();
        views.window.repaint();
    }
    benchmark::DoNotOptimize(flag);
}
BENCHMARK(BM_OneRejection)->Unit(benchmark::kMillisecond);

void BM_BindThreeViews(benchmark::State& state)
{
    ensureApplication();
    WeekStudy week;
    for (auto _ : state) {
        Views views;
        views.bind(&week.study);
        views.window.show();
        views.window.repaint();
    }
}
BENCHMARK(BM_BindThreeViews)->Unit(benchmark::kMillisecond);

} // namespace
