#include "ui/RowTable.h"

#include "platform/Gettext.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QTableView>

namespace zalb::ui {

QTableView* addRowTable(QWidget* frame, QBoxLayout* layout, const char* name, QAbstractItemModel* model)
{
    auto* panel2 = new QWidget(frame);
    panel2->setObjectName("Panel2");
    auto* body = new QVBoxLayout(panel2);
    body->setContentsMargins(0, 0, 0, 0);
    auto* table = new QTableView(panel2);
    table->setObjectName(name);
    table->setAccessibleName(name);
    table->setModel(model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setShowGrid(true);
    table->setWordWrap(false);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setHighlightSections(false);
    body->addWidget(table);
    layout->addWidget(panel2, 1);
    return table;
}

QVariant columnHeader(const char* caption, Qt::Alignment alignment, int role)
{
    if (role == Qt::DisplayRole)
        return tx(caption);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment | Qt::AlignVCenter);
    return {};
}

} // namespace zalb::ui
