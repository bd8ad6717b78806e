#include "ui/Icons.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <cstring>

namespace zalb::ui {
namespace {

// One palette for every picture: ink outlines, paper, clinical red and blue.
const QColor ink(0x1f, 0x3a, 0x5f);
const QColor paper(0xfb, 0xfb, 0xf7);
const QColor red(0xc8, 0x2a, 0x2a);
const QColor blue(0x2a, 0x6f, 0xc8);
const QColor green(0x2e, 0x8b, 0x57);
const QColor amber(0xe0, 0x9a, 0x1a);

QPen inkPen(double width = 1.6)
{
    return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void sheet(QPainter& p, bool folded = true)
{
    QPainterPath path;
    path.moveTo(7, 3);
    path.lineTo(folded ? 20 : 25, 3);
    if (folded)
        path.lineTo(25, 8);
    path.lineTo(25, 29);
    path.lineTo(7, 29);
    path.closeSubpath();
    p.setPen(inkPen());
    p.setBrush(paper);
    p.drawPath(path);
    if (folded)
        p.drawPolyline(QPolygonF({{20, 3}, {20, 8}, {25, 8}}));
}

void textLines(QPainter& p, double top, int count)
{
    p.setPen(QPen(ink.lighter(170), 1.2));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(10, top + i * 3.5), QPointF(22, top + i * 3.5));
}

void axes(QPainter& p)
{
    p.setPen(inkPen(1.4));
    p.drawLine(QPointF(5, 4), QPointF(5, 27));
    p.drawLine(QPointF(5, 27), QPointF(28, 27));
}

void badge(QPainter& p, const QColor& colour, const char* glyph)
{
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(colour);
    p.drawEllipse(QRectF(17, 17, 13, 13));
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    if (std::strcmp(glyph, "+") == 0) {
        p.drawLine(QPointF(23.5, 20), QPointF(23.5, 27));
        p.drawLine(QPointF(20, 23.5), QPointF(27, 23.5));
    } else if (std::strcmp(glyph, "v") == 0) {
        p.drawPolyline(QPolygonF({{20, 23.5}, {22.8, 26.3}, {27, 20.5}}));
    } else if (std::strcmp(glyph, ">") == 0) {
        p.drawPolyline(QPolygonF({{21.5, 20}, {25, 23.5}, {21.5, 27}}));
    } else if (std::strcmp(glyph, "<") == 0) {
        p.drawPolyline(QPolygonF({{25.5, 20}, {22, 23.5}, {25.5, 27}}));
    } else if (std::strcmp(glyph, "x") == 0) {
        p.drawLine(QPointF(20.5, 20.5), QPointF(26.5, 26.5));
        p.drawLine(QPointF(26.5, 20.5), QPointF(20.5, 26.5));
    } else if (std::strcmp(glyph, "down") == 0) {
        p.drawLine(QPointF(23.5, 19.5), QPointF(23.5, 27));
        p.drawPolyline(QPolygonF({{20.5, 24}, {23.5, 27}, {26.5, 24}}));
    }
}

void pressureCurve(QPainter& p, const QColor& colour, double base, double amplitude)
{
    QPolygonF line;
    for (int x = 6; x <= 28; ++x)
        line << QPointF(x, base - amplitude * std::sin((x - 6) / 22.0 * 2 * M_PI) - (x % 3 == 0 ? 1.5 : 0));
    p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(line);
}

void floppy(QPainter& p)
{
    p.setPen(inkPen());
    p.setBrush(blue);
    p.drawRoundedRect(QRectF(5, 5, 22, 22), 2, 2);
    p.setBrush(paper);
    p.drawRect(QRectF(9, 5, 14, 8));
    p.setBrush(ink);
    p.drawRect(QRectF(18, 6.5, 3, 5));
    p.setBrush(paper);
    p.drawRect(QRectF(9, 17, 14, 10));
}

void gear(QPainter& p)
{
    QPainterPath teeth;
    const QPointF c(16, 16);
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        QPointF d(std::cos(a), std::sin(a));
        QPointF n(-d.y(), d.x());
        QPolygonF tooth({c + d * 9 + n * 2.4, c + d * 13 + n * 1.8, c + d * 13 - n * 1.8, c + d * 9 - n * 2.4});
        teeth.addPolygon(tooth);
        teeth.closeSubpath();
    }
    teeth.addEllipse(c, 10, 10);
    p.setPen(inkPen(1.2));
    p.setBrush(QColor(0x9a, 0xa8, 0xb8));
    p.drawPath(teeth.simplified());
    p.setBrush(paper);
    p.drawEllipse(c, 4, 4);
}

void person(QPainter& p, QPointF at, double scale)
{
    p.setPen(inkPen(1.2));
    p.setBrush(blue.lighter(140));
    p.drawEllipse(at + QPointF(0, -5 * scale), 3.2 * scale, 3.2 * scale);
    QPainterPath body;
    body.moveTo(at + QPointF(-6 * scale, 5 * scale));
    body.cubicTo(at + QPointF(-6 * scale, -1.5 * scale), at + QPointF(6 * scale, -1.5 * scale), at + QPointF(6 * scale, 5 * scale));
    body.closeSubpath();
    p.drawPath(body);
}

void paint(QPainter& p, const char* name)
{
    const auto is = [name](const char* other) { return std::strcmp(name, other) == 0; };
    if (is("new")) {
        sheet(p);
        pressureCurve(p, red, 16, 4);
        badge(p, green, "+");
    } else if (is("open")) {
        p.setPen(inkPen());
        p.setBrush(amber.lighter(130));
        p.drawPolygon(QPolygonF({{3, 8}, {12, 8}, {14, 11}, {28, 11}, {28, 27}, {3, 27}}));
        p.setBrush(amber);
        p.drawPolygon(QPolygonF({{3, 27}, {8, 15}, {31, 15}, {28, 27}}));
    } else if (is("close")) {
        sheet(p);
        textLines(p, 11, 4);
        badge(p, red, "x");
    } else if (is("saveReport")) {
        sheet(p);
        textLines(p, 10, 3);
        badge(p, blue, "down");
    } else if (is("print")) {
        p.setPen(inkPen());
        p.setBrush(paper);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(0x9a, 0xa8, 0xb8));
        p.drawRoundedRect(QRectF(4, 12, 24, 11), 2, 2);
        p.setBrush(paper);
        p.drawRect(QRectF(9, 19, 14, 9));
        textLines(p, 22, 2);
    } else if (is("organizer")) {
        p.setPen(inkPen());
        p.setBrush(amber.lighter(120));
        p.drawRect(QRectF(4, 6, 24, 7));
        p.setBrush(amber.lighter(140));
        p.drawRect(QRectF(6, 13, 20, 14));
        p.drawLine(QPointF(12, 17), QPointF(20, 17));
    } else if (is("import")) {
        p.setPen(inkPen());
        p.setBrush(amber.lighter(130));
        p.drawPolygon(QPolygonF({{3, 10}, {11, 10}, {13, 13}, {29, 13}, {29, 28}, {3, 28}}));
        p.setPen(QPen(green, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(16, 2), QPointF(16, 22));
        p.drawPolyline(QPolygonF({{11, 17}, {16, 22}, {21, 17}}));
    } else if (is("exit")) {
        p.setPen(inkPen());
        p.setBrush(QColor(0x8b, 0x5a, 0x2b));
        p.drawRect(QRectF(6, 3, 14, 26));
        p.setBrush(paper);
        p.drawEllipse(QPointF(17, 16), 1.2, 1.2);
        p.setPen(QPen(red, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(18, 16), QPointF(29, 16));
        p.drawPolyline(QPolygonF({{25, 12}, {29, 16}, {25, 20}}));
    } else if (is("device")) {
        p.setPen(inkPen());
        p.setBrush(QColor(0xd8, 0xde, 0xe6));
        p.drawRoundedRect(QRectF(5, 6, 17, 22), 3, 3);
        p.setBrush(QColor(0x9c, 0xd6, 0xa6));
        p.drawRect(QRectF(8, 9, 11, 7));
        p.setBrush(ink);
        p.drawEllipse(QPointF(13.5, 22), 2.2, 2.2);
        badge(p, blue, "down");
    } else if (is("studyDemo")) {
        p.setPen(inkPen());
        p.setBrush(paper);
        p.drawRoundedRect(QRectF(3, 6, 26, 20), 2, 2);
        person(p, QPointF(10.5, 17), 1.0);
        textLines(p, 12, 1);
        p.setPen(QPen(ink.lighter(170), 1.2));
        p.drawLine(QPointF(17, 12), QPointF(26, 12));
        p.drawLine(QPointF(17, 16), QPointF(26, 16));
        p.drawLine(QPointF(17, 20), QPointF(24, 20));
    } else if (is("studyData")) {
        p.setPen(inkPen(1.4));
        for (int i = 0; i < 3; ++i) {
            double y = 8 + i * 8;
            p.drawLine(QPointF(4, y), QPointF(28, y));
            p.setBrush(i == 1 ? red : blue);
            p.drawRoundedRect(QRectF(8 + i * 6, y - 3, 5, 6), 1.5, 1.5);
        }
    } else if (is("updateResults")) {
        p.setPen(QPen(green, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 150 * 16);
        p.drawArc(QRectF(6, 6, 20, 20), 210 * 16, 150 * 16);
        p.setBrush(green);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({{3, 12}, {9, 12}, {6, 18}}));
        p.drawPolygon(QPolygonF({{23, 14}, {29, 20}, {23, 20}}));
    } else if (is("graphics")) {
        axes(p);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            double x = 8 + i * 3.5;
            double top = 8 + ((i * 5) % 7);
            p.setBrush(red);
            p.drawRect(QRectF(x, top, 2.2, 7));
            p.setBrush(blue);
            p.drawRect(QRectF(x, top + 7, 2.2, 5));
        }
    } else if (is("curves")) {
        axes(p);
        pressureCurve(p, red, 11, 4);
        pressureCurve(p, blue, 20, 3);
    } else if (is("dispersion")) {
        axes(p);
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        const double dots[][2] = {{9, 22}, {11, 19}, {13, 20}, {15, 16}, {17, 17}, {19, 13}, {21, 14}, {23, 10}, {25, 9}, {12, 23}, {20, 11}};
        for (const auto& d : dots)
            p.drawEllipse(QPointF(d[0], d[1]), 1.5, 1.5);
        p.setPen(QPen(red, 1.4));
        p.drawLine(QPointF(7, 25), QPointF(27, 7));
    } else if (is("histograms")) {
        axes(p);
        p.setPen(inkPen(0.8));
        p.setBrush(blue.lighter(120));
        const double heights[] = {5, 10, 17, 20, 14, 8};
        for (int i = 0; i < 6; ++i)
            p.drawRect(QRectF(7 + i * 3.5, 27 - heights[i], 3.5, heights[i]));
    } else if (is("tables")) {
        p.setPen(inkPen(1.2));
        p.setBrush(paper);
        p.drawRect(QRectF(4, 5, 24, 22));
        p.setBrush(blue.lighter(150));
        p.drawRect(QRectF(4, 5, 24, 5));
        for (double y : {14.0, 18.5, 23.0})
            p.drawLine(QPointF(4, y), QPointF(28, y));
        for (double x : {12.0, 20.0})
            p.drawLine(QPointF(x, 5), QPointF(x, 27));
    } else if (is("data")) {
        p.setPen(inkPen(1.3));
        p.drawLine(QPointF(8, 8), QPointF(8, 25));
        for (double y : {13.0, 19.0, 25.0})
            p.drawLine(QPointF(8, y), QPointF(13, y));
        p.setBrush(blue);
        p.drawRect(QRectF(5, 4, 6, 5));
        p.setBrush(red);
        for (double y : {13.0, 19.0, 25.0})
            p.drawRect(QRectF(13, y - 2.5, 5, 5));
        p.setPen(QPen(ink.lighter(170), 1.4));
        for (double y : {13.0, 19.0, 25.0})
            p.drawLine(QPointF(20, y), QPointF(28, y));
    } else if (is("conclusion")) {
        sheet(p);
        textLines(p, 10, 5);
        p.setPen(inkPen(1.0));
        p.setBrush(amber);
        p.drawPolygon(QPolygonF({{29, 9}, {31, 11}, {19, 26}, {16, 27}, {17, 24}}));
    } else if (is("report")) {
        sheet(p);
        p.setPen(QPen(red, 1.4));
        p.drawPolyline(QPolygonF({{9, 14}, {12, 12}, {15, 15}, {18, 10}, {22, 13}}));
        textLines(p, 19, 3);
    } else if (is("nextView") || is("previousView")) {
        p.setPen(inkPen());
        p.setBrush(paper);
        p.drawRect(QRectF(3, 6, 16, 14));
        p.drawRect(QRectF(8, 11, 16, 14));
        badge(p, blue, is("nextView") ? ">" : "<");
    } else if (is("toolbar")) {
        p.setPen(inkPen(1.2));
        p.setBrush(QColor(0xd8, 0xde, 0xe6));
        p.drawRect(QRectF(3, 8, 26, 10));
        p.setBrush(blue);
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(5.5 + i * 6, 10.5, 4, 5));
    } else if (is("save")) {
        floppy(p);
    } else if (is("config") || is("configAnalysis") || is("configSource") || is("configInstitution")) {
        gear(p);
        if (is("configAnalysis"))
            badge(p, red, "v");
        if (is("configSource"))
            badge(p, blue, "down");
        if (is("configInstitution"))
            badge(p, green, "+");
    } else if (is("language")) {
        p.setPen(inkPen(1.3));
        p.setBrush(blue.lighter(160));
        p.drawEllipse(QPointF(16, 16), 12, 12);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 5, 12);
        p.drawLine(QPointF(4, 16), QPointF(28, 16));
        p.drawLine(QPointF(16, 4), QPointF(16, 28));
    } else if (is("clearRecorder")) {
        p.setPen(inkPen());
        p.setBrush(QColor(0xd8, 0xde, 0xe6));
        p.drawRoundedRect(QRectF(5, 6, 17, 22), 3, 3);
        badge(p, red, "x");
    } else if (is("protocol")) {
        sheet(p);
        p.setPen(QPen(ink, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 17), 6, 6);
        p.drawLine(QPointF(16, 17), QPointF(16, 13));
        p.drawLine(QPointF(16, 17), QPointF(19, 18));
    } else if (is("help") || is("helpIndex")) {
        p.setPen(inkPen(1.2));
        p.setBrush(blue);
        p.drawEllipse(QPointF(16, 16), 12, 12);
        QFont font;
        font.setPixelSize(17);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(4, 4, 24, 24), Qt::AlignCenter, "?");
    } else if (is("about")) {
        p.setPen(inkPen(1.2));
        p.setBrush(green);
        p.drawEllipse(QPointF(16, 16), 12, 12);
        p.setPen(QPen(Qt::white, 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawPoint(QPointF(16, 10));
        p.drawLine(QPointF(16, 15), QPointF(16, 23));
    }
}

QPixmap render(const char* name, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    paint(p, name);
    return pixmap;
}

void heart(QPainter& p, QPointF centre, double size)
{
    QPainterPath path;
    path.moveTo(centre + QPointF(0, size * 0.35));
    path.cubicTo(centre + QPointF(-size * 0.9, -size * 0.25), centre + QPointF(-size * 0.35, -size * 0.9),
                 centre + QPointF(0, -size * 0.35));
    path.cubicTo(centre + QPointF(size * 0.35, -size * 0.9), centre + QPointF(size * 0.9, -size * 0.25),
                 centre + QPointF(0, size * 0.35));
    p.drawPath(path);
}

} // namespace

QIcon actionIcon(const char* name)
{
    QIcon icon;
    icon.addPixmap(render(name, 32));
    icon.addPixmap(render(name, 16));
    return icon;
}

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, size / 24.0));
        p.setBrush(red);
        heart(p, QPointF(size / 2.0, size * 0.55), size * 0.9);
        p.setPen(QPen(Qt::white, size / 14.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{size * 0.18, size * 0.5}, {size * 0.38, size * 0.5}, {size * 0.46, size * 0.32},
                                  {size * 0.56, size * 0.68}, {size * 0.63, size * 0.5}, {size * 0.82, size * 0.5}}));
        icon.addPixmap(pixmap);
    }
    return icon;
}

QPixmap applicationPicture()
{
    QPixmap pixmap(367, 286);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient back(0, 0, 0, 286);
    back.setColorAt(0, QColor(0xf4, 0xf7, 0xfb));
    back.setColorAt(1, QColor(0xdc, 0xe5, 0xf0));
    p.setPen(QPen(ink.lighter(150), 1.5));
    p.setBrush(back);
    p.drawRoundedRect(QRectF(1, 1, 365, 284), 14, 14);

    // A day of pressures: systolic and diastolic bands with the night shaded.
    QRectF chart(28, 28, 311, 150);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc0, 0xc0, 0xc0, 90));
    p.drawRect(QRectF(chart.left() + chart.width() * 0.62, chart.top(), chart.width() * 0.3, chart.height()));
    p.setPen(QPen(ink.lighter(160), 1, Qt::DotLine));
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(chart.left(), chart.top() + i * chart.height() / 4),
                   QPointF(chart.right(), chart.top() + i * chart.height() / 4));
    p.setPen(QPen(ink, 1.5));
    p.drawLine(chart.bottomLeft(), chart.bottomRight());
    p.drawLine(chart.bottomLeft(), chart.topLeft());
    const int samples = 40;
    for (int i = 0; i < samples; ++i) {
        double t = i / double(samples - 1);
        double night = (t > 0.62 && t < 0.92) ? 1.0 : 0.0;
        double systolic = 0.25 + 0.08 * std::sin(t * 17.0) + 0.18 * night;
        double diastolic = 0.55 + 0.05 * std::sin(t * 11.0 + 1) + 0.12 * night;
        double x = chart.left() + 8 + t * (chart.width() - 16);
        double ys = chart.top() + systolic * chart.height();
        double yd = chart.top() + diastolic * chart.height();
        p.setPen(QPen(red, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, ys), QPointF(x, yd));
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawEllipse(QPointF(x, ys), 2.2, 2.2);
        p.setBrush(blue);
        p.drawEllipse(QPointF(x, yd), 2.2, 2.2);
    }

    p.setPen(QPen(Qt::white, 2));
    p.setBrush(red);
    heart(p, QPointF(62, 232), 54);
    p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({{40, 229}, {53, 229}, {58, 217}, {65, 242}, {70, 229}, {84, 229}}));

    QFont title("DejaVu Sans");
    title.setPixelSize(26);
    title.setBold(true);
    p.setFont(title);
    p.setPen(ink);
    p.drawText(QRectF(98, 206, 262, 40), Qt::AlignLeft | Qt::AlignVCenter, "Pelomirax ZALB");
    return pixmap;
}

} // namespace zalb::ui
