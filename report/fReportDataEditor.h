#pragma once
// The report-data editor: texts of the user's own in place of five computed
// heart-rate values. One instance for the whole program, as the options dialog.
#include <QDialog>

class QPushButton;
class QTableWidget;
class TZALBReportData;

class TFormReportDataEditor : public QDialog {
    Q_OBJECT
public:
    explicit TFormReportDataEditor(QWidget* parent = nullptr);

    void setReportData(TZALBReportData* data) { reportData = data; }
    // Column 1 from the stored user values; raises zalb::Failure without report data.
    void FormShow();
    int exec() override;
    // Trimmed values are stored, blank ones removed, then saved; a failed save
    // is shown and the dialog stays open.
    void btOKClick();

    QTableWidget* dataGrid;
    QPushButton *btOK, *btCancel;

    // The user-data keys of the grid's rows, in order.
    static const char* const keys[5];

private:
    TZALBReportData* reportData = nullptr;
};
