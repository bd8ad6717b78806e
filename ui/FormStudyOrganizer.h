#pragma once
#include <QDialog>
#include <QList>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace zalb::ui {

class TStudyList;

// Manages the stored studies as a whole: deletes the selected ones with all
// their files, saves them into one zip archive, and restores the studies of
// such an archive under new numbers. A study open in a study window is never
// deleted or archived.
class TFormStudyOrganizer : public QDialog {
    Q_OBJECT
public:
    explicit TFormStudyOrganizer(QWidget* parent = nullptr);
    ~TFormStudyOrganizer() override;

    void fillList();
    // Sorting as a click on the column header does it (tests call it too).
    void listStudiesColumnClick(int column);
    int currentSortColumn() const;

    // The archive name proposed for the selected rows, in list order.
    QString defaultArchiveName() const;

    QTreeWidget* listStudies = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btArchiveSave = nullptr;
    QPushButton* btArchiveLoad = nullptr;
    QPushButton* btClose = nullptr;
    QAction* ActionDelete = nullptr;
    QAction* ActionArchiveSave = nullptr;
    QAction* ActionArchiveLoad = nullptr;
    QAction* ActionClose = nullptr;
    QMenu* PopupMenu1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void formShow();
    void actionDeleteExecute();
    void actionArchiveSaveExecute();
    void actionArchiveLoadExecute();
    void actionsUpdate();
    QList<int> selectedRows() const;
    // True, after telling the user, when a selected study is open in a window.
    bool refuseOpenStudy(const char* message);

    std::unique_ptr<TStudyList> studyList;
};

} // namespace zalb::ui
