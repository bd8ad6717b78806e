// The main window's actions that work through the study data dialog and the
// recorders: new study, study data, recorder programming, analysis parameters.
#include "acquisition/AcquisitionSetup.h"
#include "acquisition/FormConfig.h"
#include "acquisition/FraConfig.h"
#include "acquisition/MessageDeviceNotifier.h"
#include "acquisition/SerialPortZALBDevice.h"
#include "platform/ErrorGuard.h"
#include "platform/Gettext.h"
#include "platform/Messages.h"
#include "platform/TextCodec.h"
#include "study/Signal.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "ui/FormStudyData.h"
#include "ui/MDIChild.h"
#include "ui/MainForm.h"

namespace zalb::ui {
namespace {

// At most `width` - 1 characters, as a record field keeps a text: counted in
// characters like the store, so an accented text the store kept comes back whole.
std::string fieldText(const char* text, std::size_t width)
{
    return codec::utf8Truncate(text ? text : "", width - 1);
}

} // namespace

void TMainForm::fileNewExecute()
{
    panel1->lower();
    if (zalbDatabase->readConfigString("acquisition/source").empty()) {
        zalbDatabase->writeConfigString("acquisition/source", "Memory card");
        return;
    }
    TZALBStudy* study = nullptr;
    int patientId = 0;
    bool saved = false;
    bool show = false;
    const bool ok = guarded(this, N_("Error al crear estudio: "), N_("Error no especificado al crear estudio"), [&] {
        TFormStudyData dialog(this, true);
        if (dialog.connectionFailed)
            return;
        if (!dialog.prepare())
            return;
        if (dialog.exec() != QDialog::Accepted)
            return;
        studyStruct header = dialog.study;
        patientStruct patient = dialog.patient;
        header.studyDateTime = datetime::toStamp(datetime::now());
        zalbDatabase->addPatient(&patient);
        patientId = patient.id;
        // The study takes the new patient record's number.
        header.patientId = patient.id;
        study = zalbDatabase->createStudy(&header, dialog.takeSignal().release());
        study->setStatus(TZALBStudy::ACQUIRED_STUDY);
        zalbDatabase->saveStudy(study);
        saved = true;
        show = askConfirmation(this, tx("¿Desea visualizar el estudio ahora?")) == Answer::Yes;
    });
    if (!ok && !saved) {
        // Whole or not at all: nothing of a study that could not be saved stays.
        guarded(this, "", N_("Error no especificado"), [&] {
            if (study) {
                const int number = study->getStudyNumber();
                zalbDatabase->closeStudy(study);
                zalbDatabase->deleteStudy(number);
            }
            if (patientId != 0)
                zalbDatabase->deletePatient(patientId);
        });
        updateMenus();
        return;
    }
    if (!study) {
        updateMenus();
        return;
    }
    // The saved study is the store's again; viewing opens it as the open action does.
    const int number = study->getStudyNumber();
    zalbDatabase->closeStudy(study);
    if (show)
        openStoredStudy(number);
    updateMenus();
}

void TMainForm::fileStudyDataExecute(bool parametersPage)
{
    TMDIChild* child = activeChild();
    TZALBStudy* study = child ? child->getStudy() : nullptr;
    if (!study)
        return;
    guarded(this, "", N_("Error no especificado"), [&] {
        TFormStudyData dialog(this, false);
        studyStruct& record = dialog.study;
        record.id = study->getStudyNumber();
        record.patientId = study->getPatientId();
        record.recordingDateTime = study->getRecordingDateTime();
        record.wakeupTime = study->getWakeupTime();
        record.wakeupFrec = study->getWakeupFrec();
        record.sleepTime = study->getSleepTime();
        record.sleepFrec = study->getSleepFrec();
        record.specialTimeInit = study->getSpecialTimeInit();
        record.specialTimeEnd = study->getSpecialTimeEnd();
        record.specialFrec = study->getSpecialFrec();
        record.asleepPD = study->getAsleepPD();
        record.asleepPS = study->getAsleepPS();
        record.awakePD = study->getAwakePD();
        record.awakePS = study->getAwakePS();
        record.patientAge = fieldText(study->getProperty("patient/age"), 10);
        record.patientWeight = fieldText(study->getProperty("patient/weight"), 10);
        record.patientHeight = fieldText(study->getProperty("patient/height"), 10);
        record.institutionName = fieldText(study->getProperty("institutionName"), 50);
        record.doctorName = fieldText(study->getProperty("doctorName"), 50);
        record.referringDoctorName = fieldText(study->getProperty("referringDoctorName"), 50);
        record.treatment = fieldText(study->getProperty("treatment"), 100);
        record.indication = fieldText(study->getProperty("indication"), 100);
        record.comments = fieldText(study->getProperty("comments"), 100);
        dialog.showPage(parametersPage ? dialog.tsData : dialog.tsDemo);
        dialog.prepare();
        if (dialog.exec() != QDialog::Accepted)
            return;

        study->setPatientId(record.patientId);
        study->setProperty("patient/age", record.patientAge.c_str());
        study->setProperty("patient/weight", record.patientWeight.c_str());
        study->setProperty("patient/height", record.patientHeight.c_str());
        study->setWakeupTime(record.wakeupTime.c_str());
        study->setWakeupFrec(record.wakeupFrec.c_str());
        study->setSleepTime(record.sleepTime.c_str());
        study->setSleepFrec(record.sleepFrec.c_str());
        study->setSpecialTimeInit(record.specialTimeInit.c_str());
        study->setSpecialTimeEnd(record.specialTimeEnd.c_str());
        study->setSpecialFrec(record.specialFrec.c_str());
        study->setAsleepPD(record.asleepPD.c_str());
        study->setAsleepPS(record.asleepPS.c_str());
        study->setAwakePD(record.awakePD.c_str());
        study->setAwakePS(record.awakePS.c_str());
        study->setProperty("institutionName", record.institutionName.c_str());
        study->setProperty("doctorName", record.doctorName.c_str());
        study->setProperty("referringDoctorName", record.referringDoctorName.c_str());
        study->setProperty("treatment", record.treatment.c_str());
        study->setProperty("indication", record.indication.c_str());
        study->setProperty("comments", record.comments.c_str());
        study->setRecordingDateTime(record.recordingDateTime.c_str());
        const patientStruct& patient = dialog.patient;
        const std::pair<const char*, const std::string*> patientProperties[] = {
            {"patient/name", &patient.name},
            {"patient/surname", &patient.surname},
            {"patient/gender", &patient.gender},
            {"patient/birthDate", &patient.birthDate},
            {"patient/personID", &patient.personID},
            {"patient/hospitalID", &patient.hospitalID},
            {"patient/socialSecurity", &patient.socialSecurity},
            {"patient/address", &patient.address},
            {"patient/city", &patient.city},
            {"patient/state", &patient.state},
            {"patient/phoneNumber", &patient.phoneNumber}};
        for (const auto& [key, value] : patientProperties)
            study->setProperty(key, value->c_str());
        zalbDatabase->saveStudy(study);
        study->dataChanged();
        child->refresh();
    });
    updateMenus();
}

void TMainForm::deviceLoadExecute()
{
    TFormConfig dialog(this, TFormConfig::Page::Load);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TMessageDeviceNotifier notifier(this);
    TSerialPortZALBDevice device(&notifier, acquisitionSetup().serialTimeouts);
    device.getExamData() = dialog.FraConfig1->examData();
    bool written = false;
    if (!guarded(this, "", N_("Error no especificado"), [&] { written = device.writeExamData(); }))
        return;
    if (written)
        showAttention(this, tx("La grabación finalizó con éxito"));
    else if (!notifier.spoke())
        showMessage(this, tx("La grabadora no quedó programada: el bloque de programación no llegó completo."));
}

void TMainForm::configAnalysisExecute()
{
    TFormConfig dialog(this, TFormConfig::Page::Values);
    dialog.exec();
}

} // namespace zalb::ui
