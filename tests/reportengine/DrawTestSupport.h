#pragma once
#include "reportengine/FR_Canvas.h"
#include "reportengine/FR_Class.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <string>

// Drawing tests: one GUI application per process (fonts need it), white
// RGB32 pictures and 0x00BBGGRR pixel reads.
namespace drawtest {

inline void ensureGui()
{
    static int argc = 1;
    static char name[] = "reportengine-draw-test";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

inline QImage whiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
}

inline std::uint32_t colourAt(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return static_cast<std::uint32_t>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

inline bool inked(const QImage& image, int x, int y)
{
    return colourAt(image, x, y) != 0xFFFFFF;
}

// Pixels that differ from white.
inline int inkCount(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += inked(image, x, y) ? 1 : 0;
    return n;
}

// The bounding box of the pixels of one colour (right and bottom exclusive);
// all zero when there are none.
inline TfrRect boxOf(const QImage& image, std::uint32_t colour)
{
    TfrRect r{image.width(), image.height(), 0, 0};
    bool any = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (colourAt(image, x, y) != colour)
                continue;
            any = true;
            r.Left = std::min(r.Left, x);
            r.Top = std::min(r.Top, y);
            r.Right = std::max(r.Right, x + 1);
            r.Bottom = std::max(r.Bottom, y + 1);
        }
    return any ? r : TfrRect{};
}

} // namespace drawtest
