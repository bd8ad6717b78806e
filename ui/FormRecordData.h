#pragma once
#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TZALBStudy;

namespace zalb::ui {

// The dialog in which the user corrects the measurement at the study's
// selected time: pressures, heart rate, rejected flag and note. The derived
// values follow the typed pressures; Aceptar writes the values into the
// series and has the study analysed again. Date-time, mode and error are
// shown and never written.
class TFormRecordData : public QDialog {
    Q_OBJECT
public:
    TFormRecordData(QWidget* owner, TZALBStudy* study);

    // Recomputes the mean arterial pressure, pulse pressure and double product.
    void edPSChange();
    // Whether the date-time field reads as a date and time.
    bool validate() const;
    // Aceptar: checks, writes and closes; refusals keep the dialog open.
    void accept() override;

    // An edit field as a number: leading blanks skipped; a text that is not
    // an integer reads as 0. False when it is an integer outside 0..65535.
    static bool readField(const QString& text, int& value);

    QLabel* Label7 = nullptr;
    QFrame* pnStudy = nullptr;
    QLineEdit* edRecordDateTime = nullptr;
    QLineEdit* edPS = nullptr;
    QLineEdit* edPD = nullptr;
    QLineEdit* edFC = nullptr;
    QLineEdit* edPAM = nullptr;
    QLineEdit* edPP = nullptr;
    QLineEdit* edDP = nullptr;
    QLineEdit* edMedicion = nullptr;
    QLineEdit* edError = nullptr;
    QLineEdit* edNote = nullptr;
    QCheckBox* cbReject = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void formShow();

    TZALBStudy* study;
};

} // namespace zalb::ui
