#include "ui/Forms.h"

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
TFormLanguageConfig* formLanguageConfig = nullptr;
TFormStudyOrganizer* formStudyOrganizer = nullptr;
TFormAuxConfig* formAuxConfig = nullptr;
TFormImport* formImport = nullptr;

void createForms()
{
    // The main window chooses the language, so it comes first: every dialog
    // translates itself when it is created.
    mainForm = new TMainForm();
    aboutBox = new TAboutBox();
    formPatientData = new TFormPatientData();
    formPatientList = new TFormPatientList();
    formOpenStudy = new TFormOpenStudy();
    formInstitutionDataConfig = new TFormInstitutionDataConfig();
    formLanguageConfig = new TFormLanguageConfig();
    formStudyOrganizer = new TFormStudyOrganizer();
    formAuxConfig = new TFormAuxConfig(); // never shown: each use makes its own
    formImport = new TFormImport();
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
    destroy(formImport);
    destroy(formAuxConfig);
    destroy(formStudyOrganizer);
    destroy(formLanguageConfig);
    destroy(formInstitutionDataConfig);
    destroy(formOpenStudy);
    destroy(formPatientList);
    destroy(formPatientData);
    destroy(aboutBox);
    destroy(mainForm);
}

} // namespace zalb::ui
