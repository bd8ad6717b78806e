#pragma once
#include "charts/ChartCanvas.h"
#include "charts/ChartPanel.h"
#include "study/ZALBStudy.h"

#include <memory>
#include <string>

class TStudyChart;

// A chart's study observer: a data change redraws the chart, and so does a
// change of the selected time when the chart shows the selection.
class TChartStudyObserver : public IZALBStudyObserver {
public:
    explicit TChartStudyObserver(TStudyChart* chart) : chart_(chart) {}
    void studyChanged(TZALBStudy* study) override;
    void selectedTimeChanged(TZALBStudy* study) override;

private:
    TStudyChart* chart_;
};

// A chart of one study. It keeps the chart's one observer attached to the bound
// study; a chart that shows the selection also moves the study's selected time
// by a click in its plot and by the plus and minus keys.
class TStudyChart : public TChartPanel {
public:
    using TColor = zalb::charts::TColor;
    enum TGraphInteraction { giPan = 0, giZoom = 1 };

    void setInteraction(TGraphInteraction value) { interaction = value; }
    void setNumberFormat(const std::string& format) { numberFormat = format; }
    bool showsSelection() const { return showsSelection_; }

protected:
    TStudyChart(QWidget* owner, int width, int height, bool showsSelection);
    ~TStudyChart() override;

    // The chart's observer, handed over by the chart's constructor.
    void setObserver(std::unique_ptr<IZALBStudyObserver> observer) { observer_ = std::move(observer); }
    // Binds the study and moves the observer to it from any earlier study. The
    // chart detaches it when it dies, so the study must outlive the chart or be
    // unbound first with a null study.
    void attachStudy(TZALBStudy* value);

    // Times of the first and last sample (0 without samples).
    double startTime() const;
    double endTime() const;

    // Moves the study's selected time, then calls the select handler.
    virtual void setSelectedTime(double time);
    void setOnSelect(TNotifyEvent handler) { OnSelect = std::move(handler); }
    // A click strictly inside the plot (right and bottom as edges) selects the
    // time at its column, the plot's width spanning first..last.
    void selectTimeAt(QPoint position, int left, int top, int right, int bottom, double first, double last);

    // The study's band colours; a change redraws.
    void setSleepColor(TColor color);
    void setSpecialColor(TColor color);

    void keyPressEvent(QKeyEvent* event) override;

    TZALBStudy* study = nullptr;
    std::string numberFormat = "0.0";
    TGraphInteraction interaction = giPan;
    TNotifyEvent OnSelect;

private:
    void detachObserver();

    const bool showsSelection_;
    std::unique_ptr<IZALBStudyObserver> observer_;
    TZALBStudy* observed_ = nullptr;
};
