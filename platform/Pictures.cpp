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

QImage decodePicture(std::string_view bytes, const char* format)
{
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
