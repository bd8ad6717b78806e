#include "ui/StudyViews.h"

#include "report/frReport.h"
#include "ui/FrameAverages.h"
#include "ui/FrameData.h"
#include "ui/FrameTables.h"
#include "ui/ReportFrame.h"
#include "ui/StudyFrame.h"

namespace zalb::ui {

TStudyFrame* createStudyFrame(StudyFrameKind kind, QWidget* parent)
{
    switch (kind) {
    case StudyFrameKind::Tables: return new TFrameTables(parent);
    case StudyFrameKind::Averages: return new TFrameAverages(parent);
    case StudyFrameKind::Data: return new TFrameData(parent);
    default: return new TStudyFrame(parent);
    }
}

IReportFrame* createReportFrame(QWidget* parent)
{
    return new TFrameReport(parent);
}

} // namespace zalb::ui
