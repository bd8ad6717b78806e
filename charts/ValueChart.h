#pragma once
#include "charts/StudyChart.h"
#include "charts/ValueGrid.h"

class TZALBAnalyzer;

// A chart on the value grid over one analysis period of the recording's first
// day: the histogram and the scatter chart.
class TValueChart : public TStudyChart {
public:
    enum TGraphRange { grAll = 0, grAwake = 1, grAsleep = 2, grSpecial = 3 };

    void setRange(TGraphRange value);
    TGraphInteraction getInteraction() const { return interaction; }
    bool InRange(double time) const;

    const zalb::charts::ValueAxes& axes() const { return axes_; }

protected:
    using TStudyChart::TStudyChart;

    // Counts the samples and sets the period boundaries from the protocol;
    // false for a protocol that is not a time of day.
    bool readPeriods();
    // The study's analysis of the chart's period (null before the first analysis).
    const TZALBAnalyzer* rangeAnalyzer() const;

    void pictureResized() override;

    TGraphRange range = grAll;
    double asleepStart = 0, awakeStart = 0, specialStart = 0, specialEnd = 0;
    int sampleCount = 0;
    zalb::charts::ValueAxes axes_;
    bool gridDrawn_ = false;
    zalb::charts::Canvas* canvas_ = nullptr;
};
