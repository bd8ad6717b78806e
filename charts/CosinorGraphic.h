#pragma once
#include "charts/ChartCanvas.h"
#include "charts/ChartPanel.h"
#include "study/ZALBStudy.h"

#include <memory>
#include <string>
#include <vector>

class QTableWidget;
class TCosinorGraphic;

class TCosinorGraphicZALBStudyObserver : public IZALBStudyObserver {
public:
    explicit TCosinorGraphicZALBStudyObserver(TCosinorGraphic* chart) : chart_(chart) {}
    void studyChanged(TZALBStudy* study) override;
    void selectedTimeChanged(TZALBStudy* study) override;

private:
    TCosinorGraphic* chart_;
};

// The 24-hour cosinor fit on a clock dial: the asleep and special parts of the
// day as a coloured ring, the PS, PD and FC rhythms as vectors pointing at the
// hour of their peak, a table of the cosinor values and the dip legend.
class TCosinorGraphic : public TChartPanel {
public:
    using TColor = zalb::charts::TColor;

    struct serieStruct {
        const char* column; // not owned, not read by the dial
        TColor colour;
        bool visible;
    };
    enum TGraphInteraction { giPan = 0, giZoom = 1 };

    explicit TCosinorGraphic(QWidget* owner);
    ~TCosinorGraphic() override;

    // Attaches this chart's one observer (moved from any earlier study). The
    // chart detaches it when it dies, so the study must outlive the chart or be
    // unbound first with setStudy(nullptr).
    void setStudy(TZALBStudy* study);
    void AddSeries(const char* column, TColor colour, bool visible);
    void updateGraphic();
    virtual void draw();
    virtual void setSelectedTime(double time);

    void setColor(TColor colour);
    void setSleepColor(TColor colour);
    void setSpecialColor(TColor colour);
    void setTimeLimits(double min, double max);
    void setValueLimits(double min, double max);
    void setScaleInterval(double xStep, double yStep);
    void setNumberFormat(const std::string& format) { numberFormat = format; }
    void setInteraction(TGraphInteraction value) { interaction = value; }
    void setMeanVisible(bool value) { meanVisible = value; }
    void normalize(int serie);
    double startTime() const;
    double endTime() const;
    void clear() {}
    void updateSelect() {}
    void setOnSelect(TNotifyEvent handler) { OnSelect = std::move(handler); }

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
    void keyPressEvent(QKeyEvent* event) override;

    TZALBStudy* study = nullptr;
    std::vector<serieStruct> series;
    QTableWidget* valuesList;
    QTableWidget* legendList;
    std::string numberFormat = "0.0";
    double xMin = 0, xMax = 0;
    double yMin = -1, yMax = 1;
    double xStep = 10.0 / 86400.0, yStep = 1.0;
    TColor textColor = 0;
    TGraphInteraction interaction = giPan;
    bool meanVisible = false;
    TNotifyEvent OnSelect;

private:
    void detachObserver();

    int plotLeft_ = 0, plotTop_ = 0, plotRight_ = 0, plotBottom_ = 0;
    zalb::charts::Canvas* canvas_ = nullptr;
    std::unique_ptr<TCosinorGraphicZALBStudyObserver> observer_;
    TZALBStudy* observed_ = nullptr;
};
