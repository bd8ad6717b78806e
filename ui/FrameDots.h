#pragma once
#include "ui/StudyFrame.h"

#include <array>
#include <memory>

class IZALBStudyObserver;
class QScrollArea;
class TDispersionGraphic;

namespace zalb::ui {

// The dispersion view: 12 scatter charts, three column pairs (rows) in the
// same four period columns.
class TFrameDots : public TStudyFrame {
    Q_OBJECT
public:
    static constexpr int rows = 3;
    static constexpr int columns = 4;

    explicit TFrameDots(QWidget* parent = nullptr);
    ~TFrameDots() override;

    void setStudy(TZALBStudy* study) override;
    void refresh() override;
    void detachStudy() override;
    // Places the panels; each chart takes a third of the column height.
    void FrameResize();
    // A chart's double click: switches its interaction mode.
    void graphicDblClick(QWidget* sender);

    TDispersionGraphic* chart(int row, int column) const
    {
        return charts[static_cast<std::size_t>(row * columns + column)];
    }
    QWidget* panel(int column) const { return panels[static_cast<std::size_t>(column)]; }
    QScrollArea* sbSeries = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<IZALBStudyObserver> observer;
    TZALBStudy* observed = nullptr;
    std::array<TDispersionGraphic*, rows * columns> charts{};
    std::array<QWidget*, columns> panels{};
    QWidget* container = nullptr;
};

} // namespace zalb::ui
