#pragma once
#include "platform/DateTime.h"

#include <QColor>
#include <QImage>

// The 24-hour dial of the acquisition settings and the protocol editor:
// midnight at the top, 06:00 right; the asleep period (asleep start clockwise
// to awake start) in navy, the special period in aqua, on a white circle.
struct ClockTimes {
    TDateTime awakeStart = 0, asleepStart = 0, specialStart = 0, specialEnd = 0;
};

inline constexpr QRgb clockAsleepColor = 0xFF000080;  // navy
inline constexpr QRgb clockSpecialColor = 0xFF00FFFF; // aqua

// Paints the dial over the whole image, aliased, on `background`.
void drawClock(QImage& image, const QColor& background, const ClockTimes& times);

// The pixel of the dial's rim at a time of day (minutes since midnight).
QPoint clockPoint(const QSize& size, int minutes);
