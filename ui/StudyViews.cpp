#include "ui/StudyViews.h"

#include "ui/FrameAverages.h"
#include "ui/FrameData.h"
#include "ui/FrameTables.h"
#include "ui/ReportFrame.h"
#include "ui/StudyFrame.h"

namespace zalb::ui {
namespace {

// Stands in for the report view until the study report provides it: shows an
// empty pane and prepares nothing.
class TEmptyReportFrame : public QFrame, public IReportFrame {
public:
    explicit TEmptyReportFrame(QWidget* parent)
        : QFrame(parent)
    {
        setFrameShape(QFrame::StyledPanel);
    }
    QFrame* frame() override { return this; }
    void setStudy(TZALBStudy*) override {}
    void fillHeadings() override {}
    void buildReport() override {}
    void saveReport() override {}
    void printReport() override {}
};

} // namespace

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
    return new TEmptyReportFrame(parent);
}

} // namespace zalb::ui
