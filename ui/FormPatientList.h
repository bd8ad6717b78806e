#pragma once
#include <QDialog>
#include <QString>

class QAction;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zalb::ui {

// Lists the store's patient records for choosing one, and creates, changes
// and deletes records through the patient data dialog. Deleting a patient
// leaves their studies in the store.
class TFormPatientList : public QDialog {
    Q_OBJECT
public:
    explicit TFormPatientList(QWidget* parent = nullptr);

    // The chosen row, read after the dialog returned Accepted.
    int patientId = 0;
    QString patientName, patientSurname, patientHospitalID;

    void fillList();
    // Sorts ascending by the column (every click).
    void listPatientsColumnClick(int column);

    QTreeWidget* listPatients = nullptr;
    QAction* ActionOK = nullptr;
    QAction* ActionCancel = nullptr;
    QAction* ActionNew = nullptr;
    QAction* ActionEdit = nullptr;
    QAction* ActionDelete = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;
    QPushButton* btNew = nullptr;
    QPushButton* btEdit = nullptr;
    QPushButton* btDelete = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void actionsUpdate();
    void actionOKExecute();
    void actionNewExecute();
    void actionEditExecute();
    void actionDeleteExecute();
    int listPatientsCompare(const QTreeWidgetItem* a, const QTreeWidgetItem* b) const;
    QTreeWidgetItem* selectedRow() const;

    int sortColumn = 0;
};

} // namespace zalb::ui
