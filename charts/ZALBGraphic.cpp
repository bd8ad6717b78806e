#include "charts/ZALBGraphic.h"

#include "charts/ChartStudy.h"
#include "study/Signal.h"

#include <algorithm>

using namespace zalb::charts;

TZALBGraphic::TZALBGraphic(QWidget* owner)
    : TSeriesGraphic(owner)
{
    AddSeries("PS", 0x008000, true);
    AddSeries("PD", 0x008000, true);
    AddSeries("FC", 0xFF00FF, true);
    AddSeries("PAM", 0xFFFF00, true);
    setNumberFormat("0");
}

void TZALBGraphic::setViewStyle(TZALBViewStyle value)
{
    if (value == viewStyle)
        return;
    viewStyle = value;
    updateGraphic();
}

void TZALBGraphic::draw()
{
    if (!study)
        return;
    Canvas target(canvasPicture());
    CanvasScope scope(canvas, target);
    samples = sampleCount(study);
    drawGrid(); // also over a zero-length time axis
    if (pixelsPerDay_ == 0)
        return;
    if (viewStyle == vsHipoHiper || viewStyle == vsDegrade)
        drawHipoHiper();
    else
        drawZALB();
    if (series.size() > 2 && series[2].visible)
        drawCurve(2);
    if (series.size() > 3 && series[3].visible)
        drawCurve(3);
    drawSelectedData();
}

void TZALBGraphic::drawZALB()
{
    systolic_.clear();
    diastolic_.clear();
    if (series.size() < 2)
        return;
    for (int i = 0; i < samples; ++i) {
        const double t = sampleTime(study, i);
        if (t > upperTime)
            break;
        if (sampleRejected(study, i))
            continue;
        const int x = sampleColumn(t);
        systolic_.emplace_back(x, valueRow(sampleValue(study, series[0].column, i)));
        diastolic_.emplace_back(x, valueRow(sampleValue(study, series[1].column, i)));
    }
    const int count = static_cast<int>(systolic_.size());
    if (viewStyle == vsDistance)
        drawBlue(systolic_, diastolic_, count);
    else
        drawStick(systolic_, diastolic_, count);
}

void TZALBGraphic::drawBlue(const std::vector<QPoint>& systolic, const std::vector<QPoint>& diastolic, int count)
{
    if (count <= 0)
        return;
    std::vector<QPoint> outline;
    outline.reserve(static_cast<std::size_t>(2 * count + 1));
    outline.insert(outline.end(), systolic.begin(), systolic.begin() + count);
    for (int i = count - 1; i >= 0; --i)
        outline.push_back(diastolic[static_cast<std::size_t>(i)]);
    outline.push_back(systolic[0]);

    const QImage& chart = picture();
    if (scratch_.size() != chart.size())
        scratch_ = QImage(chart.size(), QImage::Format_RGB32);
    {
        Canvas band(scratch_);
        band.fill(clWhite);
        const Pen pen{series[0].color};
        band.polygon(outline, 0x00CC00, &pen);
    }
    // White leaves the chart as it is; the band tints what lies beneath.
    andCopy(canvasPicture(), scratch_);
}

void TZALBGraphic::drawStick(const std::vector<QPoint>& systolic, const std::vector<QPoint>& diastolic, int count)
{
    Canvas& c = *canvas;
    const Pen pen{0x00CC00};
    for (int i = 0; i < count; ++i) {
        const QPoint p = systolic[static_cast<std::size_t>(i)], q = diastolic[static_cast<std::size_t>(i)];
        c.ellipse(p.x() - 2, p.y() - 3, p.x() + 3, p.y() + 2, pen, nullptr);
        c.line(p.x(), p.y(), q.x(), q.y(), pen);
        c.ellipse(q.x() - 2, q.y() - 2, q.x() + 3, q.y() + 3, pen, nullptr);
    }
}

void TZALBGraphic::RedZone(Canvas& picture, int x1, int x2, int y)
{
    TColor color = 0x00FFFF;
    for (int i = 1; i < y; ++i) {
        if (i <= 127)
            color -= 0x000200; // green falls: yellow toward red
        picture.line(x1, y - i, x2, y - i, Pen{color});
    }
}

void TZALBGraphic::GreenZone(Canvas& picture, int x1, int x2, int y)
{
    TColor color = 0x00FFFF;
    const int clientHeight = height();
    for (int i = 1; y + i < clientHeight && y + i < picture.height(); ++i) { // rows below the picture are not seen
        if (i <= 127)
            color -= 0x000002; // red falls: yellow toward green
        picture.line(x1, y + i, x2, y + i, Pen{color});
    }
}

void TZALBGraphic::drawHipoHiper()
{
    if (series.size() < 2)
        return;
    const int clientWidth = width(), clientHeight = height();
    const int xR = edgeColumn(upperTime - lowerTime);
    // The threshold of each part of the day as runs of columns: awake outside
    // every night the axis spans, asleep inside.
    struct Run {
        int left, right;
        bool asleep;
    };
    std::vector<Run> runs;
    int from = plotLeft();
    for (const Band& band : asleepBands()) {
        runs.push_back({from, band.left, false});
        runs.push_back({band.left, band.right, true});
        from = band.right;
    }
    runs.push_back({from, xR, false});

    const QImage& chart = picture();
    if (scratch_.size() != chart.size())
        scratch_ = QImage(chart.size(), QImage::Format_RGB32);
    if (mask_.size() != chart.size())
        mask_ = QImage(chart.size(), QImage::Format_RGB32);
    Canvas zone(scratch_);
    zone.fill(clWhite);

    const int rows[2][2] = {{threshold(study, Threshold::awakePS), threshold(study, Threshold::asleepPS)},
                            {threshold(study, Threshold::awakePD), threshold(study, Threshold::asleepPD)}};
    for (int n = 0; n < 2; ++n) {
        const int awakeRow = valueRow(rows[n][0]), asleepRow = valueRow(rows[n][1]);
        auto rowOf = [&](const Run& run) { return run.asleep ? asleepRow : awakeRow; };
        // Rectangles reach the panel's edges at both ends of the day.
        auto leftOf = [&](std::size_t r) { return r == 0 ? 0 : runs[r].left; };
        auto rightOf = [&](std::size_t r) { return r + 1 == runs.size() ? clientWidth : runs[r].right; };

        // Outline: the curve without its last sample, then back along the thresholds.
        std::vector<QPoint> outline;
        for (int i = 0; i < samples - 1; ++i) {
            const double t = sampleTime(study, i);
            if (!(t < upperTime))
                break;
            if (sampleRejected(study, i))
                continue;
            outline.emplace_back(sampleColumn(t), valueRow(sampleValue(study, series[static_cast<std::size_t>(n)].column, i)));
        }
        if (outline.empty())
            continue;
        const QPoint first = outline.front();
        outline.emplace_back(xR, rowOf(runs.back()));
        for (std::size_t r = runs.size() - 1; r > 0; --r) {
            outline.emplace_back(runs[r].left, rowOf(runs[r]));
            outline.emplace_back(runs[r].left, rowOf(runs[r - 1]));
        }
        outline.emplace_back(plotLeft(), rowOf(runs.front()));
        outline.push_back(first);

        {
            Canvas mask(mask_);
            mask.fill(clWhite);
            const Pen black{clBlack};
            mask.polygon(outline, clBlack, &black);
        }

        for (std::size_t r = 0; r < runs.size(); ++r) {
            const int row = rowOf(runs[r]);
            if (viewStyle == vsHipoHiper) {
                zone.fillRect(leftOf(r), 0, rightOf(r), row, 0x0000FF);
                zone.fillRect(leftOf(r), row + 1, rightOf(r), clientHeight, 0x008000);
            } else {
                RedZone(zone, leftOf(r), rightOf(r), row);
                GreenZone(zone, leftOf(r), rightOf(r), row);
            }
        }
        // Only the area between curve and thresholds keeps its zone colour.
        transparentCopy(scratch_, mask_, clBlack);
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const int row = rowOf(runs[r]);
            zone.line(leftOf(r), row, rightOf(r), row, Pen{clBlack});
        }
        transparentCopy(canvasPicture(), scratch_, clWhite);
    }
}

void TZALBGraphic::invertSignalState()
{
    const int count = sampleCount(study);
    if (count <= 0)
        return;
    const int k = study->indexOfTime(study->selectedTime);
    if (k < 0 || k >= count)
        return;
    study->getSignal()->setValue("Rejected", k, sampleRejected(study, k) ? 0 : 1);
    study->modified = true;
    study->dataChanged();
}

bool TZALBGraphic::signalStateRejected() const
{
    const int count = sampleCount(study);
    if (count <= 0)
        return false;
    const int k = study->indexOfTime(study->selectedTime);
    return k >= 0 && k < count && sampleRejected(study, k);
}
