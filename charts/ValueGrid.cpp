#include "charts/ValueGrid.h"

#include "charts/ChartStudy.h"

#include <cmath>

namespace zalb::charts {

bool drawValueGrid(Canvas& canvas, ValueAxes& axes, const std::string& numberFormat)
{
    canvas.fill(clWhite);
    if (!(axes.xMax - axes.xMin > 0) || !(axes.yMax - axes.yMin > 0) || axes.plotEmpty())
        return false;
    axes.xScale = (axes.right - axes.left) / (axes.xMax - axes.xMin);
    axes.yScale = (axes.top - axes.bottom) / (axes.yMax - axes.yMin);
    shadeLabelBands(canvas);

    const QFont font = chartFont();
    const int h = Canvas::textHeight(font) + 3;
    const int w = Canvas::textWidth("000", font) + 10;
    const Pen grid{0xD0D0D0};

    // Vertical axis: the floor of the spacing factor.
    if (axes.yStep > 0) {
        const double step = (std::floor(h / (-axes.yScale * axes.yStep)) + 1) * axes.yStep;
        double v = std::floor(axes.yMin / step) * step;
        if (v < axes.yMin)
            v += step;
        for (int y = axes.Y(v), guard = 0; y > axes.top && guard < canvas.height(); v += step, y = axes.Y(v), ++guard) {
            canvas.line(axes.left - 10, y, axes.right, y, grid);
            canvas.text(0, y - h / 2, formatNumber(numberFormat, v), clBlack, font);
        }
    }
    // Horizontal axis: the nearest whole spacing factor.
    if (axes.xStep > 0) {
        const double step = (std::floor(w / (axes.xScale * axes.xStep) + 0.5) + 1) * axes.xStep;
        double v = std::floor(axes.xMin / step + 0.5) * step;
        if (v < axes.xMin)
            v += step;
        const int labelRow = canvas.height() - h;
        for (int x = axes.X(v), guard = 0; x < axes.right && guard < canvas.width(); v += step, x = axes.X(v), ++guard) {
            canvas.line(x, axes.top, x, axes.bottom + 10, grid);
            canvas.text(x - w / 2, labelRow, formatNumber(numberFormat, v), clBlack, font);
        }
    }
    return true;
}

void drawUnitTexts(Canvas& canvas, const ValueAxes& axes, const std::string& verticalUnit,
                   const std::string& horizontalUnit)
{
    const QFont font = chartFont();
    canvas.text(axes.left - 12, axes.top + 1, verticalUnit, clBlack, font);
    canvas.text(axes.right - 30, axes.bottom, horizontalUnit, clBlack, font);
}

} // namespace zalb::charts
