#pragma once
// The cosinor dial object: a 24-hour dial with the night and the special
// interval as shaded sectors, hour marks, an amplitude scale of 0 to 60 mmHg,
// and for up to three series the vector of a 24-hour cosinor fit (direction
// the acrophase, length the amplitude). Only a stream fills it.
#include "report/frepSeriesView.h"

#include <array>

class TfrCosinorView : public TfrCustomGraphicView {
public:
    static constexpr const char* kClassName = "TfrCosinorView";
    TfrCosinorView();
    const char* ClassName() const override { return kClassName; }

    std::vector<serieStruct> series;
    zalb::report::ChartSnapshot snapshot;
    std::vector<double> values; // seriesCount rows of sampleCount values
    std::uint8_t meanVisible = 1;
    std::array<double, 3> extraValues{};
    std::array<double, 3> amplitude{}; // mmHg of series 0, 1, 2
    std::array<double, 3> acrophase{}; // radians of series 0, 1, 2
    double xMin = 0, xMax = 0;         // only their difference matters
    double yMin = -1.0, yMax = 1.0;
    double xStep = 10.0 / 86400, yStep = 1.0;
    std::string numberFormat = "0.0";
    std::string title;
    std::int32_t color = 0;

    void Assign(const TfrView& from) override;
    void LoadFromStream(TfrStream& stream) override;
    void SaveToStream(TfrStream& stream) override;
    void CustomDraw(zalb::charts::Canvas& canvas) override;

    zalb::report::ChartRect plotRect, timeStrip, valueStrip;

protected:
    void drawGraphic(zalb::charts::Canvas& canvas, int a, int b, int c, int d) override;

private:
    struct Dial {
        int L = 0, T = 0, R = 0, B = 0, w = 0, m = 0, r = 0;
        // The point of minute u of the day at radius rho (0:00 up, clockwise).
        QPointF at(double minute, double rho) const;
    };
    Dial dial() const;
    void drawDial(zalb::charts::Canvas& canvas, const Dial& g, int a, int b, int c, int d);
    void drawCurve(zalb::charts::Canvas& canvas, const Dial& g, std::size_t k);
};
