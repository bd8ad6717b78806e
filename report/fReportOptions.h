#pragma once
// The report options dialog: which sections the study report prints. One
// instance for the whole program; the report view hands it the study's report
// data before each showing and rebuilds the report when it closes with OK.
#include <QDialog>

class QCheckBox;
class QPushButton;
class TZALBReportData;

class TFormReportOptions : public QDialog {
    Q_OBJECT
public:
    explicit TFormReportOptions(QWidget* parent = nullptr);

    // Not owned; set before every showing.
    void setReportData(TZALBReportData* data) { reportData = data; }
    // Fills the boxes from the report data; raises zalb::Failure without one.
    void FormShow();
    // FormShow, then the modal loop; Accepted once the options are saved.
    int exec() override;
    // Stores every box as "true" or "false" and saves; a failed save is shown
    // and the dialog stays open.
    void btOKClick();

    QCheckBox *checkPrintDataTable, *checkPrintStatistics, *checkPrintZalbGraphic, *checkPrintSeriesGraphic,
        *checkPrintHistogramGraphic, *checkPrintCorrelationGraphic;
    QPushButton *btOK, *btCancel;

private:
    TZALBReportData* reportData = nullptr;
};
