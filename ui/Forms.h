#pragma once

class TFormClearRecorder;
class TFormConnectRecorder;
class TFormProtocolEditor;
class TFormSourceConfig;

namespace zalb::ui {

class TMainForm;
class TFormOpenStudy;

// The program's windows, each created once at start-up and reached from here.
extern TMainForm* mainForm;
extern TFormOpenStudy* formOpenStudy;
extern TFormConnectRecorder* formConnectRecorder;
extern TFormClearRecorder* formClearRecorder;
extern TFormProtocolEditor* formProtocolEditor;
extern TFormSourceConfig* formSourceConfig;

// Creates the main window, then the dialogs, in the program's order.
void createForms();
// The recorder dialogs, made after the open-study dialog (tests call it too).
void createRecorderForms();
void destroyRecorderForms();

} // namespace zalb::ui
