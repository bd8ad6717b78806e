#include "ui/Forms.h"

#include "ui/FormOpenStudy.h"
#include "ui/MainForm.h"

namespace zalb::ui {

TMainForm* mainForm = nullptr;
TFormOpenStudy* formOpenStudy = nullptr;

void createForms()
{
    // The main window chooses the language, so it comes first: every dialog
    // translates itself when it is created.
    mainForm = new TMainForm();
    formOpenStudy = new TFormOpenStudy();
}

} // namespace zalb::ui
