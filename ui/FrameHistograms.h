#pragma once
#include "ui/StudyFrame.h"

#include <array>
#include <memory>

class IZALBStudyObserver;
class QScrollArea;
class THistoGraphic;

namespace zalb::ui {

// The histograms view: 24 histograms, six measurement columns (rows) in four
// period columns ("Completo", "Vigilia", "Sueño", "Intervalo especial").
class TFrameHistograms : public TStudyFrame {
    Q_OBJECT
public:
    static constexpr int rows = 6;
    static constexpr int columns = 4;

    explicit TFrameHistograms(QWidget* parent = nullptr);
    ~TFrameHistograms() override;

    // Attaches the frame's observer, then creates the charts not yet made.
    void setStudy(TZALBStudy* study) override;
    void refresh() override;
    void detachStudy() override;
    // Places the four column panels and their charts in sbSeries' client area.
    void FrameResize();
    // A chart's double click: its dragging switches between panning and zooming.
    void graphicDblClick(QWidget* sender);

    // Indexed row * 4 + column; null until created.
    THistoGraphic* chart(int row, int column) const { return charts[static_cast<std::size_t>(row * columns + column)]; }
    QWidget* panel(int column) const { return panels[static_cast<std::size_t>(column)]; }
    QScrollArea* sbSeries = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<IZALBStudyObserver> observer;
    TZALBStudy* observed = nullptr;
    std::array<THistoGraphic*, rows * columns> charts{};
    std::array<QWidget*, columns> panels{};
    QWidget* container = nullptr;
};

} // namespace zalb::ui
