#include "pdf/PdfImages.h"

#include "pdf/PdfJpegImage.h"

namespace {

const char hexDigits[] = "0123456789ABCDEF";

void appendHex(std::string& out, int value)
{
    out += hexDigits[(value >> 4) & 0x0F];
    out += hexDigits[value & 0x0F];
}

template <typename T>
std::unique_ptr<TPdfImageCreator> create()
{
    return std::make_unique<T>();
}

} // namespace

std::unique_ptr<TPdfImage> TPdfImageCreator::CreateImage(const TPdfGraphic&) { return nullptr; }

TPdfArray* TPdfBitmapImage::CreateIndexedColorArray(const QImage& bitmap)
{
    if (bitmap.format() != QImage::Format_Indexed8)
        throw EPdfInvalidImageFormat("only 8 bit color image is allowed.");
    const QList<QRgb> palette = bitmap.colorTable();
    if (palette.isEmpty())
        throw EPdfInvalidImageFormat("failed to get Palette..");
    auto lookup = std::make_unique<TPdfBinary>();
    std::string& text = lookup->Stream();
    text.reserve(1 + 256 * 7 + 1);
    text += '<';
    // Entries beyond a short palette are black; no pixel refers to them.
    for (int i = 0; i < 256; ++i) {
        const QRgb rgb = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        appendHex(text, qRed(rgb));
        appendHex(text, qGreen(rgb));
        appendHex(text, qBlue(rgb));
        text += ' ';
    }
    text += '>';
    auto array = std::make_unique<TPdfArray>();
    array->AddItem(new TPdfName("Indexed"));
    array->AddItem(new TPdfName("DeviceRGB"));
    array->AddItem(new TPdfNumber(255));
    array->AddItem(lookup.release());
    return array.release();
}

std::unique_ptr<TPdfImage> TPdfBitmapImage::CreateImage(const TPdfGraphic& graphic)
{
    auto image = std::make_unique<TPdfImage>();
    TPdfDictionary& attributes = image->Attributes();
    attributes.AddNameItem("Type", "XObject");
    attributes.AddNameItem("Subtype", "Image");

    QImage bitmap = graphic.Bitmap ? *graphic.Bitmap : graphic.Jpeg->ToImage();
    if (bitmap.isNull())
        throw EPdfInvalidImageFormat("the bitmap is empty.");
    switch (bitmap.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: bitmap = bitmap.convertToFormat(QImage::Format_Indexed8); break;
    case QImage::Format_Indexed8: break;
    default: bitmap = bitmap.convertToFormat(QImage::Format_RGB888); break;
    }
    const int width = bitmap.width();
    const int height = bitmap.height();
    const bool indexed = bitmap.format() == QImage::Format_Indexed8;
    const std::size_t row = static_cast<std::size_t>(width) * (indexed ? 1 : 3);
    if (static_cast<std::size_t>(bitmap.bytesPerLine()) == row) {
        // Rows without padding are the stream's data as they lie in the
        // picture; a shared copy of the picture keeps them alive and unchanged.
        auto keeper = std::make_shared<const QImage>(bitmap);
        const std::string_view pixels(reinterpret_cast<const char*>(keeper->constBits()),
                                      row * static_cast<std::size_t>(height));
        image->Borrow(pixels, std::move(keeper));
    } else {
        std::string& data = image->Stream();
        data.reserve(row * static_cast<std::size_t>(height));
        // RGB888 rows already hold red, green, blue per pixel.
        for (int y = 0; y < height; ++y)
            data.append(reinterpret_cast<const char*>(bitmap.constScanLine(y)), row);
    }
    if (indexed)
        attributes.AddItem("ColorSpace", CreateIndexedColorArray(bitmap));
    else
        attributes.AddNameItem("ColorSpace", "DeviceRGB");
    attributes.AddNumberItem("Width", width);
    attributes.AddNumberItem("Height", height);
    attributes.AddNumberItem("BitsPerComponent", 8);
    attributes.PdfArrayByName("Filter")->AddItem(new TPdfName("FlateDecode"));
    return image;
}

std::unique_ptr<TPdfImage> CreatePdfImage(const TPdfGraphic& graphic, std::string_view converterName)
{
    const TPdfImageCreatorFactory factory = pdf::FindImageCreator(std::string(converterName));
    std::unique_ptr<TPdfImageCreator> creator = factory();
    return creator->CreateImage(graphic);
}

namespace pdf {

void RegisterImageCreators()
{
    RegisterImageCreator("Pdf-Bitmap", &create<TPdfBitmapImage>);
    RegisterImageCreator("Pdf-Jpeg", &create<TPdfJpegImage>);
}

} // namespace pdf
