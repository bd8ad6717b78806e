#include "ui/Forms.h"

#include "acquisition/FormClearRecorder.h"
#include "acquisition/FormConnectRecorder.h"
#include "acquisition/FormProtocolEditor.h"
#include "acquisition/FormSourceConfig.h"
#include "ui/FormOpenStudy.h"
#include "ui/MainForm.h"

namespace zalb::ui {

TMainForm* mainForm = nullptr;
TFormOpenStudy* formOpenStudy = nullptr;
TFormConnectRecorder* formConnectRecorder = nullptr;
TFormClearRecorder* formClearRecorder = nullptr;
TFormProtocolEditor* formProtocolEditor = nullptr;
TFormSourceConfig* formSourceConfig = nullptr;

void createForms()
{
    // The main window chooses the language, so it comes first: every dialog
    // translates itself when it is created.
    mainForm = new TMainForm();
    formOpenStudy = new TFormOpenStudy();
    createRecorderForms();
}

void createRecorderForms()
{
    formConnectRecorder = new TFormConnectRecorder(mainForm);
    formClearRecorder = new TFormClearRecorder(mainForm);
    formProtocolEditor = new TFormProtocolEditor(mainForm);
    // Last: its creation makes the serial recorder the type of every run.
    formSourceConfig = new TFormSourceConfig(mainForm);
    if (mainForm && mainForm->deviceNotice()) {
        formClearRecorder->watch(mainForm->deviceNotice());
        formProtocolEditor->watch(mainForm->deviceNotice());
        formSourceConfig->watch(mainForm->deviceNotice());
    }
    if (mainForm)
        mainForm->updateMenus();
}

void destroyRecorderForms()
{
    delete formSourceConfig;
    formSourceConfig = nullptr;
    delete formProtocolEditor;
    formProtocolEditor = nullptr;
    delete formClearRecorder;
    formClearRecorder = nullptr;
    delete formConnectRecorder;
    formConnectRecorder = nullptr;
}

} // namespace zalb::ui
