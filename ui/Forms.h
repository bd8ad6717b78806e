#pragma once

namespace zalb::ui {

class TMainForm;
class TFormOpenStudy;

// The program's windows, each created once at start-up and reached from here.
extern TMainForm* mainForm;
extern TFormOpenStudy* formOpenStudy;

// Creates the main window, then the dialogs, in the program's order.
void createForms();

} // namespace zalb::ui
