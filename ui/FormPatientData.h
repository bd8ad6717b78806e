#pragma once
#include <QDialog>

#include "study/ZALBDatabase.h"

class QLineEdit;
class QPushButton;

namespace zalb::ui {

// Edits the fields of one patient record. The caller sets newRecord (empty
// fields) or fills `record` (a change) before showing; after OK `record`
// holds the fields, each cut to its record width.
class TFormPatientData : public QDialog {
    Q_OBJECT
public:
    explicit TFormPatientData(QWidget* parent = nullptr);

    bool newRecord = true;
    patientStruct record;

    QLineEdit* edName = nullptr;
    QLineEdit* edSurname = nullptr;
    QLineEdit* edGender = nullptr;
    QLineEdit* edBirthDate = nullptr;
    QLineEdit* edPersonID = nullptr;
    QLineEdit* edHospitalID = nullptr;
    QLineEdit* edSocialSecurity = nullptr;
    QLineEdit* edAddress = nullptr;
    QLineEdit* edCity = nullptr;
    QLineEdit* edState = nullptr;
    QLineEdit* edPhoneNumber = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Field {
        QLineEdit* edit;
        std::string patientStruct::*member;
        int width; // characters with the terminator: width - 1 are kept
    };
    std::vector<Field> fields() const;
    void formShow();
    void btOKClick();
};

} // namespace zalb::ui
