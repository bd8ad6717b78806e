// The study report of a 7-day recording of 2,016 measurements: the form's
// preparation (sections, translation, every value and chart object) and the
// PDF export of its pages, with the default sections and with all of them.
#include "platform/DateTime.h"
#include "report/ReportStartup.h"
#include "report/fZALBReport.h"
#include "report/fr_e_pdf_3.h"
#include "study/ReportData.h"
#include "study/Signal.h"
#include "study/ZALBStudy.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

struct Week {
    TRawFileSignal<signed char> signal;
    TZALBStudy study;
    Week()
    {
        study.setSignal(&signal);
        study.setSleepTime("23:00");
        study.setWakeupTime("07:00");
        study.setSpecialTimeInit("13:00");
        study.setSpecialTimeEnd("15:00");
        study.setAsleepPS("120");
        study.setAsleepPD("80");
        study.setAwakePS("140");
        study.setAwakePD("90");
        const double start = zalb::datetime::encodeDate(2024, 1, 1) + 10.0 / 24;
        for (int i = 0; i < 2016; ++i) {
            const double t = start + i * 5.0 / 1440;
            const double night = std::cos((t - std::floor(t) - 0.125) * 2 * 3.141592653589793);
            TSignal::dataStruct r;
            r.id = i + 1;
            r.PS = static_cast<std::uint16_t>(132 - 18 * night + 9 * std::sin(i * 1.7));
            r.PD = static_cast<std::uint16_t>(84 - 12 * night + 6 * std::sin(i * 2.3));
            r.FC = static_cast<std::uint16_t>(74 - 10 * night + 5 * std::cos(i * 1.1));
            r.PS_ADQ = r.PS;
            r.PD_ADQ = r.PD;
            r.FC_ADQ = r.FC;
            r.time = t;
            r.Modo = i % 41 == 7 ? TSignal::MODE_REJECTED : 0;
            TSignal::computeDerived(r);
            signal.append(r);
        }
        study.dataChanged();
    }
};

void start()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    reportStartup();
}

void prepareAndExport(benchmark::State& state, bool allSections, bool exporting = true)
{
    start();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zalb-report-bench";
    std::filesystem::create_directories(folder);
    Week week;
    TXmlFileZALBReportData data((folder / "week.report").string().c_str(), true);
    if (allSections)
        data.setOption("printCorrelationGraphic", "true");
    week.study.setReportData(&data);
    const std::string pdf = (folder / "week.pdf").string();
    std::size_t pages = 0;
    for (auto _ : state) {
        TFormZALBReport form;
        form.report->ShowProgress = false;
        form.prepareStudyReport(&week.study);
        if (exporting)
            form.report->ExportTo<TfrPDFExportFilter2>(pdf);
        pages = form.report->EMFPages.Count();
    }
    state.counters["pages"] = static_cast<double>(pages);
    if (exporting)
        state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(pdf));
    std::filesystem::remove_all(folder);
}

void BM_StudyReportDefaultSections(benchmark::State& state)
{
    prepareAndExport(state, false);
}

void BM_StudyReportAllSections(benchmark::State& state)
{
    prepareAndExport(state, true);
}

// The preparation alone: what the report view waits for before it shows the pages.
void BM_StudyReportPrepareDefaultSections(benchmark::State& state)
{
    prepareAndExport(state, false, false);
}

} // namespace

BENCHMARK(BM_StudyReportPrepareDefaultSections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudyReportDefaultSections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudyReportAllSections)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
