#pragma once
#include "charts/ValueChart.h"

#include <optional>
#include <utility>
#include <vector>

class TDispersionGraphic;

// Both slots redraw the chart.
class TDispersionGraphicZALBStudyObserver : public TChartStudyObserver {
public:
    explicit TDispersionGraphicZALBStudyObserver(TDispersionGraphic* chart);
};

// One measurement column against another over one analysis period: a circle
// per accepted measurement and, from six points on, the least-squares line
// with its "R²".
class TDispersionGraphic : public TValueChart {
public:
    struct serieStruct {
        const char* xColumn; // not owned: callers pass literals
        const char* yColumn;
        TColor color;
        bool visible;
    };

    // The fitted line of the last drawing of a series.
    struct Regression {
        double slope, intercept, r2;
        int x1, x2; // data range of the line
    };

    explicit TDispersionGraphic(QWidget* owner);

    // Attaches this chart's one observer (moved from any earlier study). The
    // chart detaches it when it dies, so the study must outlive the chart or be
    // unbound first with setStudy(nullptr).
    void setStudy(TZALBStudy* study);
    void AddSeries(const char* xColumn, const char* yColumn, TColor color, bool visible);
    void setTimeLimits(double min, double max);
    void setValueLimits(double min, double max);
    using TStudyChart::startTime;
    using TStudyChart::endTime;
    using TStudyChart::setOnSelect;

    void draw() override;
    using TStudyChart::setSelectedTime;

    // The line of the last drawing's last visible series that had one.
    const std::optional<Regression>& lastRegression() const { return regression_; }
    // The points of the last drawing's last visible series.
    int lastPointCount() const { return static_cast<int>(points_.size()); }

protected:
    void drawGrid();
    void drawGraph();
    void drawDots(int serie);

    void paintBoxClick(QPoint position) override;

    std::vector<serieStruct> series;

private:
    std::vector<std::pair<int, int>> points_;
    std::optional<Regression> regression_;
};
