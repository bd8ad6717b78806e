#include "ui/FrameCurves.h"

#include "charts/SeriesGraphic.h"
#include "platform/Gettext.h"
#include "platform/TranslateForm.h"
#include "study/ZALBStudy.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace zalb::ui {
namespace {

class TFrameCurvesZALBStudyObserver : public IZALBStudyObserver {
public:
    explicit TFrameCurvesZALBStudyObserver(TFrameCurves* frame) : frame(frame) {}
    void studyChanged(TZALBStudy*) override { frame->refresh(); }
    void selectedTimeChanged(TZALBStudy*) override {}

private:
    TFrameCurves* frame;
};

struct CurveRow {
    const char* column;
    double lower, upper;
    const char* title;
    bool thresholds;
};

const CurveRow curveRows[TFrameCurves::chartCount] = {
    {"PS", 40, 200, N_("Presión arterial sistólica"), true},
    {"PD", 40, 200, N_("Presión arterial diastólica"), true},
    {"FC", 40, 200, N_("Frecuencia Cardíaca"), false},
    {"PAM", 40, 200, N_("Presión arterial media"), false},
    {"PP", 0, 160, N_("Presión de pulso"), false},
    {"DP", 0.4, 20000, N_("Doble producto"), false},
};

} // namespace

TFrameCurves::TFrameCurves(QWidget* parent)
    : TStudyFrame(parent)
{
    setObjectName("FrameCurves");
    setFrameShape(QFrame::NoFrame);
    resize(608, 387);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    sbSeries = new QScrollArea(this);
    sbSeries->setObjectName("sbSeries");
    sbSeries->setFrameShape(QFrame::NoFrame);
    sbSeries->setWidgetResizable(true);
    sbSeries->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    container = new QWidget;
    container->setObjectName("sbSeriesClient");
    auto* stack = new QVBoxLayout(container);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addStretch(1);
    sbSeries->setWidget(container);
    layout->addWidget(sbSeries);
    translateComponent(this);
}

TFrameCurves::~TFrameCurves()
{
    detachStudy();
}

void TFrameCurves::setStudy(TZALBStudy* newStudy)
{
    if (observed && observer)
        observed->removeObserver(observer.get());
    TStudyFrame::setStudy(newStudy);
    observed = study;
    if (study) {
        observer = std::make_unique<TFrameCurvesZALBStudyObserver>(this);
        study->addObserver(observer.get());
    }
    for (int i = 0; i < chartCount; ++i) {
        if (charts[static_cast<std::size_t>(i)])
            charts[static_cast<std::size_t>(i)]->setStudy(study);
        else
            createGraphic(i);
    }
}

void TFrameCurves::createGraphic(int index)
{
    const CurveRow& row = curveRows[index];
    auto* chart = new TSeriesGraphic(container);
    chart->setObjectName(QString("SeriesGraphic") + row.column);
    chart->setValueLimits(row.lower, row.upper);
    chart->setScaleInterval(30.0 / 1440.0, 10);
    chart->setStudy(study);
    if (row.thresholds)
        chart->setMeanVisible(true);
    chart->AddSeries(row.column, 0x008000, true);
    chart->setTitle(tx(row.title));
    chart->setStyle(TSeriesGraphic::gsCurve);
    chart->setFixedHeight(200);
    // Each new chart goes below the ones before it, above the stretch.
    auto* stack = static_cast<QVBoxLayout*>(container->layout());
    stack->insertWidget(stack->count() - 1, chart);
    charts[static_cast<std::size_t>(index)] = chart;
}

void TFrameCurves::showEvent(QShowEvent* event)
{
    // The titles follow the language the program speaks when the view is shown.
    for (int i = 0; i < chartCount; ++i)
        if (TSeriesGraphic* chart = charts[static_cast<std::size_t>(i)])
            chart->setTitle(tx(curveRows[i].title));
    TStudyFrame::showEvent(event);
}

void TFrameCurves::refresh()
{
    for (TSeriesGraphic* chart : charts)
        if (chart)
            chart->updateGraphic();
}

void TFrameCurves::detachStudy()
{
    if (observed && observer)
        observed->removeObserver(observer.get());
    observed = nullptr;
    for (TSeriesGraphic* chart : charts)
        if (chart)
            chart->setStudy(nullptr);
    TStudyFrame::detachStudy();
}

} // namespace zalb::ui
