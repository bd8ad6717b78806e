#pragma once
#include "charts/ChartPanel.h"
#include "charts/ValueGrid.h"
#include "study/ZALBStudy.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class TDispersionGraphic;

class TDispersionGraphicZALBStudyObserver : public IZALBStudyObserver {
public:
    explicit TDispersionGraphicZALBStudyObserver(TDispersionGraphic* chart) : chart_(chart) {}
    void studyChanged(TZALBStudy* study) override;
    void selectedTimeChanged(TZALBStudy* study) override;

private:
    TDispersionGraphic* chart_;
};

// One measurement column against another over one analysis period: a circle
// per accepted measurement and, from six points on, the least-squares line
// with its "R²".
class TDispersionGraphic : public TChartPanel {
public:
    using TColor = zalb::charts::TColor;

    struct serieStruct {
        const char* xColumn; // not owned: callers pass literals
        const char* yColumn;
        TColor color;
        bool visible;
    };
    enum TGraphRange { grAll = 0, grAwake = 1, grAsleep = 2, grSpecial = 3 };
    enum TGraphInteraction { giPan = 0, giZoom = 1 };

    // The fitted line of the last drawing of a series.
    struct Regression {
        double slope, intercept, r2;
        int x1, x2; // data range of the line
    };

    explicit TDispersionGraphic(QWidget* owner);
    ~TDispersionGraphic() override;

    // Attaches this chart's one observer (moved from any earlier study). The
    // chart detaches it when it dies, so the study must outlive the chart or be
    // unbound first with setStudy(nullptr).
    void setStudy(TZALBStudy* study);
    void AddSeries(const char* xColumn, const char* yColumn, TColor color, bool visible);
    void setTimeLimits(double min, double max);
    void setValueLimits(double min, double max);
    void setNumberFormat(const std::string& format) { numberFormat = format; }
    void setRange(TGraphRange value);
    void setInteraction(TGraphInteraction value) { interaction = value; }
    TGraphInteraction getInteraction() const { return interaction; }
    double startTime() const;
    double endTime() const;
    void updateGraphic();
    void setOnSelect(TNotifyEvent handler) { OnSelect = std::move(handler); }

    virtual void draw();
    virtual void setSelectedTime(double time);
    bool InRange(double time) const;

    const zalb::charts::ValueAxes& axes() const { return axes_; }
    // The line of the last drawing's last visible series that had one.
    const std::optional<Regression>& lastRegression() const { return regression_; }

protected:
    void drawGrid();
    void drawGraph();
    void drawDots(int serie);

    void pictureResized() override;
    void paintBoxClick(QPoint position) override;
    void keyPressEvent(QKeyEvent* event) override;

    TZALBStudy* study = nullptr;
    std::vector<serieStruct> series;
    std::string numberFormat = "0.0";
    TGraphInteraction interaction = giPan;
    TGraphRange range = grAll;
    TNotifyEvent OnSelect;
    double asleepStart = 0, awakeStart = 0, specialStart = 0, specialEnd = 0;
    int sampleCount = 0;

private:
    void detachObserver();

    zalb::charts::ValueAxes axes_;
    bool gridDrawn_ = false;
    zalb::charts::Canvas* canvas_ = nullptr;
    std::vector<std::pair<int, int>> points_;
    std::optional<Regression> regression_;
    std::unique_ptr<TDispersionGraphicZALBStudyObserver> observer_;
    TZALBStudy* observed_ = nullptr;
};
