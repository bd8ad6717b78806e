#pragma once
#include "platform/DateTime.h"
#include "study/ZALBDatabase.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class QToolButton;
class TFraConfig;
class TfraAcqFiles;
class TfraAcqSerial;
template <typename T> class TRawFileSignal;

namespace zalb::ui {

// "Datos del estudio": a study's patient and study data. In new mode a
// two-page wizard that also acquires the recording and builds the new series;
// in edit mode two ordinary tabs. The caller reads and writes the records and
// stores them; the dialog never writes the store.
class TFormStudyData : public QDialog {
    Q_OBJECT
public:
    TFormStudyData(QWidget* owner, bool newMode);
    ~TFormStudyData() override;

    // Loads what the dialog shows: the settings, and in new mode the serial
    // recorder's header and download; in edit mode `study` (filled by the caller)
    // and its patient. False when the serial recorder sent no header: the user
    // has been told and the dialog is not to be shown.
    bool prepare();
    // The page shown first in edit mode.
    void showPage(QWidget* page);

    // The series built on acceptance in new mode; null otherwise.
    std::unique_ptr<TRawFileSignal<signed char>> takeSignal();

    patientStruct patient;
    studyStruct study;
    // New mode with the serial recorder: the connection test at creation failed
    // (the device has shown why); the dialog is not to be shown.
    bool connectionFailed = false;

    QTabWidget* PageControl;
    QWidget *tsDemo, *tsData;
    QPushButton *btPrev, *btOK, *btCancel, *btSetParam;
    QLineEdit *edSurname, *edName, *edPatientAge, *edPatientWeight, *edPatientHeight, *edIMC, *edPersonID,
        *edHospitalID, *edSocialSecurity, *edPhoneNumber, *edAddress, *edState, *edCity;
    QDateEdit* dtBirthDate;
    QComboBox *cbGender, *cbInstitutionName, *cbDoctorName, *cbReferringDoctorName;
    QToolButton* SpeedButton3;
    QLabel* lbRecordingDateTime;
    QToolButton* SBRecordEdit;
    QDateEdit* DTPRecordDate;
    QTimeEdit* DTPRecordTime;
    QPlainTextEdit *memoIndication, *memoTreatment, *memoComments;
    QToolButton* auxButtons[6];
    TFraConfig* FraConfig1;
    TfraAcqSerial* fAcqSerial;
    TfraAcqFiles* fAcqFiles;

    // The recording's start as the dialog keeps it.
    TDateTime recordingDateTime() const { return recordingDateTime_; }
    // Whole years completed from `birth` to `reference` (0 for a later birth).
    static int ageOn(TDateTime birth, TDateTime reference);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool serial() const;
    bool card() const;
    void applyLayout();
    void setOkCloses(bool closes, const char* caption);
    void okClicked();
    void prevClicked();
    void pageChanged();
    void setRecordingDateTime(TDateTime value);
    void updateAge();
    void updateImc();
    void fillCombos();
    void copyStoredPatient();
    void cardRecordingChosen(int index);
    void openAuxList(int tag);
    bool validate();
    void transfer();
    bool buildSeries();

    bool newMode_;
    std::string sourceName_;
    TDateTime reference_ = 0;
    TDateTime recordingDateTime_ = 0;
    bool okCloses_ = false;
    std::unique_ptr<TRawFileSignal<signed char>> signal_;
};

} // namespace zalb::ui
