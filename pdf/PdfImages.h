#pragma once
// Pictures as PDF image XObjects, made by converters registered by name:
// "Pdf-Bitmap" (a QImage: Indexed or DeviceRGB, Flate-compressed) and
// "Pdf-Jpeg" (a TJPEGImage passed through as DCTDecode data). A bitmap whose
// rows carry no padding is not copied: the image keeps a shared copy of the
// QImage (so a picture made on a buffer of the caller's must keep that buffer
// while the image lives).
#include "pdf/PdfDoc.h"

#include <QImage>

#include <memory>
#include <string_view>

class TJPEGImage;

// The picture handed to a converter: a bitmap or a JPEG image, not owned.
struct TPdfGraphic {
    TPdfGraphic(const QImage& bitmap) : Bitmap(&bitmap) {}
    TPdfGraphic(const TJPEGImage& jpeg) : Jpeg(&jpeg) {}
    const QImage* Bitmap = nullptr;
    const TJPEGImage* Jpeg = nullptr;
};

class EPdfInvalidImageFormat : public zalb::Failure {
public:
    using zalb::Failure::Failure;
};

class TPdfImageCreator {
public:
    virtual ~TPdfImageCreator() = default;
    virtual std::unique_ptr<TPdfImage> CreateImage(const TPdfGraphic& graphic);
};

class TPdfBitmapImage : public TPdfImageCreator {
public:
    std::unique_ptr<TPdfImage> CreateImage(const TPdfGraphic& graphic) override;
    // [/Indexed /DeviceRGB 255 <lookup>] of an 8-bit palette bitmap; the caller owns it.
    static TPdfArray* CreateIndexedColorArray(const QImage& bitmap);
};

// Finds the converter by its registered name (EPdfClassNotFound otherwise) and
// converts; the caller owns the image until it hands it to a document.
std::unique_ptr<TPdfImage> CreatePdfImage(const TPdfGraphic& graphic, std::string_view converterName);

namespace pdf {
void RegisterImageCreators();
}
