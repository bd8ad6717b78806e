#include "pdf/PdfJpegImage.h"

#include "platform/Folders.h"
#include "platform/Pictures.h"

#include <QImage>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg reports errors by calling error_exit, which must not return: jump
// back to the caller and raise there.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

void onMessage(j_common_ptr, int) {}

// Data that end early (before the end-of-image marker, or at a marker inside
// the scan): libjpeg only warns and pads the picture with grey, but such a
// file is damaged and must not pass.
void onMessageStrict(j_common_ptr info, int level)
{
    const int code = info->err->msg_code;
    if (level != -1 || (code != JWRN_JPEG_EOF && code != JWRN_HIT_MARKER))
        return;
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// The decoder with its error handler; destroys itself on every path.
struct Decoder {
    jpeg_decompress_struct info{};
    JpegError error{};
    Decoder()
    {
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = onError;
        error.manager.emit_message = onMessage;
        jpeg_create_decompress(&info);
    }
    ~Decoder() { jpeg_destroy_decompress(&info); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

// A failure of ours in the decoder's message; false for the caller to return.
bool fail(Decoder& decoder, const std::string& text)
{
    const std::size_t n = std::min(text.size(), sizeof decoder.error.message - 1);
    text.copy(decoder.error.message, n);
    decoder.error.message[n] = '\0';
    return false;
}

// Nothing is allocated for a picture larger than a picture may be.
bool fits(Decoder& decoder)
{
    const auto width = decoder.info.image_width, height = decoder.info.image_height;
    return zalb::picturePixelsFit(width, height) || fail(decoder, zalb::tooManyPicturePixels(width, height));
}

} // namespace

TJPEGImage::TJPEGImage(std::vector<std::uint8_t> bytes) : FBytes(bytes.begin(), bytes.end()) { readHeader(); }

void TJPEGImage::LoadFromFile(const std::filesystem::path& path)
{
    std::string bytes = zalb::readFile(path);
    try {
        LoadFromBytes(std::move(bytes));
    } catch (const zalb::Failure& e) {
        throw zalb::Failure(path.string() + ": " + e.what());
    }
}

void TJPEGImage::LoadFromBytes(std::string bytes)
{
    TJPEGImage loaded;
    loaded.FBytes = std::move(bytes);
    loaded.readHeader();
    *this = std::move(loaded);
}

void TJPEGImage::readHeader()
{
    if (FBytes.empty())
        throw zalb::Failure("JPEG image: no data");
    Decoder decoder;
    if (setjmp(decoder.error.jump))
        throw zalb::Failure(std::string("JPEG image: ") + decoder.error.message);
    jpeg_mem_src(&decoder.info, reinterpret_cast<const unsigned char*>(FBytes.data()),
                 static_cast<unsigned long>(FBytes.size()));
    jpeg_read_header(&decoder.info, TRUE);
    if (!fits(decoder))
        throw EPdfInvalidImageFormat(std::string("JPEG image: ") + decoder.error.message);
    FWidth = static_cast<int>(decoder.info.image_width);
    FHeight = static_cast<int>(decoder.info.image_height);
    FComponents = decoder.info.num_components;
    FAdobe = decoder.info.saw_Adobe_marker;
    if (FComponents != 1 && FComponents != 3 && FComponents != 4)
        throw zalb::Failure("JPEG image: " + std::to_string(FComponents) + " colour components are not supported");
}

namespace {

// The frame that calls libjpeg holds no object built after setjmp; the picture
// and the row buffer belong to the caller.
bool decodeInto(Decoder& decoder, const std::string& bytes, bool adobe, QImage* image,
                std::vector<unsigned char>* row)
{
    if (setjmp(decoder.error.jump))
        return false;
    jpeg_mem_src(&decoder.info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&decoder.info, TRUE);
    if (!fits(decoder))
        return false;
    const bool cmyk = decoder.info.num_components == 4;
    decoder.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&decoder.info);
    *image = QImage(static_cast<int>(decoder.info.output_width), static_cast<int>(decoder.info.output_height),
                    QImage::Format_RGB888);
    if (image->isNull())
        return fail(decoder, "no memory for the decoded picture");
    row->resize(static_cast<std::size_t>(decoder.info.output_width) *
                static_cast<std::size_t>(decoder.info.output_components));
    while (decoder.info.output_scanline < decoder.info.output_height) {
        const int y = static_cast<int>(decoder.info.output_scanline);
        unsigned char* rows[] = {row->data()};
        jpeg_read_scanlines(&decoder.info, rows, 1);
        unsigned char* out = image->scanLine(y);
        const unsigned char* in = row->data();
        for (std::size_t x = 0; x < decoder.info.output_width; ++x) {
            if (!cmyk) {
                out[x * 3] = in[x * 3];
                out[x * 3 + 1] = in[x * 3 + 1];
                out[x * 3 + 2] = in[x * 3 + 2];
                continue;
            }
            // Adobe files store CMYK inverted: the values are already 255 - ink.
            int c = in[x * 4], m = in[x * 4 + 1], ye = in[x * 4 + 2], k = in[x * 4 + 3];
            if (!adobe) {
                c = 255 - c;
                m = 255 - m;
                ye = 255 - ye;
                k = 255 - k;
            }
            out[x * 3] = static_cast<unsigned char>(c * k / 255);
            out[x * 3 + 1] = static_cast<unsigned char>(m * k / 255);
            out[x * 3 + 2] = static_cast<unsigned char>(ye * k / 255);
        }
    }
    jpeg_finish_decompress(&decoder.info);
    return true;
}

} // namespace

namespace {

bool decodeAll(Decoder& decoder, const std::string& bytes, std::vector<unsigned char>* row)
{
    if (setjmp(decoder.error.jump))
        return false;
    decoder.error.manager.emit_message = onMessageStrict;
    jpeg_mem_src(&decoder.info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&decoder.info, TRUE);
    if (!fits(decoder))
        return false;
    jpeg_start_decompress(&decoder.info);
    row->resize(static_cast<std::size_t>(decoder.info.output_width) *
                static_cast<std::size_t>(decoder.info.output_components));
    while (decoder.info.output_scanline < decoder.info.output_height) {
        unsigned char* rows[] = {row->data()};
        jpeg_read_scanlines(&decoder.info, rows, 1);
    }
    jpeg_finish_decompress(&decoder.info);
    return true;
}

} // namespace

void TJPEGImage::CheckComplete() const
{
    if (FChecked.Whole.load(std::memory_order_acquire))
        return;
    if (FBytes.size() < 4 || FBytes.rfind("\xFF\xD9") == std::string::npos)
        throw zalb::Failure("JPEG image: the data is cut short (no end-of-image marker)");
    std::vector<unsigned char> row;
    Decoder decoder;
    if (!decodeAll(decoder, FBytes, &row))
        throw zalb::Failure(std::string("JPEG image: the data cannot be decoded (") + decoder.error.message + ")");
    FChecked.Whole.store(true, std::memory_order_release);
}

QImage TJPEGImage::ToImage() const
{
    if (FBytes.empty())
        return QImage();
    QImage image;
    std::vector<unsigned char> row;
    Decoder decoder;
    if (!decodeInto(decoder, FBytes, FAdobe, &image, &row))
        throw zalb::Failure(std::string("JPEG image: ") + decoder.error.message);
    return image;
}

std::unique_ptr<TPdfImage> TPdfJpegImage::CreateImage(const TPdfGraphic& graphic)
{
    if (!graphic.Jpeg || graphic.Jpeg->Empty())
        throw EPdfInvalidValue("only jpeg image is allowed.");
    const TJPEGImage& jpeg = *graphic.Jpeg;
    // The bytes go into the file as they are: a damaged picture would give a
    // damaged PDF, so it is refused here.
    try {
        jpeg.CheckComplete();
    } catch (const zalb::Failure& e) {
        throw EPdfInvalidImageFormat(std::string("CreateImage --") + e.what());
    }
    auto image = std::make_unique<TPdfImage>();
    jpeg.SaveToStream(image->Stream());
    TPdfDictionary& attributes = image->Attributes();
    attributes.AddNameItem("Type", "XObject");
    attributes.AddNameItem("Subtype", "Image");
    const int components = jpeg.Components();
    attributes.AddNameItem("ColorSpace", components == 1 ? "DeviceGray" : components == 4 ? "DeviceCMYK" : "DeviceRGB");
    attributes.AddNumberItem("Width", jpeg.Width());
    attributes.AddNumberItem("Height", jpeg.Height());
    attributes.AddNumberItem("BitsPerComponent", 8);
    if (components == 4 && jpeg.AdobeMarker())
        attributes.AddItem("Decode", new TPdfArray(nullptr, {1, 0, 1, 0, 1, 0, 1, 0}));
    attributes.PdfArrayByName("Filter")->AddItem(new TPdfName("DCTDecode"));
    return image;
}
