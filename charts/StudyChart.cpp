#include "charts/StudyChart.h"

#include "charts/ChartStudy.h"

#include <QKeyEvent>

void TChartStudyObserver::studyChanged(TZALBStudy*)
{
    chart_->updateGraphic();
}

void TChartStudyObserver::selectedTimeChanged(TZALBStudy*)
{
    if (chart_->showsSelection())
        chart_->updateGraphic();
}

TStudyChart::TStudyChart(QWidget* owner, int width, int height, bool showsSelection)
    : TChartPanel(owner, width, height)
    , showsSelection_(showsSelection)
{
}

TStudyChart::~TStudyChart()
{
    detachObserver();
}

void TStudyChart::detachObserver()
{
    if (observed_ && observer_)
        observed_->removeObserver(observer_.get());
    observed_ = nullptr;
}

void TStudyChart::attachStudy(TZALBStudy* value)
{
    // One observer per chart: a second binding moves it to the new study.
    detachObserver();
    study = value;
    if (study && observer_) {
        study->addObserver(observer_.get());
        observed_ = study;
    }
}

double TStudyChart::startTime() const
{
    return zalb::charts::sampleCount(study) > 0 ? zalb::charts::sampleTime(study, 0) : 0.0;
}

double TStudyChart::endTime() const
{
    const int count = zalb::charts::sampleCount(study);
    return count > 0 ? zalb::charts::sampleTime(study, count - 1) : 0.0;
}

void TStudyChart::setSelectedTime(double time)
{
    if (!study)
        return;
    study->setSelectedTime(time);
    if (OnSelect)
        OnSelect(this);
}

void TStudyChart::selectTimeAt(QPoint position, int left, int top, int right, int bottom, double first, double last)
{
    if (!study)
        return;
    const int x = position.x(), y = position.y();
    // Strict bounds: an empty plot takes no click.
    if (!(left < x && x < right && top < y && y < bottom))
        return;
    setSelectedTime(first + (x - left) * (last - first) / (right - left));
}

void TStudyChart::setSleepColor(TColor color)
{
    if (!study || zalb::charts::sleepColor(study) == color)
        return;
    zalb::charts::setSleepColor(study, color);
    updateGraphic();
}

void TStudyChart::setSpecialColor(TColor color)
{
    if (!study || zalb::charts::specialColor(study) == color)
        return;
    zalb::charts::setSpecialColor(study, color);
    updateGraphic();
}

void TStudyChart::keyPressEvent(QKeyEvent* event)
{
    const int step = showsSelection_ ? stepOfKey(event->key()) : 0;
    if (step == 0) {
        TChartPanel::keyPressEvent(event);
        return;
    }
    const int count = zalb::charts::sampleCount(study);
    if (count <= 0)
        return;
    const int target = study->indexOfTime(study->selectedTime) + step;
    if (target < 0 || target >= count)
        return;
    setSelectedTime(zalb::charts::sampleTime(study, target));
}
