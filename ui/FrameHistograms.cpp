#include "ui/FrameHistograms.h"

#include "charts/HistoGraphic.h"
#include "platform/TranslateForm.h"
#include "study/ZALBStudy.h"
#include "ui/ChartColumns.h"

#include <QEvent>
#include <QScrollArea>

namespace zalb::ui {
namespace {

class TFrameHistogramsZALBStudyObserver : public IZALBStudyObserver {
public:
    explicit TFrameHistogramsZALBStudyObserver(TFrameHistograms* frame) : frame(frame) {}
    void studyChanged(TZALBStudy*) override { frame->refresh(); }
    void selectedTimeChanged(TZALBStudy*) override {}

private:
    TFrameHistograms* frame;
};

// Fixed Spanish texts, in every language.
const char* const periodCaptions[TFrameHistograms::columns] = {"Completo", "Vigilia", "Sueño", "Intervalo especial"};

struct HistogramRow {
    const char* column;
    const char* title;
};
const HistogramRow histogramRows[TFrameHistograms::rows] = {
    {"PS", "Presión arterial sistólica "}, {"PD", "Presión arterial diastólica "},
    {"FC", "Frecuencia Cardíaca "},        {"PAM", "Presión arterial media "},
    {"PP", "Presión de Pulso "},           {"DP", "Doble Producto "},
};

constexpr int histogramHeight = 200;

// The reference line of a histogram: the load threshold of its part of the day.
int referenceLine(TZALBStudy* study, int row, int column)
{
    if (column == TValueChart::grAwake && row == 0)
        return TZALBStudy::threshold(study->getAwakePS());
    if (column == TValueChart::grAsleep && row == 0)
        return TZALBStudy::threshold(study->getAsleepPS());
    if (column == TValueChart::grAwake && row == 1)
        return TZALBStudy::threshold(study->getAwakePD());
    if (column == TValueChart::grAsleep && row == 1)
        return TZALBStudy::threshold(study->getAsleepPD());
    return 0;
}

} // namespace

TFrameHistograms::TFrameHistograms(QWidget* parent)
    : TStudyFrame(parent)
{
    setObjectName("FrameHistograms");
    setFrameShape(QFrame::NoFrame);
    resize(784, 387);
    // The columns are taller than the view: a vertical bar always.
    container = makeChartColumns(this, sbSeries, panels, "pnl%1", Qt::ScrollBarAlwaysOn);
    translateComponent(this);
}

TFrameHistograms::~TFrameHistograms()
{
    detachStudy();
}

void TFrameHistograms::setStudy(TZALBStudy* newStudy)
{
    if (observed && observer)
        observed->removeObserver(observer.get());
    TStudyFrame::setStudy(newStudy);
    observed = study;
    if (study) {
        observer = std::make_unique<TFrameHistogramsZALBStudyObserver>(this);
        study->addObserver(observer.get());
    }
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < columns; ++c) {
            THistoGraphic*& slot = charts[static_cast<std::size_t>(row * columns + c)];
            if (slot) {
                slot->setStudy(study);
                continue;
            }
            auto* chart = new THistoGraphic(panels[static_cast<std::size_t>(c)]);
            chart->setObjectName(QString("HistoGraphic%1_%2").arg(row).arg(c));
            chart->setStudy(study);
            chart->AddSeries(histogramRows[row].column, 0x008000, true);
            chart->setBounds(0, row * histogramHeight, panels[static_cast<std::size_t>(c)]->width(), histogramHeight);
            chart->setTitle(QString::fromUtf8(histogramRows[row].title) + QString::fromUtf8(periodCaptions[c]));
            chart->setRange(static_cast<TValueChart::TGraphRange>(c));
            if (study)
                chart->setMeanValue(referenceLine(study, row, c));
            chart->setOnDblClick([this](QWidget* sender) { graphicDblClick(sender); });
            slot = chart;
        }
    }
    FrameResize();
}

void TFrameHistograms::refresh()
{
    for (THistoGraphic* chart : charts)
        if (chart)
            chart->updateGraphic();
}

void TFrameHistograms::detachStudy()
{
    if (observed && observer)
        observed->removeObserver(observer.get());
    observed = nullptr;
    for (THistoGraphic* chart : charts)
        if (chart)
            chart->setStudy(nullptr);
    TStudyFrame::detachStudy();
}

void TFrameHistograms::FrameResize()
{
    const int w = sbSeries->viewport()->width() / columns;
    // Six charts of the first column's DP height, one pixel apart.
    const THistoGraphic* dp = charts[static_cast<std::size_t>(5 * columns)];
    const int height = rows * ((dp ? dp->height() : histogramHeight) + 1);
    int left = 0;
    for (int c = 0; c < columns; ++c) {
        QWidget* panel = panels[static_cast<std::size_t>(c)];
        panel->setGeometry(c == 0 ? 0 : left + 1, 0, w, height);
        left += w;
        for (int row = 0; row < rows; ++row)
            if (THistoGraphic* chart = charts[static_cast<std::size_t>(row * columns + c)])
                chart->setBounds(0, row * chart->height(), w, chart->height());
    }
    container->resize(panels[columns - 1]->geometry().right() + 1, height);
}

void TFrameHistograms::graphicDblClick(QWidget* sender)
{
    if (auto* chart = dynamic_cast<THistoGraphic*>(sender))
        switchInteraction(*chart);
}

bool TFrameHistograms::eventFilter(QObject* watched, QEvent* event)
{
    // sbSeries' client size drives the layout.
    if (watched == sbSeries->viewport() && event->type() == QEvent::Resize)
        FrameResize();
    return TStudyFrame::eventFilter(watched, event);
}

} // namespace zalb::ui
