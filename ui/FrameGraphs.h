#pragma once
#include "ui/StudyFrame.h"

#include <QColor>
#include <memory>

class IZALBStudyObserver;
class QAction;
class QMenu;
class QPushButton;
class QScrollArea;
class TZALBGraphic;

namespace zalb::ui {

// The graph view: the pressure chart with its view styles, the reject key and
// the band colours. F3 rejects or accepts the selected measurement, F10 steps
// through the view styles, while the focus is in the view.
class TFrameGraphs : public TStudyFrame {
    Q_OBJECT
public:
    explicit TFrameGraphs(QWidget* parent = nullptr);
    ~TFrameGraphs() override;

    // Attaches the frame's observer, then creates the chart once.
    void setStudy(TZALBStudy* study) override;
    void refresh() override;
    void detachStudy() override;
    TZALBGraphic* graphic() const { return chart; }

    void acNextExecute();
    void acRejectExecute();
    // The reject entry's caption and the style check marks, from the chart.
    void acRejectUpdate();
    void updateStyleChecks();
    void PerodoNocturno1Click();
    void PerodoEspecial1Click();

    QScrollArea* panelSeries = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QMenu* pmZALB = nullptr;
    QAction* acDistance = nullptr;
    QAction* acStick = nullptr;
    QAction* acHipoHiper = nullptr;
    QAction* acHHDegrade = nullptr;
    QAction* acReject = nullptr;
    QAction* acNext = nullptr;
    QAction* Rechazar1 = nullptr;
    QAction* PerodoNocturno1 = nullptr;
    QAction* PerodoEspecial1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createGraphic();
    void setViewStyle(int style);
    void placeButton();

    std::unique_ptr<IZALBStudyObserver> observer;
    TZALBStudy* observed = nullptr;
    TZALBGraphic* chart = nullptr;
    QWidget* container = nullptr;
    QColor dialogColour = Qt::white; // the colour dialog keeps its own colour
};

} // namespace zalb::ui
