#pragma once
#include "study/ZALBStudy.h"
#include "ui/StudyFrame.h"

#include <memory>

class QLabel;
class QTableView;

namespace zalb::ui {

class TAveragesModel;
class TFrameAverages;

// Recomputes the averages after every re-analysis; ignores the selected time.
class TFrameAveragesZALBStudyObserver : public IZALBStudyObserver {
public:
    explicit TFrameAveragesZALBStudyObserver(TFrameAverages* frame) : frame(frame) {}
    void studyChanged(TZALBStudy* study) override;
    void selectedTimeChanged(TZALBStudy*) override {}

private:
    TFrameAverages* frame;
};

// The hourly averages of a study: one row per clock hour that holds
// measurements, with the mean pressures, heart rate and derived values of the
// hour's accepted measurements, tinted by part of the day.
class TFrameAverages : public TStudyFrame {
    Q_OBJECT
public:
    explicit TFrameAverages(QWidget* parent = nullptr);
    ~TFrameAverages() override;

    void setStudy(TZALBStudy* study) override;
    void detachStudy() override;
    // Recomputes the averages of the existing rows and re-reads the protocol
    // times; the rows depend on the measurement times only and stay.
    void refresh() override;

    // Whole hours since the date-time epoch, a measurement a rounding error
    // short of a full hour counting in that hour.
    static long long hourKey(TDateTime time);

    // The designed width, so that the pane opens wide enough for its columns.
    QSize sizeHint() const override;

    QLabel* Label1 = nullptr;
    QTableView* Average = nullptr;

private:
    TAveragesModel* model = nullptr;
    std::unique_ptr<TFrameAveragesZALBStudyObserver> observer;
};

} // namespace zalb::ui
