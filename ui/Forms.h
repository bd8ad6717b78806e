#pragma once

class TFormClearRecorder;
class TFormConnectRecorder;
class TFormProtocolEditor;
class TFormSourceConfig;

namespace zalb::ui {

class TMainForm;
class TAboutBox;
class TFormPatientData;
class TFormPatientList;
class TFormOpenStudy;
class TFormInstitutionDataConfig;
class TFormLanguageConfig;
class TFormStudyOrganizer;
class TFormAuxConfig;
class TFormImport;

// The program's windows, each created once at start-up and reached from here.
extern TMainForm* mainForm;
extern TAboutBox* aboutBox;
extern TFormPatientData* formPatientData;
extern TFormPatientList* formPatientList;
extern TFormOpenStudy* formOpenStudy;
extern TFormInstitutionDataConfig* formInstitutionDataConfig;
extern TFormConnectRecorder* formConnectRecorder;
extern TFormClearRecorder* formClearRecorder;
extern TFormProtocolEditor* formProtocolEditor;
extern TFormLanguageConfig* formLanguageConfig;
extern TFormStudyOrganizer* formStudyOrganizer;
extern TFormAuxConfig* formAuxConfig;
extern TFormImport* formImport;
extern TFormSourceConfig* formSourceConfig;

// Creates the main window, then the dialogs, in the program's order.
void createForms();
// Destroys the dialogs, then the main window (which writes its settings).
void destroyForms();

} // namespace zalb::ui
