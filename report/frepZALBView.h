#pragma once
// The main pressure chart object: systolic and diastolic pressure of every
// valid measurement in one of four styles, heart rate and mean arterial
// pressure as curves on top.
#include "report/frepSeriesView.h"

class TfrZALBView : public TfrSeriesView {
public:
    static constexpr const char* kClassName = "TfrZALBView";
    // Series PS, PD (0x008000), FC (0xFF00FF), PAM (0xFFFF00), all visible.
    TfrZALBView();
    const char* ClassName() const override { return kClassName; }

    // 0 distances (the band between systolic and diastolic filled), 1 sticks,
    // 2 hypo/hyper zones in red and green, 3 the zones in colour ramps.
    std::uint8_t viewStyle = 0;
    void setViewStyle(std::uint8_t style);

    void Assign(const TfrView& from) override;
    void LoadFromStream(TfrStream& stream) override;
    void SaveToStream(TfrStream& stream) override;

protected:
    void drawGraphic(zalb::charts::Canvas& canvas, int a, int b, int c, int d) override;

private:
    void drawZALB(zalb::charts::Canvas& canvas);
    void drawHipoHiper(zalb::charts::Canvas& canvas);
};
