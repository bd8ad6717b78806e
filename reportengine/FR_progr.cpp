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
    // The work may install the next run's callback while it runs.
    if (const std::function<void()> work = OnBeforeModal)
        work();
    return result_;
}

IfrProgressForm& frProgressForm()
{
    TfrEngine& e = frEngine();
    if (!e.frProgressForm)
        e.frProgressForm = std::make_unique<TfrHeadlessProgressForm>();
    return *e.frProgressForm;
}
