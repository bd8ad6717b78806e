#pragma once
#include <QDialog>
#include <memory>

class QAction;
class QPushButton;
class QTreeWidget;

namespace zalb::ui {

class TStudyList;

// Picks one stored study (acquired or processed). Refuses a study that is
// already open in a study window; rebuilds the store's indexes on request.
class TFormOpenStudy : public QDialog {
    Q_OBJECT
public:
    explicit TFormOpenStudy(QWidget* parent = nullptr);
    ~TFormOpenStudy() override;

    // The chosen study number; read it only after the dialog returned Accepted.
    int selectedStudy = 0;

    void fillList();
    // Rebuilds both indexes from the study files, then lists the studies again.
    void btRestoreClick();

    // Sorting as a click on the column header does it (tests call it too).
    void listStudiesColumnClick(int column);
    int currentSortColumn() const;

    QTreeWidget* listStudies = nullptr;
    QPushButton* Button1 = nullptr; // Aceptar
    QPushButton* Button2 = nullptr; // Cancelar
    QPushButton* Button3 = nullptr; // Organizador de estudios...
    QPushButton* btRestore = nullptr;
    QAction* ActionOK = nullptr;
    QAction* ActionCancel = nullptr;
    QAction* ActionOrganizer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void formShow();
    void actionOKExecute();
    void actionOKUpdate();
    void actionOrganizerExecute();

    std::unique_ptr<TStudyList> studyList;
};

} // namespace zalb::ui
