#pragma once
#include "study/ZALBStudy.h"
#include "ui/StudyFrame.h"

#include <memory>

class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TZALBAnalyzer;

namespace zalb::ui {

class TFrameData;

// Rebuilds the tree after every re-analysis; ignores the selected time.
class TFrameDataZALBStudyObserver : public IZALBStudyObserver {
public:
    explicit TFrameDataZALBStudyObserver(TFrameData* frame) : frame(frame) {}
    void studyChanged(TZALBStudy* study) override;
    void selectedTimeChanged(TZALBStudy*) override {}

private:
    TFrameData* frame;
};

// The statistics tree of the study window: per period (whole recording,
// awake, asleep, special) the interval, the accepted and rejected counts, the
// pressure loads and each variable's extremes, mean and deviation; then the
// nocturnal dip and its class. Read-only, rebuilt whole from the study.
class TFrameData : public TStudyFrame {
    Q_OBJECT
public:
    explicit TFrameData(QWidget* parent = nullptr);
    ~TFrameData() override;

    void setStudy(TZALBStudy* study) override;
    void detachStudy() override;
    // Empties the tree and builds it again from the study's analyses.
    void buildTree();

    // The dip class caption (Spanish) of a nocturnal dip in percent.
    static const char* dipClass(double vrta);

    QToolBar* ToolBar1 = nullptr;
    QTreeWidget* treeData = nullptr;

private:
    enum class Period { Total, Awake, Asleep, Special };
    QTreeWidgetItem* addPeriod(Period period, const TZALBAnalyzer& analyzer);

    std::unique_ptr<TFrameDataZALBStudyObserver> observer;
};

} // namespace zalb::ui
