#pragma once
// Small picture files whose headers claim far more pixels than they hold:
// a real 8 x 8 picture written by Qt with the size in its header changed.
// Needs a QGuiApplication (Qt's image writers).
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zalb::test {

inline std::string pictureFile(const char* format)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        throw std::runtime_error(std::string("Qt cannot write ") + format);
    return bytes.toStdString();
}

// A baseline JPEG whose start-of-frame claims width x height (each below 65,536).
inline std::string jpegClaiming(int width, int height)
{
    std::string bytes = pictureFile("JPEG");
    const std::size_t sof = bytes.find("\xFF\xC0");
    if (sof == std::string::npos || sof + 9 > bytes.size())
        throw std::runtime_error("no start-of-frame in the JPEG written by Qt");
    // Marker, length (2), precision (1), height (2), width (2), big-endian.
    bytes[sof + 5] = static_cast<char>(height >> 8);
    bytes[sof + 6] = static_cast<char>(height & 0xFF);
    bytes[sof + 7] = static_cast<char>(width >> 8);
    bytes[sof + 8] = static_cast<char>(width & 0xFF);
    return bytes;
}

// A BMP whose information header claims width x height.
inline std::string bmpClaiming(std::int32_t width, std::int32_t height)
{
    std::string bytes = pictureFile("BMP");
    for (int i = 0; i < 4; ++i) {
        bytes[18 + i] = static_cast<char>((width >> (8 * i)) & 0xFF);
        bytes[22 + i] = static_cast<char>((height >> (8 * i)) & 0xFF);
    }
    return bytes;
}

} // namespace zalb::test
