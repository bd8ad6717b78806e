#pragma once
// Pictures from outside the program (report pictures, the institution logo,
// JPEG data passed into PDF files) are decoded only when their header claims
// at most kMaxPicturePixels: a small file cannot make a decoder ask for
// gigabytes.
#include <cstdint>
#include <string>
#include <string_view>

class QImage;

namespace zalb {

// 100 megapixels: far beyond any logo or report picture, about 400 MB decoded.
inline constexpr std::int64_t kMaxPicturePixels = 100'000'000;

// True when a picture of width x height pixels may be decoded.
bool picturePixelsFit(std::int64_t width, std::int64_t height);
// The refusal of a picture whose header claims width x height pixels.
std::string tooManyPicturePixels(std::int64_t width, std::int64_t height);

// Decodes the bytes of a picture file (`format` a Qt image format such as
// "BMP" or "JPEG"; nullptr detects it). The size is read from the header and
// checked before any pixel is; Qt's allocation limit is the same bound.
// Raises Failure when the picture is too large or does not decode.
QImage decodePicture(std::string_view bytes, const char* format);

} // namespace zalb
