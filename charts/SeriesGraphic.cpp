#include "charts/SeriesGraphic.h"

#include "charts/ChartStudy.h"
#include "study/Signal.h"
#include "study/ZALBAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace zalb::charts;

TSeriesGraphicZALBStudyObserver::TSeriesGraphicZALBStudyObserver(TSeriesGraphic* chart)
    : TChartStudyObserver(chart)
{
}

TSeriesGraphic::TSeriesGraphic(QWidget* owner)
    : TStudyChart(owner, 300, 200, true)
{
    setObserver(std::make_unique<TSeriesGraphicZALBStudyObserver>(this));
}

void TSeriesGraphic::setStudy(TZALBStudy* value)
{
    attachStudy(value);
    setTimeLimits(startTime(), endTime());
    updateGraphic();
}

void TSeriesGraphic::AddSeries(const char* column, TColor color, bool visible)
{
    series.push_back({column, color, visible});
}

void TSeriesGraphic::setStyle(TGraphStyle value)
{
    style = value;
    updateGraphic();
}

void TSeriesGraphic::setTimeLimits(double lower, double upper)
{
    lowerTime = lower;
    upperTime = upper;
}

void TSeriesGraphic::setValueLimits(double lower, double upper)
{
    lowerValue = lower;
    upperValue = upper;
}

void TSeriesGraphic::setScaleInterval(double timeStep, double valueStep)
{
    scaleTime = timeStep;
    scaleValue = valueStep;
}

void TSeriesGraphic::setColor(TColor color)
{
    if (color == labelColor)
        return;
    labelColor = color;
    updateGraphic();
}

void TSeriesGraphic::normalize(short serie)
{
    lowerValue = -scaleValue;
    upperValue = scaleValue;
    const int count = sampleCount(study);
    if (count <= 0 || serie < 0 || serie >= static_cast<short>(series.size()))
        return;
    const auto [lo, hi] = valueRange(study, series[static_cast<std::size_t>(serie)].column);
    lowerValue = lo - scaleValue;
    upperValue = hi + scaleValue;
}

void TSeriesGraphic::pictureResized()
{
    const int w = picture().width(), h = picture().height();
    plotRect_ = QRect(QPoint(40, 0), QSize(w - 40, h - 30));
    timeLabelRect_ = QRect(QPoint(40, h - 30), QSize(w - 40, 30));
    valueLabelRect_ = QRect(QPoint(0, 0), QSize(40, h - 30));
    updateGraphic();
}

int TSeriesGraphic::valueRow(double value) const
{
    return plotBottom() + toPixel((value - lowerValue) * pixelsPerValue_ + 0.5, Rounding::truncate);
}

int TSeriesGraphic::sampleColumn(double time) const
{
    return plotLeft() + toPixel((time - lowerTime) * pixelsPerDay_ + 0.5, Rounding::nearestEven);
}

int TSeriesGraphic::edgeColumn(double offsetDays) const
{
    return plotLeft() + toPixel(offsetDays * pixelsPerDay_ + 0.5, Rounding::truncate);
}

void TSeriesGraphic::draw()
{
    if (!study)
        return;
    Canvas target(canvasPicture());
    CanvasScope scope(canvas, target);
    samples = sampleCount(study);
    if (upperTime == lowerTime)
        return;
    drawGrid();
    drawGraph();
    drawSelectedData();
}

std::vector<TSeriesGraphic::Band> TSeriesGraphic::asleepBands() const
{
    std::vector<Band> bands;
    const auto sleep = protocolTime(study, ProtocolTime::sleep);
    auto wake = protocolTime(study, ProtocolTime::wakeup);
    if (!sleep || !wake || pixelsPerDay_ <= 0)
        return bands;
    if (*sleep > *wake)
        *wake += 1;
    // One band for every night the time axis spans. A night begun before the
    // axis starts at its left end; the last night keeps its own end, past the
    // axis end if need be, and only the picture cuts it.
    const double day = std::floor(lowerTime);
    for (double night = day - 1; night <= std::floor(upperTime) + 1; night += 1) {
        const double s = std::max(night + *sleep - lowerTime, 0.0);
        const double a = night + *wake - lowerTime;
        if (a <= s)
            continue;
        const Band band{edgeColumn(s), edgeColumn(a)};
        if (band.left >= picture().width())
            break; // this night and the later ones lie right of the picture
        bands.push_back(band);
    }
    return bands;
}

void TSeriesGraphic::drawGrid()
{
    Canvas& c = *canvas;
    c.fill(clWhite);
    pixelsPerDay_ = 0; // until this grid has set the scales
    const double span = upperTime - lowerTime;
    if (!study || !(span > 0) || !(upperValue - lowerValue > 0) || plotRect_.isEmpty())
        return;
    const auto sleep = protocolTime(study, ProtocolTime::sleep);
    const auto wake = protocolTime(study, ProtocolTime::wakeup);
    const auto specialInit = protocolTime(study, ProtocolTime::specialInit);
    const auto specialEnd = protocolTime(study, ProtocolTime::specialEnd);
    if (!sleep || !wake || !specialInit || !specialEnd)
        return; // a protocol that is not a time of day: the empty chart
    const double perDay = plotRect_.width() / span - 5;
    if (!(perDay > 0))
        return; // axis longer than the plot can show
    pixelsPerDay_ = perDay;
    pixelsPerValue_ = (plotTop() - plotBottom()) / (upperValue - lowerValue);

    // Asleep bands.
    const TColor asleep = zalb::charts::sleepColor(study);
    for (const Band& band : asleepBands())
        c.fillRect(band.left, plotTop(), band.right, plotBottom(), asleep);

    // Special bands: each day's interval, when it lies within one day.
    if (*specialEnd > *specialInit) {
        const TColor special = zalb::charts::specialColor(study);
        for (double day = std::floor(lowerTime); day <= std::floor(upperTime); day += 1) {
            const double s = std::max(day + *specialInit - lowerTime, 0.0);
            const double e = day + *specialEnd - lowerTime;
            if (e <= s)
                continue;
            c.fillRect(edgeColumn(s), plotTop(), edgeColumn(e), plotBottom(), special);
        }
    }

    shadeLabelBands(c);
    const int w = c.width(), h = c.height();

    const QFont font = chartFont();
    const int textH = Canvas::textHeight(font) + 5;
    const int labelW = Canvas::textWidth("00:00:00", font) + 10;

    // Value grid: the smallest multiple of the value step whose lines lie more
    // than one text height apart.
    if (scaleValue > 0) {
        const double step = (std::floor(textH / (-pixelsPerValue_ * scaleValue)) + 1) * scaleValue;
        double v = std::ceil(lowerValue / step) * step;
        if (v < lowerValue)
            v += step;
        for (int y = valueRow(v), guard = 0; y > 0 && guard < h; v += step, y = valueRow(v), ++guard) {
            c.line(plotLeft() - 10, y, plotRight(), y, Pen{0xD0D0D0});
            c.text(0, y - textH / 2, formatNumber(numberFormat, v), labelColor, font);
        }
    }

    // Time grid.
    const double covered = (labelW + 10) * 86400.0 / pixelsPerDay_;
    double base = 3600;
    for (double candidate : {1.0, 5.0, 10.0, 30.0, 60.0, 300.0, 600.0, 1800.0})
        if (candidate >= covered) {
            base = candidate;
            break;
        }
    scaleTime = base / 86400.0;
    const double gridStep = (std::floor(labelW / (pixelsPerDay_ * scaleTime)) + 1) * scaleTime;
    double t = std::ceil(lowerTime / gridStep) * gridStep;
    if (t < lowerTime)
        t += gridStep;
    for (int x = edgeColumn(t - lowerTime), guard = 0; x < w && guard < w; t += gridStep, x = edgeColumn(t - lowerTime), ++guard) {
        c.line(x, plotTop(), x, plotBottom() + 10, Pen{0xD0D0D0});
        c.text(x - labelW / 2, h - textH, formatClockTime(t), labelColor, font);
    }

    // Threshold lines: awake outside the asleep bands, asleep inside them.
    if (meanVisible) {
        const auto bands = asleepBands();
        const int pairs[2][2] = {{threshold(study, Threshold::awakePD), threshold(study, Threshold::asleepPD)},
                                 {threshold(study, Threshold::awakePS), threshold(study, Threshold::asleepPS)}};
        const Pen black{clBlack};
        for (const auto& pair : pairs) {
            const int awakeRow = valueRow(pair[0]), asleepRow = valueRow(pair[1]);
            int from = plotLeft();
            for (const Band& band : bands) {
                c.line(from, awakeRow, band.left, awakeRow, black);
                c.line(band.left + 1, asleepRow, band.right, asleepRow, black);
                from = band.right + 1;
            }
            c.line(from, awakeRow, w, awakeRow, black);
        }
    }
}

void TSeriesGraphic::drawGraph()
{
    for (std::size_t n = 0; n < series.size(); ++n) {
        if (!series[n].visible)
            continue;
        if (style == gsBar)
            drawBar(static_cast<int>(n));
        else
            drawCurve(static_cast<int>(n));
    }
}

namespace {

// The total analysis' cosinor values of a column, when it has them.
const TZALBAnalyzer::StatStruct* cosinorStats(const TZALBStudy* study, const char* column)
{
    if (!study->totalAnalyzer)
        return nullptr;
    const std::string name(column);
    if (name == "PS")
        return &study->totalAnalyzer->stats[0];
    if (name == "PD")
        return &study->totalAnalyzer->stats[1];
    if (name == "FC")
        return &study->totalAnalyzer->stats[2];
    return nullptr;
}

} // namespace

void TSeriesGraphic::drawCurve(int serie)
{
    if (pixelsPerDay_ == 0 || serie < 0 || serie >= static_cast<int>(series.size()))
        return;
    Canvas& c = *canvas;
    const serieStruct& s = series[static_cast<std::size_t>(serie)];
    const auto* fit = cosinorStats(study, s.column);
    points_.clear();
    cosPoints_.clear();
    for (int i = 0; i < samples; ++i) {
        const double t = sampleTime(study, i);
        if (t > upperTime)
            break;
        if (sampleRejected(study, i))
            continue;
        const int x = sampleColumn(t);
        points_.emplace_back(x, valueRow(sampleValue(study, s.column, i)));
        if (fit) {
            const double dayFraction = t - std::floor(t);
            const double value = fit->mesor + fit->amplitude * std::cos(2 * std::numbers::pi * dayFraction + fit->acrophase);
            cosPoints_.emplace_back(x, valueRow(value));
        }
    }
    if (points_.empty())
        return;
    c.text(points_[0].x() + 2, points_[0].y() - 10, s.column, s.color, chartFont(true));
    if (points_.size() >= 2) {
        c.polyline(points_, Pen{s.color});
        if (cosVisible && cosPoints_.size() >= 2)
            c.polyline(cosPoints_, Pen{s.color});
    }
}

void TSeriesGraphic::drawBar(int serie)
{
    if (!(pixelsPerDay_ > 0) || serie < 0 || serie >= static_cast<int>(series.size()))
        return;
    Canvas& c = *canvas;
    const serieStruct& s = series[static_cast<std::size_t>(serie)];
    const double pixel = 1 / pixelsPerDay_;
    const int zeroRow = valueRow(0);
    const Pen pen{s.color};
    int i = 0;
    while (i < samples && sampleTime(study, i) <= upperTime) {
        const double t = sampleTime(study, i);
        // The last bar takes the width of the interval before it.
        const bool last = i + 1 >= samples;
        const double next = !last ? sampleTime(study, i + 1) : (i > 0 ? t + (t - sampleTime(study, i - 1)) : t);
        if (next - t >= pixel) {
            c.fillRect(sampleColumn(t), zeroRow, sampleColumn(next), valueRow(sampleValue(study, s.column, i)), s.color);
            ++i;
            continue;
        }
        int lo = sampleValue(study, s.column, i), hi = lo;
        int j = i + 1;
        for (; j < samples && sampleTime(study, j) - t < pixel; ++j) {
            const int v = sampleValue(study, s.column, j);
            if (v > hi)
                hi = v;
            else if (v < lo)
                lo = v;
        }
        lo = std::min(lo, 0);
        hi = std::max(hi, 0);
        const int x = sampleColumn(t);
        c.line(x, zeroRow, x, valueRow(lo), pen);
        c.line(x, zeroRow, x, valueRow(hi), pen);
        if (j > i + 1)
            --j; // the group's last sample starts the next step
        i = j;
    }
}

void TSeriesGraphic::drawSelectedData()
{
    if (!study || !canvas || pixelsPerDay_ == 0)
        return;
    Canvas& c = *canvas;
    const double selected = study->selectedTime;
    if (selected < lowerTime || selected > upperTime)
        return;
    const int x = sampleColumn(selected);
    c.line(x, plotTop(), x, plotBottom(), Pen{0xC0C0C0, 1, PenMode::xorPen});
    const int k = study->indexOfTime(selected);
    if (k < 0 || k >= samples)
        return;
    const TColor color = sampleRejected(study, k) ? clRed : clBlack;
    const QFont font = chartFont();
    const int column = x < plotRight() - 50 ? x + 5 : x - 50;
    c.text(column, plotTop(), formatClockTime(selected), color, font);
    const int lineHeight = Canvas::textHeight(font);
    for (std::size_t n = 0; n < series.size(); ++n) {
        if (!series[n].visible)
            continue;
        const std::string text = std::string(series[n].column) + "=" +
                                 formatNumber(numberFormat, sampleValue(study, series[n].column, k));
        c.text(column, plotTop() + static_cast<int>(n + 1) * lineHeight, text, color, font);
    }
}

void TSeriesGraphic::paintBoxClick(QPoint position)
{
    selectTimeAt(position, plotLeft(), plotTop(), plotRight(), plotBottom(), lowerTime, upperTime);
}
