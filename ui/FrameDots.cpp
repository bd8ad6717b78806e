#include "ui/FrameDots.h"

#include "charts/DispersionGraphic.h"
#include "platform/TranslateForm.h"
#include "study/ZALBStudy.h"
#include "ui/ChartColumns.h"

#include <QEvent>
#include <QScrollArea>

namespace zalb::ui {
namespace {

class TFrameDotsZALBStudyObserver : public IZALBStudyObserver {
public:
    explicit TFrameDotsZALBStudyObserver(TFrameDots* frame) : frame(frame) {}
    void studyChanged(TZALBStudy*) override { frame->refresh(); }
    void selectedTimeChanged(TZALBStudy*) override {}

private:
    TFrameDots* frame;
};

// Fixed Spanish texts, in every language.
const char* const periodCaptions[TFrameDots::columns] = {"Completo", "Vigilia", "Sueño", "Intervalo especial"};

struct DotsRow {
    const char* xColumn;
    const char* yColumn;
    zalb::charts::TColor colour;
    const char* title;
};
const DotsRow dotsRows[TFrameDots::rows] = {
    {"PS", "PD", 0x008000, "Presión Sistólica vs Presión Diastólica - "},
    {"PS", "FC", 0x008000, "Presión Sistólica vs Frecuencia Cardíaca - "},
    {"PD", "FC", 0x0000FF, "Presión Diastólica vs Frecuencia Cardíaca - "},
};

constexpr int dotsHeight = 300;

} // namespace

TFrameDots::TFrameDots(QWidget* parent)
    : TStudyFrame(parent)
{
    setObjectName("FrameDots");
    setFrameShape(QFrame::NoFrame);
    resize(608, 387);
    // The columns fill the height: no vertical bar.
    container = makeChartColumns(this, sbSeries, panels, "pnl_d%1", Qt::ScrollBarAlwaysOff);
    translateComponent(this);
}

TFrameDots::~TFrameDots()
{
    detachStudy();
}

void TFrameDots::setStudy(TZALBStudy* newStudy)
{
    if (observed && observer)
        observed->removeObserver(observer.get());
    TStudyFrame::setStudy(newStudy);
    observed = study;
    if (study) {
        observer = std::make_unique<TFrameDotsZALBStudyObserver>(this);
        study->addObserver(observer.get());
    }
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < columns; ++c) {
            TDispersionGraphic*& slot = charts[static_cast<std::size_t>(row * columns + c)];
            if (slot) {
                slot->setStudy(study);
                continue;
            }
            const DotsRow& r = dotsRows[row];
            auto* chart = new TDispersionGraphic(panels[static_cast<std::size_t>(c)]);
            chart->setObjectName(QString("DispersionGraphic%1_%2").arg(row).arg(c));
            chart->setValueLimits(30, 180);
            chart->setStudy(study);
            chart->setTimeLimits(40, 300);
            chart->setNumberFormat("0");
            chart->AddSeries(r.xColumn, r.yColumn, r.colour, true);
            chart->setRange(static_cast<TValueChart::TGraphRange>(c));
            chart->setBounds(0, row * dotsHeight, panels[static_cast<std::size_t>(c)]->width(), dotsHeight);
            chart->setTitle(QString::fromUtf8(r.title) + QString::fromUtf8(periodCaptions[c]));
            chart->setOnDblClick([this](QWidget* sender) { graphicDblClick(sender); });
            slot = chart;
        }
    }
    FrameResize();
}

void TFrameDots::refresh()
{
    for (TDispersionGraphic* chart : charts)
        if (chart)
            chart->updateGraphic();
}

void TFrameDots::detachStudy()
{
    if (observed && observer)
        observed->removeObserver(observer.get());
    observed = nullptr;
    for (TDispersionGraphic* chart : charts)
        if (chart)
            chart->setStudy(nullptr);
    TStudyFrame::detachStudy();
}

void TFrameDots::FrameResize()
{
    const int w = sbSeries->viewport()->width() / columns;
    const int height = sbSeries->viewport()->height();
    int left = 0;
    for (int c = 0; c < columns; ++c) {
        QWidget* panel = panels[static_cast<std::size_t>(c)];
        panel->setGeometry(c == 0 ? 0 : left + 1, 0, w, height);
        left += w;
        // The three rows fill the column.
        for (int row = 0; row < rows; ++row)
            if (TDispersionGraphic* chart = charts[static_cast<std::size_t>(row * columns + c)])
                chart->setBounds(0, row * (height / rows), w, height / rows);
    }
    container->resize(panels[columns - 1]->geometry().right() + 1, height);
}

void TFrameDots::graphicDblClick(QWidget* sender)
{
    if (auto* chart = dynamic_cast<TDispersionGraphic*>(sender))
        switchInteraction(*chart);
}

bool TFrameDots::eventFilter(QObject* watched, QEvent* event)
{
    // sbSeries' client size drives the layout.
    if (watched == sbSeries->viewport() && event->type() == QEvent::Resize)
        FrameResize();
    return TStudyFrame::eventFilter(watched, event);
}

} // namespace zalb::ui
