// The study report of a 7-day recording of 2,016 measurements and of a day of
// 96: the form's preparation (sections, translation, every value and chart
// object) and the PDF export of its pages, with the default sections and with
// all of them. ZALB_REPORT_BENCH_OUT=folder keeps the last PDF of each for a look.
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
#include <string>

namespace {


void start()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    reportStartup();
}

template <class Recording = zalb::bench::Week>
void prepareAndExport(benchmark::State& state, const char* name, bool allSections, bool exporting = true)
{
    start();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zalb-report-bench";
    std::filesystem::create_directories(folder);
    Recording recording;
    TXmlFileZALBReportData data((folder / "study.report").string().c_str(), true);
    if (allSections)
        data.setOption("printCorrelationGraphic", "true");
    recording.study.setReportData(&data);
    const std::string pdf = (folder / "study.pdf").string();
    std::size_t pages = 0;
    for (auto _ : state) {
        TFormZALBReport form;
        form.report->ShowProgress = false;
        form.prepareStudyReport(&recording.study);
        if (exporting)
            form.report->ExportTo<TfrPDFExportFilter2>(pdf);
        pages = form.report->EMFPages.Count();
    }
    state.counters["pages"] = static_cast<double>(pages);
    if (exporting) {
        state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(pdf));
        if (const char* keep = std::getenv("ZALB_REPORT_BENCH_OUT"))
            std::filesystem::copy_file(pdf, std::filesystem::path(keep) / (std::string(name) + ".pdf"),
                                       std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove_all(folder);
}

void BM_StudyReportDefaultSections(benchmark::State& state)
{
    prepareAndExport(state, "default-sections", false);
}

void BM_StudyReportAllSections(benchmark::State& state)
{
    prepareAndExport(state, "all-sections", true);
}

// A 24-hour recording at 15 minutes, the report a user saves most often.
void BM_StudyReportDay(benchmark::State& state)
{
    prepareAndExport<zalb::bench::Day>(state, "day", false);
}

// The preparation alone: what the report view waits for before it shows the pages.
void BM_StudyReportPrepareDefaultSections(benchmark::State& state)
{
    prepareAndExport(state, "prepare", false, false);
}

} // namespace

BENCHMARK(BM_StudyReportPrepareDefaultSections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudyReportDefaultSections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudyReportAllSections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudyReportDay)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
