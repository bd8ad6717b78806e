#pragma once
// What the study window's table views (measurements, hourly averages) build
// alike: the table pane and its column headers.
#include <QVariant>
#include <Qt>

class QAbstractItemModel;
class QBoxLayout;
class QTableView;
class QWidget;

namespace zalb::ui {

// "Panel2" in `frame`'s `layout`, taking the rest of its height, holding the
// table `name` over `model`: read only, whole rows, one selected at a time, a
// grid, no wrapping, no row numbers, rows of one text line plus 4 pixels.
QTableView* addRowTable(QWidget* frame, QBoxLayout* layout, const char* name, QAbstractItemModel* model);

// A horizontal header's `role` of a column: its translated caption, its
// alignment centred vertically; nothing for another role.
QVariant columnHeader(const char* caption, Qt::Alignment alignment, int role);

} // namespace zalb::ui
