#pragma once
#include "charts/ChartPanel.h"
#include "charts/ValueGrid.h"
#include "study/ZALBStudy.h"

#include <memory>
#include <string>
#include <vector>

class THistoGraphic;
class TZALBAnalyzer;

class THistoGraphicZALBStudyObserver : public IZALBStudyObserver {
public:
    explicit THistoGraphicZALBStudyObserver(THistoGraphic* chart) : chart_(chart) {}
    void studyChanged(TZALBStudy* study) override;
    void selectedTimeChanged(TZALBStudy*) override {} // no selection shown

private:
    THistoGraphic* chart_;
};

// The distribution of one measurement column over one analysis period: forty
// bins 5 units wide (500 for the double product), each bar the percentage of
// the period's accepted measurements in its bin; the axes pan or zoom by
// dragging on the label bands.
class THistoGraphic : public TChartPanel {
public:
    using TColor = zalb::charts::TColor;

    struct serieStruct {
        const char* column; // not owned: callers pass literals
        TColor color;
        bool visible;
    };
    enum TGraphStyle { gsCurve = 0, gsBar = 1 };
    enum TGraphRange { grAll = 0, grAwake = 1, grAsleep = 2, grSpecial = 3 };
    enum TGraphInteraction { giPan = 0, giZoom = 1 };

    static constexpr int binCount = 40;

    explicit THistoGraphic(QWidget* owner);
    ~THistoGraphic() override;

    // Attaches this chart's one observer (moved from any earlier study). The
    // chart detaches it when it dies, so the study must outlive the chart or be
    // unbound first with setStudy(nullptr).
    void setStudy(TZALBStudy* study);
    void AddSeries(const char* column, TColor color, bool visible);
    void setInteraction(TGraphInteraction value) { interaction = value; }
    TGraphInteraction getInteraction() const { return interaction; }
    void setStyle(TGraphStyle value);
    void setRange(TGraphRange value);
    void setValueLimits(double xMin, double xMax, double yMin, double yMax);
    void setScaleInterval(double xStep, double yStep);
    void setNumberFormat(const std::string& format) { numberFormat = format; }
    void setMeanValue(int value) { meanValue = value; }
    void updateGraphic();

    virtual void draw();
    bool InRange(double time) const;

    // Read back for tests and hosts.
    const zalb::charts::ValueAxes& axes() const { return axes_; }
    // Counts of the last drawing's first visible series, bin by bin.
    const std::vector<int>& lastCounts() const { return counts_; }

protected:
    void drawGrid();
    void drawGraph();
    void drawBar(int serie);
    void drawCurve(int serie);
    const TZALBAnalyzer* rangeAnalyzer() const;

    void pictureResized() override;
    void paintBoxMouseDown(Qt::MouseButton button, QPoint position) override;
    void paintBoxMouseMove(QPoint position) override;
    void paintBoxMouseUp(Qt::MouseButton button, QPoint position) override;

    TZALBStudy* study = nullptr;
    std::vector<serieStruct> series;
    std::string numberFormat = "0.0";
    int meanValue = 0;
    TGraphInteraction interaction = giPan;
    TGraphStyle style = gsBar;
    TGraphRange range = grAll;
    int lastX = 0, lastY = 0;
    bool panning = false, zooming = false;
    double asleepStart = 0, awakeStart = 0, specialStart = 0, specialEnd = 0;
    int validCount = 0;
    int sampleCount = 0;

private:
    void detachObserver();

    zalb::charts::ValueAxes axes_;
    bool gridDrawn_ = false;
    zalb::charts::Canvas* canvas_ = nullptr;
    std::vector<int> counts_;
    std::unique_ptr<THistoGraphicZALBStudyObserver> observer_;
    TZALBStudy* observed_ = nullptr;
};
