#pragma once
#include <QString>
#include <array>
#include <functional>

#include "platform/DateTime.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace zalb::ui {

// The list of stored studies that the open-study dialog and the study
// organizer show: columns, filling from the store's indexes, and sorting by a
// column header. The two differ only in the date text and in how many rows
// may be selected, which the owner sets on the tree.
class TStudyList {
public:
    enum Column { NumberColumn = 0, SurnameColumn, NameColumn, DateColumn, StateColumn, ColumnCount };
    using DateText = std::function<QString(TDateTime)>;

    // Sets up the tree's columns with their Spanish captions and widths.
    TStudyList(QTreeWidget* list, const std::array<int, ColumnCount>& widths, DateText dateText);

    // Lists the acquired and processed studies in index order, with their
    // patient's surname and name (empty when the patient record is missing)
    // and an empty date for a stamp that is no date.
    void fill();

    // Sorts by the column, then turns that column's direction round; the
    // directions are kept for the life of the list.
    void sortBy(int column);
    int currentSortColumn() const { return sortColumn; }
    void resetSortColumn() { sortColumn = 0; }

    // Negative, 0 or positive as a sorts before, with or after b: numbers
    // descending, dates ascending in whole days, texts as the user's language
    // orders them ignoring case; a column sorted before is the other way
    // round. A cell that cannot be read compares equal.
    int compare(const QTreeWidgetItem* a, const QTreeWidgetItem* b) const;

private:
    QTreeWidget* list;
    DateText dateText;
    int sortColumn = 0;
    std::array<bool, ColumnCount> sortDescending{};
};

} // namespace zalb::ui
