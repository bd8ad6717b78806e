// Pictures of picture objects: the graphic's own file bytes, decoded through QtGui.
#include "reportengine/FR_Class.h"

#include "platform/Pictures.h"

#include <QImage>

namespace {

const char* formatOf(TfrPictureKind kind)
{
    switch (kind) {
    case TfrPictureKind::Bitmap: return "BMP";
    case TfrPictureKind::Icon: return "ICO";
    case TfrPictureKind::Jpeg: return "JPEG";
    default: return nullptr;
    }
}

const char* nameOf(TfrPictureKind kind)
{
    switch (kind) {
    case TfrPictureKind::Bitmap: return "bitmap";
    case TfrPictureKind::Metafile: return "metafile";
    case TfrPictureKind::Icon: return "icon";
    case TfrPictureKind::Jpeg: return "JPEG image";
    default: return "picture";
    }
}

} // namespace

TfrPicture::TfrPicture() = default;
TfrPicture::~TfrPicture() = default;
TfrPicture::TfrPicture(const TfrPicture& other) = default;
TfrPicture& TfrPicture::operator=(const TfrPicture& other) = default;

int TfrPicture::Width() const
{
    return image_ ? image_->width() : 0;
}

int TfrPicture::Height() const
{
    return image_ ? image_->height() : 0;
}

void TfrPicture::Clear()
{
    kind_ = TfrPictureKind::None;
    data_.clear();
    image_.reset();
}

void TfrPicture::LoadFromData(TfrPictureKind kind, std::string bytes)
{
    Clear();
    if (kind == TfrPictureKind::None)
        return;
    if (bytes.empty())
        throw zalb::Failure(std::string("empty ") + nameOf(kind) + " data");
    std::shared_ptr<QImage> image;
    if (const char* format = formatOf(kind)) {
        try {
            image = std::make_shared<QImage>(zalb::decodePicture(bytes, format));
        } catch (const zalb::Failure& e) {
            throw zalb::Failure(std::string("the ") + nameOf(kind) + " data of " + std::to_string(bytes.size()) +
                                " bytes: " + e.what());
        }
    } else if (kind != TfrPictureKind::Metafile) {
        throw zalb::Failure("unknown picture kind " + std::to_string(static_cast<int>(kind)));
    }
    kind_ = kind;
    data_ = std::move(bytes);
    image_ = std::move(image);
}

TfrPictureKind TfrPicture::DetectKind(std::string_view b)
{
    const auto at = [&](std::size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0x100; };
    if (at(0) == 'B' && at(1) == 'M')
        return TfrPictureKind::Bitmap;
    if (at(0) == 0xFF && at(1) == 0xD8)
        return TfrPictureKind::Jpeg;
    if (at(0) == 0 && at(1) == 0 && at(2) == 1 && at(3) == 0)
        return TfrPictureKind::Icon;
    if (at(0) == 0xD7 && at(1) == 0xCD && at(2) == 0xC6 && at(3) == 0x9A) // placeable metafile
        return TfrPictureKind::Metafile;
    if (at(0) == 1 && at(1) == 0 && at(2) == 0 && at(3) == 0 && at(40) == ' ' && at(41) == 'E' && at(42) == 'M' &&
        at(43) == 'F')
        return TfrPictureKind::Metafile;
    return TfrPictureKind::None;
}

void TfrPicture::LoadFromBytes(std::string bytes)
{
    const TfrPictureKind kind = DetectKind(bytes);
    if (kind == TfrPictureKind::None)
        throw zalb::Failure("the picture data is no bitmap, icon, JPEG image or metafile");
    LoadFromData(kind, std::move(bytes));
}
