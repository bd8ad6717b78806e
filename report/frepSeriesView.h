#pragma once
// The series chart object: measurement columns of a study over the time of
// the recording, with the asleep and special periods shaded, a dotted grid,
// clock-time labels and the load-threshold steps.
#include "report/frepCustomGraphicView.h"

#include <cstdint>
#include <string>
#include <vector>

class TZALBStudy;

class TfrSeriesView : public TfrCustomGraphicView {
public:
    static constexpr const char* kClassName = "TfrSeriesView";
    TfrSeriesView();
    const char* ClassName() const override { return kClassName; }

    TZALBStudy* study = nullptr; // during preparation only; not owned, never streamed
    std::vector<serieStruct> series;
    zalb::report::ChartSnapshot snapshot;
    std::vector<double> values; // seriesCount rows of sampleCount values
    std::uint8_t meanVisible = 1;
    double xMin = 0, xMax = 0;  // date-times
    double yMin = -1.0, yMax = 1.0;
    double xStep = 10.0 / 86400; // replaced by every drawing's adaptive step
    double yStep = 1.0;
    double xScale = 0, yScale = 0;
    std::string numberFormat = "0.0";
    std::string title;
    std::int32_t color = 0;
    std::uint8_t style = 0; // 0 curves, 1 bars

    void setStudy(TZALBStudy* study);
    double startTime() const; // first sample's time; 0 without study or samples
    double endTime() const;
    void setTimeLimits(double min, double max);
    void setValueLimits(double min, double max);
    void setScaleInterval(double timeStep, double valueStep);
    void setNumberFormat(const std::string& format);
    void setMeanVisible(bool visible);
    // `column` is one of zalb::report::chartColumns; another raises zalb::Failure.
    void AddSeries(const char* column, std::int32_t color, bool visible);
    // The snapshot of the series listed now; no study or no samples: none.
    void copyStudyData();

    void Assign(const TfrView& from) override;
    void LoadFromStream(TfrStream& stream) override;
    void SaveToStream(TfrStream& stream) override;
    void CustomDraw(zalb::charts::Canvas& canvas) override;

    // Layout of the last drawing.
    zalb::report::ChartRect plotRect, valueStrip, timeStrip;

protected:
    void drawGraphic(zalb::charts::Canvas& canvas, int a, int b, int c, int d) override;
    // Background, bands, grids, thresholds and axes; false when the ranges or
    // the plot are empty (only the background is drawn then).
    bool drawGrid(zalb::charts::Canvas& canvas, int a, int b, int c, int d);
    void drawGraph(zalb::charts::Canvas& canvas);
    void drawCurve(zalb::charts::Canvas& canvas, std::size_t a);
    void drawBar(zalb::charts::Canvas& canvas);
    zalb::report::ChartAxes axes() const;
    double value(std::size_t row, std::size_t i) const
    {
        return values[row * static_cast<std::size_t>(snapshot.sampleCount) + i];
    }
};
