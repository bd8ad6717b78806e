#include "ui/ChartColumns.h"

#include "charts/ValueChart.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zalb::ui {

QWidget* makeChartColumns(QFrame* frame, QScrollArea*& sbSeries, std::span<QWidget*> panels, const QString& panelName,
                          Qt::ScrollBarPolicy vertical)
{
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    sbSeries = new QScrollArea(frame);
    sbSeries->setObjectName("sbSeries");
    sbSeries->setFrameShape(QFrame::NoFrame);
    sbSeries->setVerticalScrollBarPolicy(vertical);
    sbSeries->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* container = new QWidget;
    container->setObjectName("sbSeriesClient");
    sbSeries->setWidget(container);
    layout->addWidget(sbSeries);
    sbSeries->viewport()->installEventFilter(frame);
    for (std::size_t c = 0; c < panels.size(); ++c) {
        auto* panel = new QWidget(container);
        panel->setObjectName(panelName.arg(c));
        panels[c] = panel;
    }
    return container;
}

void switchInteraction(TValueChart& chart)
{
    chart.setInteraction(chart.getInteraction() == TStudyChart::giPan ? TStudyChart::giZoom : TStudyChart::giPan);
}

} // namespace zalb::ui
