#include "charts/CosinorGraphic.h"

#include "charts/ChartStudy.h"
#include "platform/Translation.h"
#include "study/Signal.h"
#include "study/ZALBAnalyzer.h"

#include <QHeaderView>
#include <QLocale>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

using namespace zalb::charts;
using zalb::translation::translate;

TCosinorGraphicZALBStudyObserver::TCosinorGraphicZALBStudyObserver(TCosinorGraphic* chart)
    : TChartStudyObserver(chart)
{
}

namespace {

constexpr double pi = std::numbers::pi;

QString qtext(const std::string& text)
{
    return QString::fromStdString(text);
}

// A C-format number with the user's decimal separator.
std::string localNumber(const char* format, double a, double b = 0)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    std::string result = text;
    const std::string point = QLocale().decimalPoint().toStdString();
    if (point != ".")
        for (std::size_t at = result.find('.'); at != std::string::npos; at = result.find('.', at + point.size()))
            result.replace(at, 1, point);
    return result;
}

QTableWidget* makeList(QWidget* parent)
{
    auto* list = new QTableWidget(parent);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setShowGrid(true);
    list->verticalHeader()->setVisible(false);
    list->setFont(chartFont());
    list->setFocusPolicy(Qt::NoFocus);
    list->setTextElideMode(Qt::ElideNone);
    list->verticalHeader()->setMinimumSectionSize(1);
    list->verticalHeader()->setDefaultSectionSize(chartFont().pixelSize() + 2);
    list->horizontalHeader()->setFont(chartFont());
    // Fixed lists: every row and column is placed to be seen whole.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

// Angle in degrees of a time of day, screen coordinates: 0:00 at the top, clockwise.
double dialAngle(double minutes)
{
    return minutes / 4 - 90;
}

} // namespace

TCosinorGraphic::TCosinorGraphic(QWidget* owner)
    : TStudyChart(owner, 320, 350, true)
{
    setObserver(std::make_unique<TCosinorGraphicZALBStudyObserver>(this));
    xMin = startTime();
    xMax = endTime();
    const QWidget* box = paintBox();
    const int fontHeight = chartFont().pixelSize();

    valuesList = makeList(this);
    valuesList->setFrameShape(QFrame::NoFrame);
    valuesList->horizontalHeader()->setVisible(false);
    const int valuesWidth = box->width() - 30;
    valuesList->setGeometry((box->width() - valuesWidth - 1) / 2, box->height() + 40, valuesWidth, (fontHeight + 2) * 8);

    legendList = makeList(this);
    legendList->setFrameShape(QFrame::Box);
    legendList->setColumnCount(3);
    legendList->setHorizontalHeaderLabels(
        {qtext(translate("Patrón")), qtext(translate("Rango")), qtext(translate("Diag."))});
    const int widths[3] = {90, 65, 55};
    for (int c = 0; c < 3; ++c)
        legendList->setColumnWidth(c, widths[c]);
    const int legendWidth = widths[0] + widths[1] + widths[2] + 4;
    legendList->setGeometry((box->width() - legendWidth) / 2, box->height() + valuesList->height() + 55, legendWidth,
                            fontHeight * 5 + 25);
}

void TCosinorGraphic::setStudy(TZALBStudy* value)
{
    attachStudy(value);
    xMin = startTime();
    xMax = endTime();
    updateGraphic();
}

void TCosinorGraphic::AddSeries(const char* column, TColor colour, bool visible)
{
    series.push_back({column, colour, visible});
}

void TCosinorGraphic::setColor(TColor colour)
{
    if (colour == textColor)
        return;
    textColor = colour;
    updateGraphic();
}

void TCosinorGraphic::setTimeLimits(double min, double max)
{
    xMin = min;
    xMax = max;
}

void TCosinorGraphic::setValueLimits(double min, double max)
{
    yMin = min;
    yMax = max;
}

void TCosinorGraphic::setScaleInterval(double x, double y)
{
    xStep = x;
    yStep = y;
}

void TCosinorGraphic::normalize(int serie)
{
    yMin = -yStep;
    yMax = yStep;
    const int count = sampleCount(study);
    if (count <= 0 || serie < 0 || serie >= static_cast<int>(series.size()) || !series[static_cast<std::size_t>(serie)].column)
        return;
    const auto [lo, hi] = valueRange(study, series[static_cast<std::size_t>(serie)].column);
    yMin = lo - yStep;
    yMax = hi + yStep;
}

void TCosinorGraphic::pictureResized()
{
    const int w = picture().width();
    plotLeft_ = 20;
    plotTop_ = 20;
    plotRight_ = w - 20;
    plotBottom_ = w - 20; // a square: the bottom follows the width
    updateGraphic();
}

void TCosinorGraphic::draw()
{
    if (!study || !study->totalAnalyzer || plotLeft_ >= plotRight_ || plotTop_ >= plotBottom_)
        return;
    Canvas target(canvasPicture());
    CanvasScope scope(canvas_, target);
    drawGrid();
    drawGraph();
    drawTable();
}

void TCosinorGraphic::drawGrid()
{
    Canvas& c = *canvas_;
    const int L = plotLeft_, Rt = plotRight_, T = plotTop_ + 30, B = plotBottom_ + 30;
    const int r = (Rt - L - 1) / 2;
    const TColor white = clWhite;
    const Pen black{clBlack};
    c.fill(clWhite);
    c.ellipse(L, T, Rt, B, black, &white);

    // Parts of the day as sectors, clockwise from their start.
    auto sector = [&](const char* from, const char* to, TColor colour) {
        if (std::strcmp(from, to) == 0)
            return;
        const auto start = timeOfDay(from), end = timeOfDay(to);
        if (!start || !end)
            return;
        const double startMinutes = std::nearbyint(*start * 1440), endMinutes = std::nearbyint(*end * 1440);
        const double span = std::fmod(endMinutes - startMinutes + 1440, 1440);
        c.pie(L, T, Rt, B, dialAngle(startMinutes), span / 4, colour);
    };
    sector(study->getSleepTime(), study->getWakeupTime(), zalb::charts::sleepColor(study));
    sector(study->getSpecialTimeInit(), study->getSpecialTimeEnd(), zalb::charts::specialColor(study));

    const QFont font = chartFont();
    const int textH = Canvas::textHeight(font);
    // From here on the brush is white: texts stand on a white box of their size.
    auto opaqueText = [&](int x, int y, const std::string& text) {
        c.fillRect(x, y, x + Canvas::textWidth(text, font), y + textH, clWhite);
        c.text(x, y, text, clBlack, font);
    };
    auto rimPoint = [&](double degrees) {
        const double a = degrees * pi / 180;
        return QPoint(static_cast<int>(L + r + r * std::cos(a)), static_cast<int>(T + r + r * std::sin(a)));
    };
    auto hourLabel = [&](int hour) {
        const double a = dialAngle(hour * 60.0) * pi / 180;
        const std::string text = std::to_string(hour);
        const int textW = Canvas::textWidth(text, font);
        const int x = static_cast<int>(L + r + (r + 12) * std::cos(a) - textW / 2);
        const int y = static_cast<int>(T + r + (r + 12) * std::sin(a) - textH / 2);
        opaqueText(x, y, text);
    };
    for (int h = 0; h < 12; ++h) {
        hourLabel(h);
        hourLabel(h + 12);
        const QPoint a = rimPoint(dialAngle(h * 60.0)), b = rimPoint(dialAngle((h + 12) * 60.0));
        c.line(a.x(), a.y(), b.x(), b.y(), black);
    }
    c.ellipse(L, T, Rt, B, black, nullptr);
    c.ellipse(L + 10, T + 10, Rt - 10, B - 10, black, &white);

    const Pen dotted{clBlack, 1, PenMode::copy, PenStyle::dotted};
    const int k1 = r / 3, k2 = 2 * r / 3;
    c.ellipse(L + k1, T + k1, Rt - k1, B - k1, dotted, &white);
    c.ellipse(L + k2, T + k2, Rt - k2, B - k2, dotted, &white);
    c.line(L + r, T + 10, L + r, T + 2 * r - 10, dotted);
    c.line(L + 10, T + r, L + 2 * r - 10, T + r, dotted);
    c.line(L, T - 30, L + r, T - 30, dotted);

    for (int i = 0; i <= 3; ++i) {
        const int x = L + i * r / 3;
        c.line(x, T - 34, x, T - 26, black);
        opaqueText(x - 5, T - 45, std::to_string(60 - 20 * i)); // its box covers the tick's top
    }
    opaqueText(L + r + 10, T - 45, "[mmHg]");
}

void TCosinorGraphic::drawGraph()
{
    for (std::size_t n = 0; n < series.size(); ++n)
        if (series[n].visible)
            drawCurve(static_cast<int>(n));
}

void TCosinorGraphic::drawCurve(int)
{
    // Every visible series draws all three vectors (drawing them again changes nothing).
    Canvas& c = *canvas_;
    const int L = plotLeft_, T = plotTop_ + 30;
    const int r = (plotRight_ - L - 1) / 2;
    const int cx = L + r, cy = T + r;
    const int variables[3] = {TZALBAnalyzer::PS, TZALBAnalyzer::PD, TZALBAnalyzer::FC};
    for (std::size_t v = 0; v < 3 && v < series.size(); ++v) {
        const auto& stat = study->totalAnalyzer->stats[static_cast<std::size_t>(variables[v])];
        if (!std::isfinite(stat.amplitude) || !std::isfinite(stat.acrophase))
            continue;
        const double length = stat.amplitude / 60 * r;
        const double theta = 3 * pi / 2 - stat.acrophase;
        const int tipX = toPixel(cx + length * std::cos(theta), Rounding::truncate);
        const int tipY = toPixel(cy + length * std::sin(theta), Rounding::truncate);
        const Pen pen{series[v].colour, 2};
        c.line(cx, cy, tipX, tipY, pen);
        c.ellipse(tipX - 11, tipY - 11, tipX + 11, tipY + 11, pen, nullptr);
    }
}

void TCosinorGraphic::acrophaseClock(double acrophase, int& hours, int& minutes)
{
    float f = static_cast<float>((2 * pi - acrophase) / (2 * pi));
    f -= std::floor(f);
    if (!(f >= 0 && f < 1))
        f = 0;
    const float dayHours = f * 24;
    hours = static_cast<int>(dayHours);
    minutes = static_cast<int>((dayHours - static_cast<float>(hours)) * 60);
}

void TCosinorGraphic::drawTable()
{
    const auto& stats = study->totalAnalyzer->stats;
    const TZALBAnalyzer::StatStruct* columns[3] = {&stats[TZALBAnalyzer::PS], &stats[TZALBAnalyzer::PD],
                                                   &stats[TZALBAnalyzer::FC]};
    valuesList->clear();
    valuesList->setColumnCount(4);
    valuesList->setRowCount(7);
    for (int c = 0; c < 4; ++c)
        valuesList->setColumnWidth(c, c == 0 ? 55 : 75);
    auto cell = [&](int row, int column, const std::string& text) {
        auto* item = new QTableWidgetItem(qtext(text));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valuesList->setItem(row, column, item);
    };
    cell(0, 0, "");
    cell(0, 1, "PAS:   ");
    cell(0, 2, "PAD:   ");
    cell(0, 3, "FC:   ");
    const char* labels[6] = {"MESOR:", "Amplitud:", "Acrofase:", "% Ritmo:", "% Variac.:", "% VRTA:"};
    for (int row = 0; row < 6; ++row)
        cell(row + 1, 0, translate(labels[row]));
    for (int v = 0; v < 3; ++v) {
        const auto& s = *columns[v];
        int hours = 0, minutes = 0;
        acrophaseClock(s.acrophase, hours, minutes);
        char clock[32];
        std::snprintf(clock, sizeof clock, "%2d:%2d", hours, minutes);
        cell(1, v + 1, localNumber("%5.2f (\xC2\xB1%3.1f)", s.mesor, s.mesorCI));
        cell(2, v + 1, localNumber("%5.2f", s.amplitude));
        cell(3, v + 1, clock);
        cell(4, v + 1, localNumber("%4.2f", s.rhythm));
        cell(5, v + 1, v < 2 ? localNumber("%4.2f", s.variation) : "");
        cell(6, v + 1, v < 2 ? localNumber("%4.2f", s.vrta) : "");
    }

    legendList->setRowCount(0);
    legendList->setRowCount(4);
    const char* patterns[4] = {"Riser", "Non-Dipper", "Dipper", "Dipper extremo"};
    const char* ranges[4] = {"< 0%", "0% - 10%", "10% - 20%", "> 20%"};
    const double dip = stats[TZALBAnalyzer::PS].vrta;
    const int marked = dip < 0 ? 0 : dip < 10 ? 1 : dip < 20 ? 2 : 3;
    for (int row = 0; row < 4; ++row) {
        legendList->setItem(row, 0, new QTableWidgetItem(qtext(translate(patterns[row]))));
        legendList->setItem(row, 1, new QTableWidgetItem(QString::fromLatin1(ranges[row])));
        auto* mark = new QTableWidgetItem(row == marked ? QStringLiteral("X") : QStringLiteral("-"));
        mark->setTextAlignment(Qt::AlignCenter);
        legendList->setItem(row, 2, mark);
    }
}

void TCosinorGraphic::paintBoxClick(QPoint position)
{
    selectTimeAt(position, plotLeft_, plotTop_, plotRight_, plotBottom_, xMin, xMax);
}
