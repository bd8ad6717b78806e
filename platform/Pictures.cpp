#include "platform/Pictures.h"

#include "platform/Errors.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace zalb {

bool picturePixelsFit(std::int64_t width, std::int64_t height)
{
    return width >= 0 && height >= 0 && (width == 0 || height <= kMaxPicturePixels / width);
}

std::string tooManyPicturePixels(std::int64_t width, std::int64_t height)
{
    return "the picture claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
           std::to_string(kMaxPicturePixels) + " a picture may have";
}

namespace {

std::uint32_t littleEndian(std::string_view bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Qt's reader gives no size for a Windows bitmap, so its header is read here:
// the pixel bound, and for uncompressed rows the bytes of every row it claims
// (a file cut short, or a header of a few bytes claiming millions of rows,
// is no picture).
void checkBitmapHeader(std::string_view b)
{
    if (b.size() < 26 || b.substr(0, 2) != "BM")
        return;
    const std::uint32_t info = littleEndian(b, 14, 4);
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0;
    if (info == 12) {
        width = littleEndian(b, 18, 2);
        height = littleEndian(b, 20, 2);
        bits = littleEndian(b, 24, 2);
    } else if (info >= 40 && b.size() >= 34) {
        width = static_cast<std::int32_t>(littleEndian(b, 18, 4));
        height = static_cast<std::int32_t>(littleEndian(b, 22, 4));
        bits = littleEndian(b, 28, 2);
        compression = littleEndian(b, 30, 4);
    } else {
        return;
    }
    height = height < 0 ? -height : height; // negative: rows top-down
    if (!picturePixelsFit(width, height))
        throw Failure(tooManyPicturePixels(width, height));
    constexpr std::uint32_t kRgb = 0, kBitFields = 3;
    if (compression != kRgb && compression != kBitFields)
        return;
    const std::int64_t rowBytes = (width * bits + 31) / 32 * 4;
    const std::int64_t needed = static_cast<std::int64_t>(littleEndian(b, 10, 4)) + rowBytes * height;
    if (static_cast<std::int64_t>(b.size()) < needed)
        throw Failure("the picture's rows end early: its header claims " + std::to_string(width) + " x " +
                      std::to_string(height) + " pixels in " + std::to_string(needed) + " bytes, the file holds " +
                      std::to_string(b.size()));
}

} // namespace

QImage decodePicture(std::string_view bytes, const char* format)
{
    checkBitmapHeader(bytes);
    QByteArray raw = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (size.isValid() && !picturePixelsFit(size.width(), size.height()))
        throw Failure(tooManyPicturePixels(size.width(), size.height()));
    // Four bytes a pixel at most, in megabytes, rounded up.
    constexpr std::int64_t kLimitMegabytes = (kMaxPicturePixels * 4 + (1 << 20) - 1) >> 20;
    reader.setAllocationLimit(static_cast<int>(kLimitMegabytes));
    QImage image = reader.read();
    if (image.isNull())
        throw Failure("the picture does not decode (" + reader.errorString().toStdString() + ")");
    return image;
}

} // namespace zalb
