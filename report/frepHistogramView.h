#pragma once
// The histogram chart object: the distribution of one measurement column over
// one period as 40 hatched bars, each the percentage of the period's valid
// measurements in a class of width 5 (500 for the double product).
#include "report/frepSeriesView.h"

class TfrHistogramView : public TfrCustomGraphicView {
public:
    static constexpr const char* kClassName = "TfrHistogramView";
    TfrHistogramView();
    const char* ClassName() const override { return kClassName; }

    TZALBStudy* study = nullptr; // during preparation only; not owned, never streamed
    std::vector<serieStruct> series;
    zalb::report::ChartSnapshot snapshot;
    std::vector<double> values; // seriesCount rows of sampleCount values
    std::string title;
    double xMin = 0, xMax = 200; // class axis, 5 units per class
    double yMin = 0, yMax = 50;  // percent
    double xScale = 0, yScale = 0;
    double xStep = 10, yStep = 10;
    std::string numberFormat = "0.0";
    std::int32_t color = 0;
    // Valid measurements of the period by the study's analysis (kept and
    // streamed; the bars count while drawing).
    std::int32_t validCount = 0;
    std::uint8_t style = 1; // 1 bars, 0 curve
    std::uint8_t range = 0; // 0 whole, 1 asleep, 2 awake, 3 special interval

    void setStudy(TZALBStudy* study);
    void AddSeries(const char* column, std::int32_t color, bool visible);
    void setRange(std::uint8_t code);
    void setValueLimits(double xMin, double xMax, double yMin, double yMax);
    void setScaleInterval(double xStep, double yStep);
    void setNumberFormat(const std::string& format);
    void setTitle(const std::string& title);
    void copyStudyData();

    void Assign(const TfrView& from) override;
    void LoadFromStream(TfrStream& stream) override;
    void SaveToStream(TfrStream& stream) override;
    void CustomDraw(zalb::charts::Canvas& canvas) override;

    zalb::report::ChartRect plotRect, valueStrip, classStrip;

    // The percentage axis top that the report's histograms of a study share,
    // one for every column and period: `top` while the highest bar of them
    // all stays below the title line of a chart `width` x `height` units
    // big, otherwise the smallest multiple of 10 that keeps it there. Judged
    // at the report's own scale and at the PDF's 300 dots per inch.
    static double sharedPercentTop(const TZALBStudy& study, int width, int height, double top);

protected:
    void drawGraphic(zalb::charts::Canvas& canvas, int a, int b, int c, int d) override;

private:
    zalb::report::ChartAxes axes() const;
    // The first pixel row below the title of a chart whose top is `b`.
    int titleLine(int b) const { return b + 2 + textHeight(); }
    // Whether a bar of `share` percent on an axis up to `top` ends below the
    // title line, drawn at `scale` pixels per unit.
    static bool barClearsTitle(double share, double top, int width, int height, double scale);
    // Counts of the 40 classes of one value row over the period `range`;
    // `total` takes the measurements counted.
    static std::array<int, 40> classCounts(const zalb::report::ChartSnapshot& snapshot, const double* row,
                                           const char* column, std::uint8_t range, int& total);
    void drawBar(zalb::charts::Canvas& canvas, std::size_t s, const zalb::report::ChartRect& clip);
    void drawCurve(zalb::charts::Canvas& canvas, std::size_t s);
    double value(std::size_t row, std::size_t i) const
    {
        return values[row * static_cast<std::size_t>(snapshot.sampleCount) + i];
    }
};

namespace zalb::report {
// The analysis' valid count of a chart period (0 whole, 1 asleep, 2 awake,
// 3 special); `fallback` when the study has no such analysis.
std::int32_t periodValidCount(const TZALBStudy& study, std::uint8_t range, std::int32_t fallback);
} // namespace zalb::report
