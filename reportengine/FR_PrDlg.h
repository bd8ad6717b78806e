#pragma once
#include <QDialog>

#include <string>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The print dialog: printer, copies and pages. Choosing a printer selects it
// in the engine's printer at once; closing other than with OK selects again
// the printer that was current when the dialog opened.
class TfrPrintForm : public QDialog {
public:
    explicit TfrPrintForm(QWidget* parent = nullptr);

    // Shows the dialog modally for a preview on page `currentPage` (1-based);
    // true when the user chose OK.
    bool Execute(int currentPage);

    // The choice: "" for all pages, the current page's number, or the page
    // list as typed; copies are never below 1.
    std::string PageList() const;
    int Copies() const;

    QGroupBox* GroupBox1;
    QComboBox* CB1;
    QPushButton* PropButton;
    QLabel* Label1;
    QSpinBox* E1;
    QGroupBox* GroupBox2;
    QRadioButton* RB1;
    QRadioButton* RB2;
    QRadioButton* RB3;
    QLineEdit* E2;
    QLabel* Label2;
    QPushButton* OkB;
    QPushButton* CancelB;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillPrinters();
    void PrinterChosen(int index);
    void ShowProperties();

    int oldIndex_ = 0;
    int currentPage_ = 1;
};
