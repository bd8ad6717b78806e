#pragma once
#include "charts/StudyChart.h"

#include <QPoint>
#include <QRect>

#include <vector>

class TSeriesGraphic;

// Both slots redraw the chart (which moves the cursor).
class TSeriesGraphicZALBStudyObserver : public TChartStudyObserver {
public:
    explicit TSeriesGraphicZALBStudyObserver(TSeriesGraphic* chart);
};

// Measurement columns of one study against the time of day: asleep and special
// bands, grid, optional thresholds, one curve or bar row per series, and the
// cursor with the values of the selected measurement.
class TSeriesGraphic : public TStudyChart {
public:
    struct serieStruct {
        const char* column; // not owned: callers pass literals
        TColor color;
        bool visible;
    };
    enum TGraphStyle { gsCurve = 0, gsBar = 1 };

    explicit TSeriesGraphic(QWidget* owner);

    // Attaches this chart's one observer (moved from any earlier study). The
    // chart detaches it when it dies, so the study must outlive the chart or be
    // unbound first with setStudy(nullptr).
    void setStudy(TZALBStudy* study);
    TZALBStudy* getStudy() const { return study; }
    void AddSeries(const char* column, TColor color, bool visible);
    void setStyle(TGraphStyle value);
    void setTimeLimits(double lower, double upper);
    void setValueLimits(double lower, double upper);
    void setScaleInterval(double timeStep, double valueStep);
    void setColor(TColor color);
    using TStudyChart::setSleepColor;
    using TStudyChart::setSpecialColor;
    void setMeanVisible(bool value) { meanVisible = value; }
    void setCosVisible(bool value) { cosVisible = value; }
    void normalize(short serie);
    using TStudyChart::startTime;
    using TStudyChart::endTime;
    void clear() {}
    void updateSelect() {}

    void draw() override;
    virtual void drawSelectedData();
    using TStudyChart::setSelectedTime;
    using TStudyChart::setOnSelect;

    // Read back for tests and hosts.
    const std::vector<serieStruct>& getSeries() const { return series; }
    QRect plotRect() const { return plotRect_; }
    double timeStep() const { return scaleTime; }
    double pixelsPerDay() const { return pixelsPerDay_; }
    double pixelsPerValue() const { return pixelsPerValue_; }

protected:
    void drawGrid();
    void drawGraph();
    void drawCurve(int serie);
    void drawBar(int serie);

    // Pixel mappings of the chart.
    int valueRow(double value) const;        // plot bottom + trunc(.. + 0.5)
    int sampleColumn(double time) const;     // plot left + nearest-even(.. + 0.5)
    int edgeColumn(double offsetDays) const; // plot left + trunc(.. + 0.5)

    // Pixel columns [left, right] of every asleep band over the time axis.
    struct Band {
        int left, right;
    };
    std::vector<Band> asleepBands() const;

    void pictureResized() override;
    void paintBoxClick(QPoint position) override;

    std::vector<serieStruct> series;
    double lowerTime = 0, lowerValue = -1.0;
    double upperTime = 0, upperValue = 1.0;
    double scaleTime = 10.0 / 86400.0, scaleValue = 1.0;
    TColor labelColor = 0;
    TGraphStyle style = gsCurve;
    QRect plotRect_;      // (40, 0)-(W, H - 30), right and bottom as edges
    QRect timeLabelRect_; // (40, H - 30)-(W, H)
    QRect valueLabelRect_;
    double pixelsPerDay_ = 0;
    double pixelsPerValue_ = 0;
    zalb::charts::Canvas* canvas = nullptr;
    int samples = 0;
    bool meanVisible = false;
    bool cosVisible = false;

    // Edges of the rectangles as the drawing uses them (right/bottom exclusive).
    int plotLeft() const { return plotRect_.left(); }
    int plotTop() const { return plotRect_.top(); }
    int plotRight() const { return plotRect_.left() + plotRect_.width(); }
    int plotBottom() const { return plotRect_.top() + plotRect_.height(); }

private:
    std::vector<QPoint> points_;
    std::vector<QPoint> cosPoints_;
};
