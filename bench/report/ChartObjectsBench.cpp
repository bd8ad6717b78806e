// The 43 chart objects of a study report (one main chart, six series charts,
// 24 histograms, 12 correlations) over a 7-day recording of 2,016
// measurements: DrawToBitmap at 300 dots per inch and the PDF image of each,
// as the PDF export makes them. Reports the time per report and the bytes of
// image data.
#include "pdf/PdfImages.h"
#include "platform/DateTime.h"
#include "report/ReportStartup.h"
#include "report/fr_e_pdf_3.h"
#include "report/frepCorrelView.h"
#include "report/frepHistogramView.h"
#include "report/frepSeriesView.h"
#include "report/frepZALBView.h"
#include "study/Signal.h"
#include "study/ZALBStudy.h"

#include "bench/report/ReportWeek.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using Week = zalb::bench::Week;

std::vector<std::unique_ptr<TfrCustomGraphicView>> reportCharts(TZALBStudy& study)
{
    const double halfHour = 1.0 / 48;
    std::vector<std::unique_ptr<TfrCustomGraphicView>> charts;
    auto main = std::make_unique<TfrZALBView>();
    main->SetBounds(76, 120, 633, 266); // the template's placeholders
    main->setStudy(&study);
    main->setValueLimits(0, 203);
    main->setScaleInterval(halfHour, 10);
    main->setViewStyle(0);
    main->copyStudyData();
    charts.push_back(std::move(main));
    const struct {
        const char* column;
        double max;
    } columns[] = {{"PS", 250}, {"PD", 150}, {"FC", 150}, {"PAM", 200}, {"PP", 150}, {"DP", 30000}};
    for (const auto& c : columns) {
        auto series = std::make_unique<TfrSeriesView>();
        series->SetBounds(84, 108, 616, 140);
        series->setStudy(&study);
        series->setValueLimits(0, c.max);
        series->setScaleInterval(halfHour, 10);
        series->AddSeries(c.column, 0x008000, true);
        series->setNumberFormat("0");
        series->copyStudyData();
        charts.push_back(std::move(series));
    }
    for (const auto& c : columns)
        for (std::uint8_t range = 0; range < 4; ++range) {
            auto histogram = std::make_unique<TfrHistogramView>();
            histogram->SetBounds(72, 95, 158, 142);
            histogram->setStudy(&study);
            histogram->setValueLimits(0, 200, 0, 46);
            histogram->setScaleInterval(halfHour, 10);
            histogram->AddSeries(c.column, 0x008000, true);
            histogram->setNumberFormat("0");
            histogram->setRange(range);
            histogram->setTitle(std::string(c.column) + " periodo");
            histogram->copyStudyData();
            charts.push_back(std::move(histogram));
        }
    const struct {
        const char *x, *y;
        double xMin, xMax, yMin, yMax;
    } pairs[] = {{"PD", "FC", 30, 150, 30, 150}, {"PS", "FC", 50, 300, 30, 150}, {"PS", "PD", 50, 300, 30, 150}};
    for (const auto& p : pairs)
        for (std::uint8_t range = 0; range < 4; ++range) {
            auto correl = std::make_unique<TfrCorrelView>();
            correl->SetBounds(76, 102, 208, 208);
            correl->setStudy(&study);
            correl->setValueLimits(p.xMin, p.xMax, p.yMin, p.yMax);
            correl->setScaleInterval(10, 10);
            correl->AddSeries(p.x, p.y, 0x008000, true);
            correl->setNumberFormat("0");
            correl->setRange(range);
            correl->copyStudyData();
            charts.push_back(std::move(correl));
        }
    return charts;
}

struct Charts {
    Week week;
    std::vector<std::unique_ptr<TfrCustomGraphicView>> charts;
    Charts() : charts(reportCharts(week.study)) {}
};

Charts& fixture()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    reportStartup();
    static Charts charts;
    return charts;
}

// The drawing alone, into pictures of the export's size.
void BM_DrawToBitmap(benchmark::State& state)
{
    auto& charts = fixture().charts;
    for (auto _ : state)
        for (auto& chart : charts) {
            QImage bitmap(static_cast<int>(300 / 25.4 / 3.6 * chart->Width), static_cast<int>(300 / 25.4 / 3.6 * chart->Height),
                          QImage::Format_RGB32);
            chart->DrawToBitmap(bitmap);
            benchmark::DoNotOptimize(bitmap);
        }
}

void BM_ReportCharts(benchmark::State& state)
{
    auto& charts = fixture().charts;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (auto& chart : charts) {
            std::unique_ptr<TPdfImage> image = zalb::report::chartImage(*chart);
            bytes += image->Stream().size();
            benchmark::DoNotOptimize(image);
        }
    }
    state.counters["charts"] = static_cast<double>(charts.size());
    state.counters["image_bytes"] = static_cast<double>(bytes);
}

} // namespace

BENCHMARK(BM_DrawToBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportCharts)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
