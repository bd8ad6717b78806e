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

#include "bench/report/ReportWeek.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using Week = zalb::bench::Week;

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
