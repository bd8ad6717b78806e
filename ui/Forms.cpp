#include "ui/Forms.h"

#include "acquisition/FormClearRecorder.h"
#include "acquisition/FormConnectRecorder.h"
#include "acquisition/FormProtocolEditor.h"
#include "acquisition/FormSourceConfig.h"
#include "report/ReportForms.h"
#include "report/ReportStartup.h"
#include "report/fReportDataEditor.h"
#include "report/fReportOptions.h"
#include "ui/AboutBox.h"
#include "ui/FormAuxConfig.h"
#include "ui/FormImport.h"
#include "ui/FormInstitutionDataConfig.h"
#include "ui/FormLanguageConfig.h"
#include "ui/FormOpenStudy.h"
#include "ui/FormPatientData.h"
#include "ui/FormPatientList.h"
#include "ui/FormStudyOrganizer.h"
#include "ui/MainForm.h"

namespace zalb::ui {

TMainForm* mainForm = nullptr;
TAboutBox* aboutBox = nullptr;
TFormPatientData* formPatientData = nullptr;
TFormPatientList* formPatientList = nullptr;
TFormOpenStudy* formOpenStudy = nullptr;
TFormInstitutionDataConfig* formInstitutionDataConfig = nullptr;
TFormConnectRecorder* formConnectRecorder = nullptr;
TFormClearRecorder* formClearRecorder = nullptr;
TFormProtocolEditor* formProtocolEditor = nullptr;
TFormLanguageConfig* formLanguageConfig = nullptr;
TFormStudyOrganizer* formStudyOrganizer = nullptr;
TFormAuxConfig* formAuxConfig = nullptr;
TFormImport* formImport = nullptr;
TFormSourceConfig* formSourceConfig = nullptr;

void createForms()
{
    // The main window chooses the language, so it comes first: every dialog
    // translates itself when it is created.
    // The engine's registries before any report is made.
    reportStartup();
    mainForm = new TMainForm();
    aboutBox = new TAboutBox();
    formPatientData = new TFormPatientData();
    formPatientList = new TFormPatientList();
    formOpenStudy = new TFormOpenStudy();
    formInstitutionDataConfig = new TFormInstitutionDataConfig();
    formConnectRecorder = new TFormConnectRecorder(mainForm);
    formClearRecorder = new TFormClearRecorder(mainForm);
    formProtocolEditor = new TFormProtocolEditor(mainForm);
    formLanguageConfig = new TFormLanguageConfig();
    formStudyOrganizer = new TFormStudyOrganizer();
    formAuxConfig = new TFormAuxConfig(); // never shown: each use makes its own
    formImport = new TFormImport();
    formReportOptions = new TFormReportOptions();
    formReportDataEditor = new TFormReportDataEditor();
    // Last: its creation makes the serial recorder the type of every run.
    formSourceConfig = new TFormSourceConfig(mainForm);
    if (mainForm->deviceNotice()) {
        formClearRecorder->watch(mainForm->deviceNotice());
        formProtocolEditor->watch(mainForm->deviceNotice());
        formSourceConfig->watch(mainForm->deviceNotice());
    }
    mainForm->updateMenus();
}

namespace {

template <typename Form>
void destroy(Form*& form)
{
    delete form;
    form = nullptr;
}

} // namespace

void destroyForms()
{
    destroy(formSourceConfig);
    destroy(formReportDataEditor);
    destroy(formReportOptions);
    destroy(formImport);
    destroy(formAuxConfig);
    destroy(formStudyOrganizer);
    destroy(formLanguageConfig);
    destroy(formProtocolEditor);
    destroy(formClearRecorder);
    destroy(formConnectRecorder);
    destroy(formInstitutionDataConfig);
    destroy(formOpenStudy);
    destroy(formPatientList);
    destroy(formPatientData);
    destroy(aboutBox);
    destroy(mainForm);
}

} // namespace zalb::ui
