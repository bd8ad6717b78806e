#pragma once
// What the chart-grid views (histograms, dispersion) build alike: a scrolling
// client of column panels, and the double click that switches a chart's dragging.
#include <QString>
#include <Qt>

#include <span>

class QFrame;
class QScrollArea;
class QWidget;
class TValueChart;

namespace zalb::ui {

// `sbSeries` over the whole of `frame` (no frame, no horizontal bar,
// `vertical` as the vertical one) holding "sbSeriesClient", and in it one panel
// per column, named `panelName` with the column's number for %1. `frame`
// filters the viewport's events: its resizes lay the grid out. Returns the client.
QWidget* makeChartColumns(QFrame* frame, QScrollArea*& sbSeries, std::span<QWidget*> panels, const QString& panelName,
                          Qt::ScrollBarPolicy vertical);

// A chart's double click: its dragging switches between panning and zooming.
void switchInteraction(TValueChart& chart);

} // namespace zalb::ui
