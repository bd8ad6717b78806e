// The PDF export filter on a small prepared report, checked with real PDF
// readers: memo lines in four styles and turned, frames in every dash style,
// lines, BMP and JPEG pictures in each placement, rich text and each chart.
#include "report/fr_e_pdf_3.h"
#include "report/frepCorrelView.h"
#include "report/frepCosinorView.h"
#include "report/frepHistogramView.h"
#include "report/frepSeriesView.h"
#include "report/frepZALBView.h"
#include "pdf/PdfDoc.h"
#include "platform/RichText.h"
#include "reportengine/FR_Rich.h"
#include "reportengine/FR_State.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/reportengine/ReportBuilder.h"
#include "tests/support/TestEnv.h"

#include <QBuffer>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <jpeglib.h>
#include <regex>
#include <sstream>

namespace {

using reporttest::at;

std::string quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string run(const std::string& command) { return zalb::test::runCommand(command + " 2>&1").output; }

std::string inflate(const std::string& data)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = ::inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

// Every Flate stream of a file that is no image, inflated and joined.
std::string contents(const std::string& file)
{
    std::string out;
    for (std::size_t at = file.find("stream\r\n"); at != std::string::npos; at = file.find("stream\r\n", at + 8)) {
        const std::size_t dict = file.rfind("obj", at);
        const std::size_t end = file.find("\nendstream", at);
        if (end == std::string::npos)
            break;
        if (file.substr(dict, at - dict).find("/Image") != std::string::npos)
            continue;
        out += inflate(file.substr(at + 8, end - at - 8));
    }
    return out;
}

std::string makeJpeg(int width, int height)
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
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width * 3));
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width * 3; ++x)
            row[static_cast<std::size_t>(x)] = static_cast<unsigned char>((x * 5 + info.next_scanline * 7) & 0xFF);
        unsigned char* rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

std::string makeBmp(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 40));
    for (int x = 0; x < width; ++x)
        image.setPixel(x, x % height, qRgb(0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

class PdfExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        frCur().DocMode = dmDesigning;
        report.ShowProgress = false;
        report.Title = "Informe de prueba";
        for (int i = 0; i < 40; ++i)
            s.add(at(10 + 0.5 * i), 120 + i % 11, 80 + i % 7, 70 + i % 5);
        s.analyse();
    }
    template <typename View>
    View& add(TfrPage& page, std::unique_ptr<View> view, int x, int y, int w, int h)
    {
        view->SetBounds(x, y, w, h);
        view->Name = "Object" + std::to_string(page.Objects.size());
        View& ref = *view;
        page.Objects.push_back(std::move(view));
        return ref;
    }
    TfrPicture picture(const std::string& bytes)
    {
        TfrPicture p;
        p.LoadFromBytes(bytes);
        return p;
    }
    // A page of every kind of object; `jpeg` is the JPEG the pictures carry.
    void fillReport(const std::string& jpeg)
    {
        using namespace fixture;
        TfrPage& page = addPage(report);
        addBand(page, btReportTitle, 20, 1000);
        const char* texts[] = {"Texto normal", "Texto negrita", "Texto cursiva", "Texto negrita cursiva"};
        for (int k = 0; k < 4; ++k) {
            TfrMemoView& memo = addMemo(page, 76, 30 + 14 * k, 300, 14, {texts[k]}, 0);
            memo.Font.Name = "Verdana";
            memo.Font.Size = 9;
            memo.Font.Style.Bold = k == 1 || k == 3;
            memo.Font.Style.Italic = k == 2 || k == 3;
        }
        TfrMemoView& turned = addMemo(page, 400, 30, 20, 120, {"Girado"}, 0);
        turned.Adjust = 4;
        // The chart of 100 x 36 units at (76, 148), with its left side framed.
        auto series = std::make_unique<TfrSeriesView>();
        series->setStudy(&s.study);
        series->AddSeries("PS", 0xFF0000, true);
        series->setValueLimits(50, 200);
        series->copyStudyData();
        TfrSeriesView& framed = add(page, std::move(series), 76, 148, 100, 36);
        framed.FrameTyp = frbLeft;
        framed.FrameWidth = 0.5;
        // Frames in each style and widths 1 and 3.
        for (int style = 0; style <= 6; ++style) {
            TfrMemoView& box = addMemo(page, 200 + 40 * style, 200, 30, 20, {}, 0);
            box.FrameTyp = 15;
            box.FrameStyle = static_cast<std::uint16_t>(style);
            box.FrameWidth = style == 0 ? 3 : 1;
            box.FillColor = style == 1 ? 0xCCFFCC : clNone;
        }
        auto line = std::make_unique<TfrLineView>();
        add(page, std::move(line), 76, 240, 600, 0).FrameTyp = frbTop;
        // Pictures: BMP and JPEG, stretched, stretched keeping the aspect, natural size.
        const std::string bmp = makeBmp(60, 30);
        int x = 76;
        for (const std::string* bytes : {&bmp, &jpeg})
            for (int flags : {1, 1 | 4, 0}) {
                auto p = std::make_unique<TfrPictureView>();
                p->Picture = picture(*bytes);
                p->Flags = static_cast<std::uint16_t>(flags);
                add(page, std::move(p), x, 260, 90, 90);
                x += 100;
            }
        auto rich = std::make_unique<TfrRichView>();
        zalb::richtext::loadRtf(*rich->RichEdit, "{\\rtf1\\ansi Conclusi\\'f3n del estudio: {\\b normal}.\\par}");
        add(page, std::move(rich), 76, 380, 500, 60);
        // One object of each chart class.
        auto main = std::make_unique<TfrZALBView>();
        main->setStudy(&s.study);
        main->setValueLimits(0, 203);
        main->setViewStyle(2);
        main->copyStudyData();
        add(page, std::move(main), 76, 460, 600, 200);
        auto histogram = std::make_unique<TfrHistogramView>();
        histogram->setStudy(&s.study);
        histogram->AddSeries("PS", 0x008000, true);
        histogram->copyStudyData();
        add(page, std::move(histogram), 76, 680, 158, 142);
        auto correl = std::make_unique<TfrCorrelView>();
        correl->setStudy(&s.study);
        correl->AddSeries("PS", "PD", 0x008000, true);
        correl->setValueLimits(50, 300, 30, 150);
        correl->copyStudyData();
        add(page, std::move(correl), 250, 680, 150, 150);
        auto cosinor = std::make_unique<TfrCosinorView>();
        cosinor->amplitude = {20, 0, 0};
        cosinor->xMax = 1;
        add(page, std::move(cosinor), 420, 680, 150, 180);
        fixture::build(report);
    }

    TfrStateScope scope{TfrStateScope::Start::Clean};
    TfrForm form{TfrFormKind::Form, "ExportForm"};
    TfrReport report{&form, "Informe"};
    reporttest::TestStudy s;
};

TEST_F(PdfExport, ASmallReportReadsBackInEveryReader)
{
    fillReport(makeJpeg(64, 48));
    ASSERT_EQ(report.EMFPages.Count(), 1u);
    const auto folder = zalb::test::freshFolder("pdf-export");
    const auto path = folder / "informe.pdf";
    report.ExportTo<TfrPDFExportFilter2>(path.string());
    ASSERT_TRUE(std::filesystem::exists(path));

    EXPECT_NE(run("qpdf --check " + quote(path)).find("No syntax or stream encoding errors"), std::string::npos)
        << run("qpdf --check " + quote(path));
    const std::string info = run("pdfinfo " + quote(path));
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +595 x 841 pts"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Title: +Informe de prueba\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Creator: +ReportEngine to PDF export filter\n"))) << info;
    const std::string fonts = run("pdffonts " + quote(path));
    for (const char* face : {"Helvetica ", "Helvetica-Bold ", "Helvetica-Oblique ", "Helvetica-BoldOblique "})
        EXPECT_NE(fonts.find(face), std::string::npos) << face << "\n" << fonts;
    const std::string text = run("pdftotext -raw -enc UTF-8 " + quote(path) + " -");
    std::size_t from = 0;
    for (const char* t : {"Texto normal", "Texto negrita", "Texto cursiva", "Texto negrita cursiva",
                          "Conclusión del estudio: normal."}) {
        const std::size_t at = text.find(t, from);
        EXPECT_NE(at, std::string::npos) << t << " in order\n" << text;
        if (at != std::string::npos)
            from = at;
    }
    EXPECT_NE(text.find("Girado"), std::string::npos) << text;

    // Images: numbered through the document; the 100 x 36 chart at 300 dpi.
    const std::string list = run("pdfimages -list " + quote(path));
    std::vector<std::string> rows;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        line.erase(0, line.find_first_not_of(' '));
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line.front())))
            rows.push_back(std::regex_replace(line, std::regex(" +"), " "));
    }
    ASSERT_EQ(rows.size(), 11u) << list;
    EXPECT_NE(rows[0].find(" 328 118 index 1 8 image"), std::string::npos) << rows[0];
    for (int k : {1, 2, 3})
        EXPECT_NE(rows[static_cast<std::size_t>(k)].find(" 60 30 rgb 3 8 image"), std::string::npos) << rows[k];
    for (int k : {4, 5, 6})
        EXPECT_NE(rows[static_cast<std::size_t>(k)].find(" 64 48 rgb 3 8 jpeg"), std::string::npos) << rows[k];
    const std::string file = readBytes(path);
    for (int k = 1; k <= 11; ++k)
        EXPECT_NE(file.find("/Name /imageXObject" + std::to_string(k) + "\r\n"), std::string::npos) << k;

    // The page content: the chart's left side from (59.84, 724.46), frame
    // widths, dash arrays, pictures in their three placements.
    const std::string page = contents(file);
    EXPECT_NE(page.find("59.84 724.46 m\n59.84 696.12 l\nS\n"), std::string::npos) << page.substr(0, 2000);
    for (const char* width : {"0 w\n", "0.79 w\n", "2.36 w\n"})
        EXPECT_NE(page.find(width), std::string::npos) << width;
    for (const char* dash : {"[] 0 d\n", "[16 8 ] 0 d\n", "[3 ] 0 d\n", "[8 7 2 7 ] 0 d\n", "[8 4 2 4 2 4 ] 0 d\n"})
        EXPECT_NE(page.find(dash), std::string::npos) << dash;
    EXPECT_NE(page.find("0 1 -1 0 "), std::string::npos) << "the turned memo";
    EXPECT_LT(page.find(" cm\n", page.find("0 1 -1 0 ")), page.find("BT\n", page.find("0 1 -1 0 ")))
        << "the matrix before the text object";
}

TEST_F(PdfExport, AFailingPageLeavesTheOldFile)
{
    const std::string jpeg = makeJpeg(64, 48);
    // The end-of-image marker cut off: the picture still loads, the PDF writer refuses it.
    fillReport(jpeg.substr(0, jpeg.size() - 2));
    const auto folder = zalb::test::freshFolder("pdf-export-fails");
    const auto path = folder / "informe.pdf";
    {
        std::ofstream old(path, std::ios::binary);
        old << "the old file";
    }
    EXPECT_THROW(report.ExportTo<TfrPDFExportFilter2>(path.string()), zalb::Failure);
    EXPECT_EQ(readBytes(path), "the old file");
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file left";
}

TEST_F(PdfExport, TheFilterIsRegistered)
{
    int found = 0;
    for (const TfrExportFilterInfo& info : frEngine().frFilters)
        if (info.Description == "Adobe PDF (*.pdf)") {
            ++found;
            EXPECT_EQ(info.FileMask, "*.pdf");
        }
    EXPECT_EQ(found, 1);
}

} // namespace
