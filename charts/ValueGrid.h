#pragma once
#include "charts/ChartCanvas.h"

#include <QRect>

#include <string>

// The value-against-value grid shared by the histogram and the scatter chart:
// a plot at (40, 0)-(W, H - 30) with the vertical labels left of it and the
// horizontal labels below, both axes mapped with truncation.
namespace zalb::charts {

struct ValueAxes {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    double xStep = 1, yStep = 1;
    // Set by drawValueGrid; 0 until a grid has been drawn.
    double xScale = 0, yScale = 0;
    // Edges: right and bottom are the first column and row past the plot.
    int left = 0, top = 0, right = 0, bottom = 0;

    void setPicture(int width, int height)
    {
        left = 40, top = 0, right = width, bottom = height - 30;
    }
    bool plotEmpty() const { return left >= right || top >= bottom; }
    // X(v) = trunc((v - xMin) * xScale + 0.5) + left; Y likewise from the bottom.
    int X(double v) const { return toPixel((v - xMin) * xScale + 0.5, Rounding::truncate) + left; }
    int Y(double v) const { return toPixel((v - yMin) * yScale + 0.5, Rounding::truncate) + bottom; }
};

// White fill, then (with sane axes) the scales, the shaded bands and the grid
// lines with their labels in `numberFormat`. Returns false when it stopped
// after the white fill; the scales then keep the last complete grid's values.
bool drawValueGrid(Canvas& canvas, ValueAxes& axes, const std::string& numberFormat);

// Offsets of the unit texts: the vertical unit and the horizontal unit.
void drawUnitTexts(Canvas& canvas, const ValueAxes& axes, const std::string& verticalUnit,
                   const std::string& horizontalUnit);

} // namespace zalb::charts
