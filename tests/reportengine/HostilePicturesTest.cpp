// Pictures whose headers claim more pixels than a picture may have: refused
// before anything is allocated, and a template or prepared report holding
// one is refused whole.
#include "ByteBuilder.h"
#include "DrawTestSupport.h"
#include "ReportBuilder.h"
#include "platform/Pictures.h"
#include "tests/support/HostilePictures.h"

#include <gtest/gtest.h>

#include <string>

using fixture::Bytes;

namespace {

class HostilePictures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        drawtest::ensureGui();
        frStartup();
    }
    TfrStateScope scope{TfrStateScope::Start::Clean};
};

struct Claim {
    const char* name;
    std::string bytes;
    TfrPictureKind kind;
};

// The error of a load, empty when it loaded.
template <typename Load>
std::string errorOf(Load load)
{
    try {
        load();
        return {};
    } catch (const zalb::Failure& e) {
        return e.what();
    }
}

// The picture's own refusal names its data's size.
std::string refusalOf(const Claim& c)
{
    return std::to_string(c.bytes.size()) + " bytes";
}

std::vector<Claim> claims()
{
    using zalb::test::bmpClaiming;
    using zalb::test::jpegClaiming;
    return {{"JPEG 65,500 x 65,500", jpegClaiming(65500, 65500), TfrPictureKind::Jpeg},
            {"JPEG 30,000 x 30,000", jpegClaiming(30000, 30000), TfrPictureKind::Jpeg},
            {"BMP 65,500 x 65,500", bmpClaiming(65500, 65500), TfrPictureKind::Bitmap},
            {"BMP 30,000 x 30,000", bmpClaiming(30000, 30000), TfrPictureKind::Bitmap}};
}

TEST_F(HostilePictures, PicturesClaimingTooManyPixelsDoNotLoad)
{
    for (const Claim& c : claims()) {
        TfrPicture picture;
        picture.LoadFromBytes(zalb::test::pictureFile("BMP"));
        const std::string error = errorOf([&] { picture.LoadFromBytes(c.bytes); });
        EXPECT_NE(error.find(refusalOf(c)), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(picture.Empty()) << c.name << ": the picture it held is gone, nothing new kept";
    }
}

// A picture record as the template and the prepared page hold it.
Bytes& pictureRecord(Bytes& b, const Claim& c, bool designing)
{
    if (designing)
        b.str("Picture1");
    b.i32(10).i32(10).i32(100).i32(100).i16(5).i16(0).i32(1).i32(0).i16(0).i32(clNone);
    if (designing)
        b.i32(0).str("").memo({}).memo({}).i16(-1);
    else
        b.memo({});
    const std::size_t end = b.size() + 5 + c.bytes.size();
    return b.u8(static_cast<int>(c.kind)).i32(static_cast<std::int64_t>(end)).raw(c.bytes);
}

TEST_F(HostilePictures, StreamsHoldingSuchAPictureAreRefusedWhole)
{
    for (const Claim& c : claims()) {
        Bytes t;
        t.u8(23).i16(0).i16(0).str("");
        t.u8(0xFF).i32(9).i32(2100).i32(2970).i32(10).i32(10).i32(10).i32(10).u8(0).i16(0).i16(-1).i32(1).i32(0);
        t.u8(gtPicture).u8(0);
        // The end position counts from the start of the stream.
        Bytes record;
        record.raw(t.s);
        pictureRecord(record, c, true);
        TfrReport report;
        TfrStream ts(record.s);
        const std::string templateError = errorOf([&] { report.LoadFromStream(ts); });
        EXPECT_NE(templateError.find(refusalOf(c)), std::string::npos) << c.name << ": " << templateError;
        ASSERT_EQ(report.Pages.Count(), 1u) << c.name;
        EXPECT_TRUE(report.Pages[0].Objects.empty()) << c.name;

        Bytes body;
        body.u8(23).u8(gtPicture);
        pictureRecord(body, c, false);
        Bytes file;
        file.u8(0).str("").i32(1);
        file.i32(static_cast<std::int64_t>(file.size() + 4 + 2 + 4 + 4 + 1 + 1 + body.size()));
        file.i16(9).i32(2100).i32(2970).u8(0).u8(1).raw(body.s);
        TfrReport prepared;
        TfrStream fs(file.s);
        const std::string preparedError = errorOf([&] { prepared.EMFPages.LoadFromStream(fs); });
        EXPECT_NE(preparedError.find(refusalOf(c)), std::string::npos) << c.name << ": " << preparedError;
        EXPECT_EQ(prepared.EMFPages.Count(), 0u) << c.name;
    }
}

} // namespace
