// JPEG data whose header claims more pixels than a picture may have is
// refused with the writer's invalid-image error as its header is read.
#include "pdf/PdfImages.h"

#include "pdf/PdfJpegImage.h"
#include "platform/Pictures.h"
#include "tests/support/HostilePictures.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Qt's image writers make the small files the headers are changed in.
class GuiEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "picture-bound-test";
        static char* argv[] = {name, nullptr};
        app_ = new QGuiApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QGuiApplication* app_ = nullptr;
};
const auto* const environment = testing::AddGlobalTestEnvironment(new GuiEnvironment);

TEST(PictureSizeBound, JpegHeadersClaimingTooManyPixelsAreInvalidImages)
{
    const struct {
        int width, height;
        bool refused;
    } rows[] = {{65500, 65500, true}, {30000, 30000, true}, {10000, 10001, true}, {10000, 10000, false}};
    for (const auto& r : rows) {
        const std::string bytes = zalb::test::jpegClaiming(r.width, r.height);
        const std::string claim = std::to_string(r.width) + " x " + std::to_string(r.height);
        TJPEGImage jpeg;
        try {
            jpeg.LoadFromBytes(bytes);
            EXPECT_FALSE(r.refused) << claim << " was read";
            EXPECT_EQ(jpeg.Width(), r.width) << claim;
            EXPECT_EQ(jpeg.Height(), r.height) << claim;
        } catch (const EPdfInvalidImageFormat& e) {
            EXPECT_TRUE(r.refused) << claim << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(claim), std::string::npos) << e.what();
            EXPECT_TRUE(jpeg.Empty()) << claim << ": nothing of a refused picture is kept";
        }
        if (r.refused) {
            EXPECT_THROW(TJPEGImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end())), EPdfInvalidImageFormat)
                << claim;
        }
    }
}

// A picture at the bound is read, but its data (an 8 x 8 picture's) does not
// fill it: the writer refuses it as damaged, and decoding it for a bitmap
// fails, without a crash.
TEST(PictureSizeBound, APictureAtTheBoundWithoutItsDataIsRefusedAsDamaged)
{
    pdfStartup();
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(zalb::test::jpegClaiming(10000, 10000));
    EXPECT_THROW(CreatePdfImage(jpeg, "Pdf-Jpeg"), EPdfInvalidImageFormat);
}

} // namespace
