#pragma once
#include "charts/ValueChart.h"

#include <vector>

class THistoGraphic;
class TZALBAnalyzer;

// Slot 0 redraws the chart; slot 1 is ignored (no selection shown).
class THistoGraphicZALBStudyObserver : public TChartStudyObserver {
public:
    explicit THistoGraphicZALBStudyObserver(THistoGraphic* chart);
};

// The distribution of one measurement column over one analysis period: forty
// bins 5 units wide (500 for the double product), each bar the percentage of
// the period's accepted measurements in its bin; the axes pan or zoom by
// dragging on the label bands.
class THistoGraphic : public TValueChart {
public:
    struct serieStruct {
        const char* column; // not owned: callers pass literals
        TColor color;
        bool visible;
    };
    enum TGraphStyle { gsCurve = 0, gsBar = 1 };

    static constexpr int binCount = 40;

    explicit THistoGraphic(QWidget* owner);

    // Attaches this chart's one observer (moved from any earlier study). The
    // chart detaches it when it dies, so the study must outlive the chart or be
    // unbound first with setStudy(nullptr).
    void setStudy(TZALBStudy* study);
    void AddSeries(const char* column, TColor color, bool visible);
    void setStyle(TGraphStyle value);
    void setValueLimits(double xMin, double xMax, double yMin, double yMax);
    void setScaleInterval(double xStep, double yStep);
    void setMeanValue(int value) { meanValue = value; }

    void draw() override;

    // Read back for tests and hosts: counts of the last drawing's first
    // visible series, bin by bin.
    const std::vector<int>& lastCounts() const { return counts_; }

protected:
    void drawGrid();
    void drawGraph();
    void drawBar(int serie);
    void drawCurve(int serie);

    void paintBoxMouseDown(Qt::MouseButton button, QPoint position) override;
    void paintBoxMouseMove(QPoint position) override;
    void paintBoxMouseUp(Qt::MouseButton button, QPoint position) override;

    std::vector<serieStruct> series;
    int meanValue = 0;
    TGraphStyle style = gsBar;
    int lastX = 0, lastY = 0;
    bool panning = false, zooming = false;
    int validCount = 0;

private:
    std::vector<int> counts_;
};
