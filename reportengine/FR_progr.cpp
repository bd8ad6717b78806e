#include "reportengine/FR_progr.h"

#include "reportengine/FR_State.h"

int TfrHeadlessProgressForm::Show_Modal(TfrReport* report)
{
    report_ = report;
    result_ = mrNone;
    visible_ = true;
    struct Hide {
        bool& visible;
        ~Hide() { visible = false; }
    } hide{visible_};
    if (OnBeforeModal)
        OnBeforeModal();
    return result_;
}

IfrProgressForm& frProgressForm()
{
    TfrEngine& e = frEngine();
    if (!e.frProgressForm)
        e.frProgressForm = std::make_unique<TfrHeadlessProgressForm>();
    return *e.frProgressForm;
}
