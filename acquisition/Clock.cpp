#include "acquisition/Clock.h"

#include <QPainter>
#include <cmath>

namespace {

int minutesOf(TDateTime value)
{
    const auto t = zalb::datetime::decodeTime(zalb::datetime::timeOf(value));
    return t.hour * 60 + t.minute;
}

// Qt counts angles counter-clockwise from three o'clock in sixteenths of a
// degree; the dial runs clockwise from midnight at the top, a quarter degree
// per minute.
void pie(QPainter& painter, const QRect& circle, int fromMinutes, int toMinutes, QRgb colour)
{
    const int sweep = ((toMinutes - fromMinutes) % 1440 + 1440) % 1440;
    const double startAngle = 90.0 - fromMinutes * 0.25;
    painter.setBrush(QColor::fromRgb(colour));
    painter.drawPie(circle, static_cast<int>(std::lround(startAngle * 16)), static_cast<int>(-std::lround(sweep * 0.25 * 16)));
}

} // namespace

QPoint clockPoint(const QSize& size, int minutes)
{
    const double r = size.width() / 2.0;
    const double theta = (minutes * 0.25 - 90.0) * M_PI / 180.0;
    return QPoint(static_cast<int>(std::lround(r + r * std::cos(theta))),
                  static_cast<int>(std::lround(r + r * std::sin(theta))));
}

void drawClock(QImage& image, const QColor& background, const ClockTimes& times)
{
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    const QRect circle(0, 0, image.width() - 1, image.height() - 1);
    painter.setBrush(Qt::white);
    painter.drawEllipse(circle);
    const int awake = minutesOf(times.awakeStart), asleep = minutesOf(times.asleepStart);
    if (awake != asleep)
        pie(painter, circle, asleep, awake, clockAsleepColor);
    const int specialStart = minutesOf(times.specialStart), specialEnd = minutesOf(times.specialEnd);
    if (specialStart != specialEnd)
        pie(painter, circle, specialStart, specialEnd, clockSpecialColor);
}
