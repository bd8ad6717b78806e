// Each chart object drawn as the PDF export draws it (300 dots per inch of
// its report size) from a realistic day and night, saved for a look by eye.
#include "report/frepCorrelView.h"
#include "report/frepCosinorView.h"
#include "report/frepHistogramView.h"
#include "report/frepSeriesView.h"
#include "report/frepZALBView.h"
#include "tests/report/ReportTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using reporttest::at;

// 300 dots per inch of a size in report units (1/3.6 mm).
int exportPixels(int units) { return static_cast<int>(300 / 25.4 * (1 / 3.6) * units); }

struct Day {
    reporttest::TestStudy s;
    Day()
    {
        s.study.setSpecialTimeInit("13:00");
        s.study.setSpecialTimeEnd("15:00");
        for (int i = 0; i < 24 * 4; ++i) {
            const double h = 9 + 0.25 * i;
            const double night = std::cos((h - 3) / 24 * 2 * 3.141592653589793);
            const int ps = static_cast<int>(132 - 18 * night + 9 * std::sin(i * 1.7));
            const int pd = static_cast<int>(84 - 12 * night + 6 * std::sin(i * 2.3));
            const int fc = static_cast<int>(74 - 10 * night + 5 * std::cos(i * 1.1));
            s.add(at(h), ps, pd, fc, i % 23 == 5);
        }
        s.analyse();
    }
};

QImage draw(TfrCustomGraphicView& view)
{
    QImage picture(exportPixels(view.Width), exportPixels(view.Height), QImage::Format_RGB32);
    view.DrawToBitmap(picture);
    return picture;
}

TEST(ChartPictures, EachChartObjectAsExported)
{
    Day day;
    TZALBStudy& study = day.s.study;

    TfrSeriesView series;
    series.SetBounds(84, 108, 616, 140); // the template's placeholders
    series.setStudy(&study);
    series.AddSeries("FC", 0, true);
    series.setValueLimits(40, 120);
    series.setScaleInterval(1.0 / 24, 10);
    series.setNumberFormat("0");
    series.setMeanVisible(false);
    series.copyStudyData();
    reporttest::savePicture(draw(series), "TfrSeriesView");

    for (int style = 0; style < 4; ++style) {
        TfrZALBView main;
        main.SetBounds(76, 120, 633, 266);
        main.setStudy(&study);
        main.setViewStyle(static_cast<std::uint8_t>(style));
        main.setValueLimits(40, 200);
        main.setScaleInterval(1.0 / 24, 10);
        main.copyStudyData();
        reporttest::savePicture(draw(main), "TfrZALBView-style" + std::to_string(style));
    }

    TfrHistogramView histogram;
    histogram.SetBounds(72, 95, 158, 142);
    histogram.setStudy(&study);
    histogram.AddSeries("PS", 0xFF0000, true);
    histogram.setRange(2);
    histogram.setValueLimits(0, 200, 0, 46);
    histogram.setScaleInterval(10, 10);
    histogram.setNumberFormat("0");
    histogram.setTitle("Presión sistólica, periodo de actividad");
    histogram.copyStudyData();
    reporttest::savePicture(draw(histogram), "TfrHistogramView");

    TfrCorrelView correl;
    correl.SetBounds(76, 102, 208, 208);
    correl.setStudy(&study);
    correl.AddSeries("PS", "PD", 0x008000, true);
    correl.setValueLimits(50, 200, 30, 130);
    correl.setScaleInterval(10, 10);
    correl.setNumberFormat("0");
    correl.setTitle("Sistólica / diastólica");
    correl.copyStudyData();
    reporttest::savePicture(draw(correl), "TfrCorrelView");

    TfrCosinorView cosinor;
    cosinor.SetBounds(0, 0, 208, 250);
    std::memcpy(cosinor.snapshot.periodTimes.data(), "23:0007:0013:0015:00", 20);
    cosinor.series = {{"PS", 0x0000FF, true}, {"PD", 0xFF0000, true}, {"FC", 0x008000, true}};
    cosinor.snapshot.seriesCount = 3;
    cosinor.amplitude = {18, 12, 10};
    cosinor.acrophase = {-3.9, -4.1, -3.6};
    cosinor.xMax = 1;
    reporttest::savePicture(draw(cosinor), "TfrCosinorView");
}

} // namespace
