#pragma once
#include "ui/StudyFrame.h"

#include <array>
#include <memory>

class IZALBStudyObserver;
class QScrollArea;
class TSeriesGraphic;

namespace zalb::ui {

// The curves view: six time-series charts, one per measurement column, from
// systolic pressure at the top to the double product at the bottom.
class TFrameCurves : public TStudyFrame {
    Q_OBJECT
public:
    explicit TFrameCurves(QWidget* parent = nullptr);
    ~TFrameCurves() override;

    // Attaches the frame's observer, then creates the charts that do not exist.
    void setStudy(TZALBStudy* study) override;
    // Redraws PS, PD, FC, PAM, PP, DP in this order.
    void refresh() override;
    void detachStudy() override;

    static constexpr int chartCount = 6;
    // In the order PS, PD, FC, PAM, PP, DP; null until created.
    TSeriesGraphic* chart(int index) const { return charts[static_cast<std::size_t>(index)]; }

    QScrollArea* sbSeries = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createGraphic(int index);

    std::unique_ptr<IZALBStudyObserver> observer;
    TZALBStudy* observed = nullptr;
    std::array<TSeriesGraphic*, chartCount> charts{};
    QWidget* container = nullptr;
};

} // namespace zalb::ui
