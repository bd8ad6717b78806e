#pragma once
// A JPEG picture kept as its file's bytes, and the converter that passes those
// bytes into a PDF image unchanged ("Pdf-Jpeg").
#include "pdf/PdfImages.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class QImage;

// The bytes of a JPEG file with the facts read from its header. A corrupt or
// non-JPEG input raises zalb::Failure (libjpeg's errors never end the process).
class TJPEGImage {
public:
    TJPEGImage() = default;
    explicit TJPEGImage(std::vector<std::uint8_t> bytes);
    void LoadFromFile(const std::filesystem::path& path);
    void LoadFromBytes(std::string bytes);

    bool Empty() const { return FBytes.empty(); }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Components() const { return FComponents; }
    // An Adobe APP14 marker: CMYK data is stored inverted.
    bool AdobeMarker() const { return FAdobe; }
    const std::string& Bytes() const { return FBytes; }
    void SaveToStream(TPdfByteStream& out) const { out += FBytes; }
    // Raises zalb::Failure unless the data reach an end-of-image marker and
    // decode whole. The bytes do not change once loaded: data found whole are
    // not decoded again.
    void CheckComplete() const;
    // The decoded picture (for converters that need pixels).
    QImage ToImage() const;

private:
    void readHeader();
    std::string FBytes;
    int FWidth = 0, FHeight = 0, FComponents = 0;
    bool FAdobe = false;
    // Set once the bytes were found whole; converters on several threads may ask.
    struct Checked {
        Checked() = default;
        Checked(const Checked& other) : Whole(other.Whole.load()) {}
        Checked& operator=(const Checked& other)
        {
            Whole = other.Whole.load();
            return *this;
        }
        mutable std::atomic<bool> Whole{false};
    } FChecked;
};

class TPdfJpegImage : public TPdfImageCreator {
public:
    std::unique_ptr<TPdfImage> CreateImage(const TPdfGraphic& graphic) override;
};
