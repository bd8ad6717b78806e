#include "ui/StudyFrame.h"

namespace zalb::ui {

TStudyFrame::TStudyFrame(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
}

void TStudyFrame::setStudy(TZALBStudy* newStudy)
{
    study = newStudy;
}

void TStudyFrame::refresh()
{
    update();
}

void TStudyFrame::detachStudy()
{
    study = nullptr;
}

} // namespace zalb::ui
