#pragma once
#include "charts/StudyChart.h"

#include <vector>

class QTableWidget;
class TCosinorGraphic;

// Both slots redraw the dial.
class TCosinorGraphicZALBStudyObserver : public TChartStudyObserver {
public:
    explicit TCosinorGraphicZALBStudyObserver(TCosinorGraphic* chart);
};

// The 24-hour cosinor fit on a clock dial: the asleep and special parts of the
// day as a coloured ring, the PS, PD and FC rhythms as vectors pointing at the
// hour of their peak, a table of the cosinor values and the dip legend.
class TCosinorGraphic : public TStudyChart {
public:
    struct serieStruct {
        const char* column; // not owned, not read by the dial
        TColor colour;
        bool visible;
    };

    explicit TCosinorGraphic(QWidget* owner);

    // Attaches this chart's one observer (moved from any earlier study). The
    // chart detaches it when it dies, so the study must outlive the chart or be
    // unbound first with setStudy(nullptr).
    void setStudy(TZALBStudy* study);
    void AddSeries(const char* column, TColor colour, bool visible);
    void draw() override;
    using TStudyChart::setSelectedTime;

    void setColor(TColor colour);
    using TStudyChart::setSleepColor;
    using TStudyChart::setSpecialColor;
    void setTimeLimits(double min, double max);
    void setValueLimits(double min, double max);
    void setScaleInterval(double xStep, double yStep);
    void setMeanVisible(bool value) { meanVisible = value; }
    void normalize(int serie);
    using TStudyChart::startTime;
    using TStudyChart::endTime;
    void clear() {}
    void updateSelect() {}
    using TStudyChart::setOnSelect;

    // Hours and minutes of the clock time of an acrophase (radians).
    static void acrophaseClock(double acrophase, int& hours, int& minutes);

    QTableWidget* valuesTable() const { return valuesList; }
    QTableWidget* legendTable() const { return legendList; }
    // Edges of the dial square (right and bottom exclusive).
    int plotLeft() const { return plotLeft_; }
    int plotTop() const { return plotTop_; }
    int plotRight() const { return plotRight_; }
    int plotBottom() const { return plotBottom_; }
    double valueMin() const { return yMin; }
    double valueMax() const { return yMax; }

protected:
    void drawGrid();
    void drawGraph();
    void drawCurve(int serie);
    void drawTable();

    void pictureResized() override;
    void paintBoxClick(QPoint position) override;

    std::vector<serieStruct> series;
    QTableWidget* valuesList;
    QTableWidget* legendList;
    double xMin = 0, xMax = 0;
    double yMin = -1, yMax = 1;
    double xStep = 10.0 / 86400.0, yStep = 1.0;
    TColor textColor = 0;
    bool meanVisible = false;

private:
    int plotLeft_ = 0, plotTop_ = 0, plotRight_ = 0, plotBottom_ = 0;
    zalb::charts::Canvas* canvas_ = nullptr;
};
