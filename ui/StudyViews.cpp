#include "ui/StudyViews.h"

#include "report/ReportFrame.h"
#include "report/frReport.h"
#include "ui/FrameAverages.h"
#include "ui/FrameData.h"
#include "ui/FrameTables.h"
#include "ui/FrameConclusion.h"
#include "ui/FrameCurves.h"
#include "ui/FrameDots.h"
#include "ui/FrameGraphs.h"
#include "ui/FrameHistograms.h"
#include "ui/StudyFrame.h"

namespace zalb::ui {

TStudyFrame* createStudyFrame(StudyFrameKind kind, QWidget* parent)
{
    switch (kind) {
    case StudyFrameKind::Tables:
        return new TFrameTables(parent);
    case StudyFrameKind::Averages:
        return new TFrameAverages(parent);
    case StudyFrameKind::Data:
        return new TFrameData(parent);
    case StudyFrameKind::Graphs:
        return new TFrameGraphs(parent);
    case StudyFrameKind::Conclusion:
        return new TFrameConclusion(parent);
    case StudyFrameKind::Curves:
        return new TFrameCurves(parent);
    case StudyFrameKind::Dots:
        return new TFrameDots(parent);
    case StudyFrameKind::Histograms:
        return new TFrameHistograms(parent);
    default:
        return new TStudyFrame(parent);
    }
}

IReportFrame* createReportFrame(QWidget* parent)
{
    return new TFrameReport(parent);
}

} // namespace zalb::ui
