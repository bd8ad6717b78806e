#include "ui/StudyList.h"

#include "platform/Format.h"
#include "platform/Gettext.h"
#include "study/ZALBDatabase.h"

#include <QCollator>
#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace zalb::ui {
namespace {

bool readInteger(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// Reads back a "dd/mm/yyyy hh:nn" cell (the hour may have one digit).
bool readDateCell(const QString& text, TDateTime& value)
{
    int day = 0, month = 0, year = 0, hour = 0, minute = 0;
    char tail = 0;
    QByteArray bytes = text.toUtf8();
    if (std::sscanf(bytes.constData(), "%d/%d/%d %d:%d%c", &day, &month, &year, &hour, &minute, &tail) != 5)
        return false;
    try {
        value = datetime::encodeDateTime(year, month, day, hour, minute, 0);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

TStudyList::TStudyList(QTreeWidget* list, const std::array<int, ColumnCount>& widths, DateText dateText)
    : list(list)
    , dateText(std::move(dateText))
{
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels({N_("Estudio N°"), N_("Apellido"), N_("Nombre"), N_("Fecha estudio"), N_("Estado")});
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(false);
    list->header()->setMinimumSectionSize(0);
    for (int column = 0; column < ColumnCount; ++column)
        list->header()->resizeSection(column, widths[static_cast<size_t>(column)]);
}

void TStudyList::fill()
{
    list->clear();
    // Collect first: no other store call may come between two getNextStudy calls.
    std::vector<studyStruct> records;
    studyStruct record;
    for (bool more = zalbDatabase->getFirstStudy(&record); more; more = zalbDatabase->getNextStudy(&record))
        records.push_back(record);
    for (const studyStruct& study : records) {
        if (study.status != 1 && study.status != 2)
            continue;
        patientStruct patient;
        if (!zalbDatabase->findPatient(study.patientId, &patient))
            patient = patientStruct();
        QString date;
        TDateTime stamp = 0;
        if (format::readStamp(study.studyDateTime.c_str(), stamp))
            date = dateText(stamp);
        auto* item = new QTreeWidgetItem(list);
        item->setText(NumberColumn, QString::number(study.id));
        item->setText(SurnameColumn, QString::fromStdString(patient.surname));
        item->setText(NameColumn, QString::fromStdString(patient.name));
        item->setText(DateColumn, date);
        item->setText(StateColumn, study.status == 1 ? tx("Adquirido") : tx("Procesado"));
    }
}

int TStudyList::compare(const QTreeWidgetItem* a, const QTreeWidgetItem* b) const
{
    int result = 0;
    switch (sortColumn) {
    case NumberColumn: {
        int numberA = 0, numberB = 0;
        if (!readInteger(a->text(NumberColumn), numberA) || !readInteger(b->text(NumberColumn), numberB))
            return 0;
        result = numberB - numberA;
        break;
    }
    case DateColumn: {
        TDateTime dateA = 0, dateB = 0;
        if (!readDateCell(a->text(DateColumn), dateA) || !readDateCell(b->text(DateColumn), dateB))
            return 0;
        result = static_cast<int>(std::trunc(dateA - dateB)); // whole days, toward zero
        break;
    }
    default: {
        // Names compare as the user's language orders them; Spanish, the
        // program's own, before a language is chosen.
        const std::string& code = translation::language();
        QCollator collator(QLocale(QString::fromStdString(code.empty() ? std::string("es") : code)));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        result = collator.compare(a->text(sortColumn), b->text(sortColumn));
        break;
    }
    }
    return sortDescending[static_cast<size_t>(sortColumn)] ? -result : result;
}

void TStudyList::sortBy(int column)
{
    if (column < 0 || column >= ColumnCount)
        return;
    sortColumn = column;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    QTreeWidgetItem* current = list->currentItem();
    std::vector<QTreeWidgetItem*> items;
    while (list->topLevelItemCount() > 0)
        items.push_back(list->takeTopLevelItem(0));
    std::stable_sort(items.begin(), items.end(),
                     [this](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return compare(a, b) < 0; });
    for (QTreeWidgetItem* item : items)
        list->addTopLevelItem(item);
    // Taking the rows out dropped the selection; the user's choice stays.
    if (current)
        list->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* item : selected)
        item->setSelected(true);
    sortDescending[static_cast<size_t>(column)] = !sortDescending[static_cast<size_t>(column)];
}

} // namespace zalb::ui
