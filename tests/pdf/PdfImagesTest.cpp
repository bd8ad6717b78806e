#include "pdf/PdfImages.h"

#include "pdf/PdfJpegImage.h"
#include "tests/pdf/PdfTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

namespace {

using pdftest::quote;

// A real JPEG file made by libjpeg: a gradient in 1, 3 or 4 components.
std::vector<std::uint8_t> makeJpeg(int width, int height, int components)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width * components));
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width * components; ++x)
            row[static_cast<std::size_t>(x)] = static_cast<unsigned char>((x * 7 + info.next_scanline * 3) & 0xFF);
        unsigned char* rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

std::string written(TPdfObject& object)
{
    TPdfByteStream out;
    object.WriteToStream(out);
    return out;
}

class PdfImagesTest : public ::testing::Test {
protected:
    void SetUp() override { pdfStartup(); }
};

TEST_F(PdfImagesTest, TwoColourBitmapBecomesAnIndexedImage)
{
    QImage mono(3, 2, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 255)});
    mono.fill(0);
    mono.setPixel(1, 0, 1);
    mono.setPixel(2, 1, 1);
    std::unique_ptr<TPdfImage> image = CreatePdfImage(mono, "Pdf-Bitmap");
    EXPECT_EQ(image->Stream(), std::string("\0\1\0\0\0\1", 6)) << "one palette index per pixel, top row first";
    const std::string text = written(*image);
    std::string lookup = "<FFFFFF 0000FF ";
    for (int i = 2; i < 256; ++i)
        lookup += "000000 ";
    lookup += ">";
    EXPECT_EQ(lookup.size(), 1794u);
    EXPECT_EQ(text.substr(0, text.find("stream\r\n")),
              "<<\r\n/Length " + std::to_string(pdf::Compress(image->Stream()).size()) +
                  "\r\n/Filter [/FlateDecode ]\r\n/Type /XObject\r\n/Subtype /Image\r\n/ColorSpace [/Indexed "
                  "/DeviceRGB 255 " + lookup + " ]\r\n/Width 3\r\n/Height 2\r\n/BitsPerComponent 8\r\n>>\r\n");
}

TEST_F(PdfImagesTest, TrueColourBitmapIsWrittenRedGreenBlue)
{
    QImage rgb(2, 1, QImage::Format_RGB32);
    rgb.setPixel(0, 0, qRgb(0, 0, 255));
    rgb.setPixel(1, 0, qRgb(255, 0, 0));
    std::unique_ptr<TPdfImage> image = CreatePdfImage(rgb, "Pdf-Bitmap");
    EXPECT_EQ(image->Stream(), std::string("\0\0\xFF\xFF\0\0", 6));
    EXPECT_EQ(image->Attributes().PdfNameByName("ColorSpace")->Value(), "DeviceRGB");
    EXPECT_THROW(TPdfBitmapImage::CreateIndexedColorArray(rgb), EPdfInvalidImageFormat);
    QImage noPalette(2, 2, QImage::Format_Indexed8);
    EXPECT_THROW(TPdfBitmapImage::CreateIndexedColorArray(noPalette), EPdfInvalidImageFormat);
    EXPECT_THROW(CreatePdfImage(rgb, "Pdf-Gif"), EPdfClassNotFound);
    EXPECT_THROW(CreatePdfImage(rgb, "Pdf-Jpeg"), EPdfInvalidValue);
    TPdfDoc closed;
    EXPECT_THROW(closed.AddXObject("x", CreatePdfImage(rgb, "Pdf-Bitmap").release()), EPdfInvalidOperation);
}

TEST_F(PdfImagesTest, JpegHeaderFactsAndColourSpaces)
{
    const struct {
        int components;
        const char* space;
        bool decode;
    } rows[] = {{1, "DeviceGray", false}, {3, "DeviceRGB", false}, {4, "DeviceCMYK", true}};
    for (const auto& row : rows) {
        TJPEGImage jpeg(makeJpeg(40, 30, row.components));
        EXPECT_EQ(jpeg.Width(), 40);
        EXPECT_EQ(jpeg.Height(), 30);
        std::unique_ptr<TPdfImage> image = CreatePdfImage(jpeg, "Pdf-Jpeg");
        EXPECT_EQ(image->Attributes().PdfNameByName("ColorSpace")->Value(), row.space) << row.components;
        EXPECT_EQ(image->Attributes().ValueByName("Decode") != nullptr, row.decode) << row.components;
        EXPECT_EQ(image->Stream(), jpeg.Bytes()) << "the file's bytes pass unchanged";
        const QImage decoded = jpeg.ToImage();
        EXPECT_EQ(decoded.size(), QSize(40, 30));
    }
    std::vector<std::uint8_t> broken = makeJpeg(8, 8, 3);
    broken.resize(20);
    EXPECT_THROW(TJPEGImage{broken}, zalb::Failure) << "a truncated header raises, it does not exit";
    EXPECT_THROW(TJPEGImage(std::vector<std::uint8_t>{'G', 'I', 'F', '8'}), zalb::Failure);
    TJPEGImage missing;
    EXPECT_THROW(missing.LoadFromFile("/nonexistent/logo.jpg"), zalb::Failure);
}

TEST_F(PdfImagesTest, RealReadersSeeTheImagesAndGiveTheJpegBack)
{
    TPdfDoc doc;
    doc.CompressionMethod = cmFlateDecode;
    doc.NewDoc();
    doc.AddPage();
    QImage indexed(240, 100, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette.append(qRgb(i, 255 - i, (i * 3) & 0xFF));
    indexed.setColorTable(palette);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 240; ++x)
            indexed.setPixel(x, y, static_cast<uint>((x + y) & 0xFF));
    doc.AddXObject("imageXObject1", CreatePdfImage(indexed, "Pdf-Bitmap").release());
    QImage rgb(16, 8, QImage::Format_ARGB32);
    rgb.fill(qRgb(10, 200, 30));
    doc.AddXObject("imageXObject2", CreatePdfImage(rgb, "Pdf-Bitmap").release());

    const auto folder = zalb::test::freshFolder("jpeg");
    const std::vector<std::uint8_t> bytes = makeJpeg(64, 48, 3);
    {
        std::ofstream out(folder / "logo.jpg", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    TJPEGImage logo;
    logo.LoadFromFile(folder / "logo.jpg");
    doc.AddXObject("imageXObject3", CreatePdfImage(logo, "Pdf-Jpeg").release());
    EXPECT_THROW(doc.AddXObject("imageXObject3", CreatePdfImage(logo, "Pdf-Jpeg").release()), zalb::Failure);
    EXPECT_THROW(doc.AddXObject("bad", new TPdfImage()), zalb::Failure);

    TPdfCanvas& canvas = *doc.GetCanvas();
    canvas.DrawXObject(50, 600, 240, 100, "imageXObject1");
    canvas.DrawXObject(50, 500, 16, 8, "imageXObject2");
    canvas.DrawXObjectEx(50, 300, 64, 48, 50, 300, 32, 24, "imageXObject3");
    doc.AddPage();
    canvas.DrawXObject(10, 10, 64, 48, "imageXObject3");
    const auto path = folder / "images.pdf";
    doc.SaveToFile(path);

    const auto check = pdftest::run("qpdf --check " + quote(path));
    EXPECT_EQ(check.status, 0) << check.output;
    const std::string list = zalb::test::runCommand("pdfimages -list " + quote(path)).output;
    const auto hasRow = [&](const std::string& page, const std::string& rest) {
        for (std::size_t at = list.find('\n'); at != std::string::npos; at = list.find('\n', at + 1)) {
            const std::string line = list.substr(at + 1, list.find('\n', at + 1) - at - 1);
            std::istringstream words(line);
            std::string p, n, type, w, h, color, comp, bpc, enc;
            words >> p >> n >> type >> w >> h >> color >> comp >> bpc >> enc;
            if (p == page && w + " " + h + " " + color + " " + comp + " " + bpc + " " + enc == rest)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(hasRow("1", "240 100 index 1 8 image")) << list;
    EXPECT_TRUE(hasRow("1", "16 8 rgb 3 8 image")) << list;
    EXPECT_TRUE(hasRow("1", "64 48 rgb 3 8 jpeg")) << list;
    EXPECT_TRUE(hasRow("2", "64 48 rgb 3 8 jpeg")) << list;

    const auto extract = zalb::test::runCommand("cd " + quote(folder) + " && pdfimages -j -f 2 -l 2 images.pdf out");
    ASSERT_EQ(extract.status, 0);
    EXPECT_EQ(pdftest::readBytes(folder / "out-000.jpg"), std::string(bytes.begin(), bytes.end()));
}

// Picture data take the same level-9 deflate as page contents.
TEST_F(PdfImagesTest, ImageStreamsAreDeflatedAtLevelNine)
{
    QImage chart(300, 120, QImage::Format_Indexed8);
    chart.setColorTable({qRgb(255, 255, 255), qRgb(0, 128, 0), qRgb(0, 204, 0)});
    chart.fill(0);
    for (int y = 30; y < 90; ++y)
        for (int x = 0; x < 300; ++x)
            chart.setPixel(x, y, static_cast<uint>(1 + (x / 7 + y / 5) % 2));
    std::unique_ptr<TPdfImage> image = CreatePdfImage(chart, "Pdf-Bitmap");
    const std::string text = written(*image);
    const std::size_t at = text.find("stream\r\n") + 8;
    const std::string data = text.substr(at, text.rfind("\nendstream") - at);
    ASSERT_GE(data.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(data[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(data[1]), 0xDA) << "zlib header of level 9";
    EXPECT_EQ(pdftest::inflate(data), image->Stream());
}

// A JPEG goes into the file as its own bytes, so a damaged one is refused with
// a message instead of giving a damaged PDF.
TEST_F(PdfImagesTest, ACutJpegIsRefused)
{
    const std::vector<std::uint8_t> bytes = makeJpeg(64, 48, 3);
    const std::string whole(bytes.begin(), bytes.end());
    TJPEGImage good;
    good.LoadFromBytes(whole);
    EXPECT_NO_THROW(CreatePdfImage(good, "Pdf-Jpeg"));
    struct Row {
        const char* what;
        std::string data;
        const char* message;
    };
    const std::vector<Row> rows = {
        {"no end marker", whole.substr(0, whole.size() - 2), "no end-of-image marker"},
        {"cut in the scan", whole.substr(0, whole.size() / 2), "no end-of-image marker"},
        {"cut, end marker put back", whole.substr(0, whole.size() / 2) + "\xFF\xD9", "cannot be decoded"},
    };
    for (const Row& row : rows) {
        TJPEGImage cut;
        cut.LoadFromBytes(row.data); // the header alone still reads
        try {
            CreatePdfImage(cut, "Pdf-Jpeg");
            ADD_FAILURE() << row.what << ": accepted";
        } catch (const EPdfInvalidImageFormat& e) {
            const std::string message = e.what();
            EXPECT_TRUE(message.starts_with("CreateImage --JPEG image: ")) << row.what << ": " << message;
            EXPECT_NE(message.find(row.message), std::string::npos) << row.what << ": " << message;
        }
    }
}

} // namespace

// A picture found whole is not decoded again when it is converted again; bytes
// loaded over it are checked anew, each time they are converted.
TEST_F(PdfImagesTest, AJpegFoundWholeIsCheckedOnceAndNewBytesAnew)
{
    const std::vector<std::uint8_t> bytes = makeJpeg(64, 48, 3);
    const std::string whole(bytes.begin(), bytes.end());
    TJPEGImage good;
    good.LoadFromBytes(whole);
    const std::string first = written(*CreatePdfImage(good, "Pdf-Jpeg"));
    EXPECT_EQ(written(*CreatePdfImage(good, "Pdf-Jpeg")), first) << "converted again";
    TJPEGImage copy = good;
    EXPECT_EQ(written(*CreatePdfImage(copy, "Pdf-Jpeg")), first) << "a copy of it";
    const std::vector<std::string> cuts = {whole.substr(0, whole.size() / 2) + "\xFF\xD9",
                                           whole.substr(0, whole.size() - 2)};
    for (const std::string& cutBytes : cuts) {
        TJPEGImage cut = good;
        cut.LoadFromBytes(cutBytes);
        for (int time = 1; time <= 2; ++time)
            EXPECT_THROW(CreatePdfImage(cut, "Pdf-Jpeg"), EPdfInvalidImageFormat)
                << cutBytes.size() << " bytes loaded over a whole picture, conversion " << time;
    }
}

namespace {

// The image object the way the rows were once copied: one row after another
// out of the picture, in a stream of its own.
std::string copiedRowsObject(const QImage& source)
{
    QImage bitmap = source.format() == QImage::Format_Indexed8 ? source : source.convertToFormat(QImage::Format_RGB888);
    const std::size_t row =
        static_cast<std::size_t>(bitmap.width()) * (bitmap.format() == QImage::Format_Indexed8 ? 1 : 3);
    std::unique_ptr<TPdfImage> image = CreatePdfImage(source, "Pdf-Bitmap");
    std::string& data = image->Stream();
    data.clear();
    for (int y = 0; y < bitmap.height(); ++y)
        data.append(reinterpret_cast<const char*>(bitmap.constScanLine(y)), row);
    return written(*image);
}

QImage pattern(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    if (format == QImage::Format_Indexed8)
        image.setColorTable({qRgb(255, 255, 255), qRgb(200, 0, 0), qRgb(0, 0, 200), qRgb(9, 9, 9)});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (format == QImage::Format_Indexed8)
                image.setPixel(x, y, static_cast<uint>((x * 3 + y) % 4));
            else
                image.setPixel(x, y, qRgb(x & 0xFF, (y * 5) & 0xFF, (x ^ y) & 0xFF));
        }
    return image;
}

} // namespace

// Rows without padding go into the stream as they lie in the picture, rows with
// it are copied: either way the object is the one the row-by-row copy makes, and
// a change to the picture afterwards does not reach it.
TEST_F(PdfImagesTest, APictureWithoutRowPaddingIsWrittenFromItsOwnRows)
{
    struct Row {
        const char* what;
        QImage picture;
        bool borrowed;
    };
    const std::vector<Row> rows = {
        {"indexed chart, 2400 wide", pattern(2400, 1000, QImage::Format_Indexed8), true},
        {"indexed, 3 wide (rows padded to 4)", pattern(3, 5, QImage::Format_Indexed8), false},
        {"RGB888, 4 wide (12 bytes a row)", pattern(4, 6, QImage::Format_RGB888), true},
        {"RGB888, 5 wide (rows padded)", pattern(5, 6, QImage::Format_RGB888), false},
        {"RGB32, converted", pattern(40, 30, QImage::Format_RGB32), false},
    };
    for (const Row& row : rows) {
        QImage picture = row.picture;
        std::unique_ptr<TPdfImage> image = CreatePdfImage(picture, "Pdf-Bitmap");
        const std::string before = written(*image);
        EXPECT_EQ(before, copiedRowsObject(row.picture)) << row.what;
        const bool borrowed =
            static_cast<const void*>(image->Data().data()) == static_cast<const void*>(picture.constBits());
        EXPECT_EQ(borrowed, row.borrowed) << row.what << ": the picture's own rows";
        // The caller draws on: the picture's rows part from the image's.
        if (picture.format() == QImage::Format_Indexed8)
            picture.fill(3);
        else
            picture.fill(Qt::black);
        std::unique_ptr<TPdfImage> again = CreatePdfImage(row.picture, "Pdf-Bitmap");
        image->Encode(); // the kept form is not what is checked: it is dropped below
        const std::string owned = image->Stream();
        EXPECT_EQ(written(*image), before) << row.what << ": after the picture changed";
        EXPECT_EQ(owned, again->Stream()) << row.what << ": the data made the stream's own";
    }
}
