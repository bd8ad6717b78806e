#pragma once
// The correlation chart object: one column against another for the valid
// measurements of one period as small circles and, from six points on, the
// least-squares line and the squared correlation coefficient.
#include "report/frepCustomGraphicView.h"

class TZALBStudy;

// One plotted pair; the columns are the column table's own texts.
struct correlSerieStruct {
    const char* xColumn = nullptr;
    const char* yColumn = nullptr;
    std::int32_t color = 0; // 0x00BBGGRR
    bool visible = true;
};

class TfrCorrelView : public TfrCustomGraphicView {
public:
    static constexpr const char* kClassName = "TfrCorrelView";
    TfrCorrelView();
    const char* ClassName() const override { return kClassName; }

    TZALBStudy* study = nullptr; // during preparation only; not owned, never streamed
    std::vector<correlSerieStruct> series;
    zalb::report::ChartSnapshot snapshot;
    std::vector<double> xValues, yValues; // seriesCount rows of sampleCount values each
    std::string title;
    double xMin = 0, xMax = 200;
    double yMin = 0, yMax = 50;
    double xScale = 0, yScale = 0;
    double xStep = 10, yStep = 10;
    std::string numberFormat = "0.0";
    std::int32_t color = 0;
    std::int32_t validCount = 0;
    std::uint8_t style = 1;
    std::uint8_t range = 0; // 0 whole, 1 asleep, 2 awake, 3 special interval

    void setStudy(TZALBStudy* study);
    void AddSeries(const char* xColumn, const char* yColumn, std::int32_t color, bool visible);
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

    // "R²: " and r² with three decimals.
    static std::string coefficientText(double r);

    zalb::report::ChartRect plotRect, valueStrip, xStrip;

protected:
    void drawGraphic(zalb::charts::Canvas& canvas, int a, int b, int c, int d) override;

private:
    zalb::report::ChartAxes axes() const;
    void drawDots(zalb::charts::Canvas& canvas, std::size_t s, int c, int d);
};
