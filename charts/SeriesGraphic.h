#pragma once
#include "charts/ChartCanvas.h"
#include "charts/ChartPanel.h"
#include "study/ZALBStudy.h"

#include <QPoint>
#include <QRect>

#include <memory>
#include <string>
#include <vector>

class TSeriesGraphic;

class TSeriesGraphicZALBStudyObserver : public IZALBStudyObserver {
public:
    explicit TSeriesGraphicZALBStudyObserver(TSeriesGraphic* chart) : chart_(chart) {}
    void studyChanged(TZALBStudy* study) override;
    void selectedTimeChanged(TZALBStudy* study) override;

private:
    TSeriesGraphic* chart_;
};

// Measurement columns of one study against the time of day: asleep and special
// bands, grid, optional thresholds, one curve or bar row per series, and the
// cursor with the values of the selected measurement.
class TSeriesGraphic : public TChartPanel {
public:
    using TColor = zalb::charts::TColor;

    struct serieStruct {
        const char* column; // not owned: callers pass literals
        TColor color;
        bool visible;
    };
    enum TGraphStyle { gsCurve = 0, gsBar = 1 };
    enum TGraphInteraction { giPan = 0, giZoom = 1 };

    explicit TSeriesGraphic(QWidget* owner);
    ~TSeriesGraphic() override;

    // Attaches this chart's one observer (moved from any earlier study). The
    // chart detaches it when it dies, so the study must outlive the chart or be
    // unbound first with setStudy(nullptr).
    void setStudy(TZALBStudy* study);
    TZALBStudy* getStudy() const { return study; }
    void AddSeries(const char* column, TColor color, bool visible);
    void setStyle(TGraphStyle value);
    void setInteraction(TGraphInteraction value) { interaction = value; }
    void setTimeLimits(double lower, double upper);
    void setValueLimits(double lower, double upper);
    void setScaleInterval(double timeStep, double valueStep);
    void setNumberFormat(const std::string& format) { numberFormat = format; }
    void setColor(TColor color);
    void setSleepColor(TColor color);
    void setSpecialColor(TColor color);
    void setMeanVisible(bool value) { meanVisible = value; }
    void setCosVisible(bool value) { cosVisible = value; }
    void normalize(short serie);
    double startTime() const;
    double endTime() const;
    void updateGraphic();
    void clear() {}
    void updateSelect() {}

    virtual void draw();
    virtual void drawSelectedData();
    virtual void setSelectedTime(double time);

    void setOnSelect(TNotifyEvent handler) { OnSelect = std::move(handler); }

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
    void keyPressEvent(QKeyEvent* event) override;

    TZALBStudy* study = nullptr;
    std::vector<serieStruct> series;
    double lowerTime = 0, lowerValue = -1.0;
    double upperTime = 0, upperValue = 1.0;
    double scaleTime = 10.0 / 86400.0, scaleValue = 1.0;
    std::string numberFormat = "0.0";
    TColor labelColor = 0;
    TGraphInteraction interaction = giPan;
    TGraphStyle style = gsCurve;
    QRect plotRect_;      // (40, 0)-(W, H - 30), right and bottom as edges
    QRect timeLabelRect_; // (40, H - 30)-(W, H)
    QRect valueLabelRect_;
    TNotifyEvent OnSelect;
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
    void detachObserver();

    std::unique_ptr<TSeriesGraphicZALBStudyObserver> observer_;
    TZALBStudy* observed_ = nullptr;
    std::vector<QPoint> points_;
    std::vector<QPoint> cosPoints_;
};
