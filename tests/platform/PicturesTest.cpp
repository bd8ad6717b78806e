#include "platform/Pictures.h"

#include "platform/Errors.h"
#include "tests/support/HostilePictures.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>

namespace {

using zalb::test::bmpClaiming;
using zalb::test::jpegClaiming;
using zalb::test::pictureFile;

TEST(Pictures, PixelBound)
{
    const struct {
        std::int64_t width, height;
        bool fits;
    } rows[] = {
        {10000, 10000, true}, {10000, 10001, false}, {100000000, 1, true}, {1, 100000001, false},
        {65500, 65500, false}, {30000, 30000, false}, {0, 1LL << 40, true}, {-1, 5, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(zalb::picturePixelsFit(r.width, r.height), r.fits) << r.width << " x " << r.height;
}

TEST(Pictures, SoundPicturesDecode)
{
    for (const char* format : {"JPEG", "BMP"}) {
        const QImage image = zalb::decodePicture(pictureFile(format), format);
        EXPECT_EQ(image.width(), 8) << format;
        EXPECT_EQ(image.height(), 8) << format;
        EXPECT_EQ(zalb::decodePicture(pictureFile(format), nullptr).size(), image.size()) << format << " detected";
    }
}

// Headers claiming far more pixels than the file holds are refused from the
// header, before the decoder allocates anything for them.
TEST(Pictures, HeadersClaimingTooManyPixelsAreRefused)
{
    const struct {
        const char* name;
        std::string bytes;
        const char* format;
        const char* claim;
    } rows[] = {
        {"JPEG 65,500 x 65,500", jpegClaiming(65500, 65500), "JPEG", "65500 x 65500"},
        {"JPEG 30,000 x 30,000", jpegClaiming(30000, 30000), "JPEG", "30000 x 30000"},
        {"JPEG detected", jpegClaiming(65500, 65500), nullptr, "65500 x 65500"},
        // Qt's BMP reader gives no size for these; its allocation limit is the bound.
        {"BMP 65,500 x 65,500", bmpClaiming(65500, 65500), "BMP", ""},
        {"BMP 30,000 x 30,000 top-down", bmpClaiming(30000, -30000), "BMP", ""},
    };
    for (const auto& r : rows) {
        try {
            zalb::decodePicture(r.bytes, r.format);
            ADD_FAILURE() << r.name << " decoded";
        } catch (const zalb::Failure& e) {
            EXPECT_NE(std::string(e.what()).find(r.claim), std::string::npos) << r.name << ": " << e.what();
        }
    }
    EXPECT_THROW(zalb::decodePicture("no picture here", "JPEG"), zalb::Failure);
    EXPECT_THROW(zalb::decodePicture("", nullptr), zalb::Failure);
}

// A bitmap's uncompressed rows must all be in the file: a header of a few
// bytes claiming millions of rows is refused, not decoded into a huge picture
// of invented rows.
TEST(Pictures, BitmapsWhoseRowsAreCutShortAreRefused)
{
    const std::string whole = pictureFile("BMP");
    const struct {
        const char* name;
        std::string bytes;
        const char* error; // nullptr: decodes
    } rows[] = {
        {"whole", whole, nullptr},
        {"one byte more", whole + "x", nullptr},
        {"last byte cut", whole.substr(0, whole.size() - 1), "rows end early"},
        {"9 x 6,553,605 in 120 bytes", bmpClaiming(9, 6553605), "rows end early"},
        {"9 x 6,553,605 top-down", bmpClaiming(9, -6553605), "rows end early"},
        {"header only", whole.substr(0, 54), "rows end early"},
        {"10,001 x 10,000", bmpClaiming(10001, 10000), "10001 x 10000"},
        {"negative width", bmpClaiming(-8, 8), "-8 x 8"},
    };
    for (const auto& r : rows) {
        try {
            const QImage image = zalb::decodePicture(r.bytes, "BMP");
            EXPECT_EQ(r.error, nullptr) << r.name << " decoded";
            EXPECT_EQ(image.size(), QSize(8, 8)) << r.name;
        } catch (const zalb::Failure& e) {
            ASSERT_NE(r.error, nullptr) << r.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(r.error), std::string::npos) << r.name << ": " << e.what();
        }
    }
}

} // namespace
