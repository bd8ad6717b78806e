#pragma once
#include "charts/SeriesGraphic.h"

#include <QImage>

// Systolic and diastolic pressure drawn together in one of four view styles,
// with heart rate and mean arterial pressure as curves; rejects or accepts the
// selected measurement.
class TZALBGraphic : public TSeriesGraphic {
public:
    enum TZALBViewStyle { vsDistance = 0, vsStick = 1, vsHipoHiper = 2, vsDegrade = 3 };

    explicit TZALBGraphic(QWidget* owner);

    void draw() override;
    void setViewStyle(TZALBViewStyle value);
    TZALBViewStyle getViewStyle() const { return viewStyle; }
    void invertSignalState();
    bool signalStateRejected() const;

    void drawZALB();
    void drawBlue(const std::vector<QPoint>& systolic, const std::vector<QPoint>& diastolic, int count);
    void drawStick(const std::vector<QPoint>& systolic, const std::vector<QPoint>& diastolic, int count);
    void RedZone(zalb::charts::Canvas& picture, int x1, int x2, int y);
    void GreenZone(zalb::charts::Canvas& picture, int x1, int x2, int y);
    void drawHipoHiper();

private:
    TZALBViewStyle viewStyle = vsDistance;
    std::vector<QPoint> systolic_;
    std::vector<QPoint> diastolic_;
    QImage scratch_; // temporary pictures, kept between draws
    QImage mask_;
};
