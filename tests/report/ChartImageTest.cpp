// Chart objects as PDF images: 300 dots per inch of the report size, exact
// colours.
#include "pdf/PdfImages.h"
#include "report/fr_e_pdf_3.h"
#include "report/frepSeriesView.h"
#include "tests/report/ReportTestSupport.h"

#include <gtest/gtest.h>

namespace {

using reporttest::at;

TEST(ChartImage, APictureOfFewColoursBecomesExactlyIndexed)
{
    QImage rgb(40, 20, QImage::Format_RGB32);
    rgb.fill(qRgb(255, 255, 255));
    for (int x = 0; x < 40; ++x) {
        rgb.setPixel(x, 5, qRgb(0, 128, 0));
        rgb.setPixel(x, 6, qRgb(0, 204, 0));
        rgb.setPixel(x, 19, qRgb(x, 0, 255 - x));
    }
    const QImage indexed = zalb::report::exactIndexed(rgb);
    ASSERT_EQ(indexed.format(), QImage::Format_Indexed8);
    EXPECT_EQ(indexed.colorCount(), 43);
    EXPECT_EQ(indexed.convertToFormat(QImage::Format_RGB32), rgb) << "every pixel keeps its colour";

    // 257 colours: kept as they are, never quantised.
    QImage many(257, 2, QImage::Format_RGB32);
    for (int x = 0; x < 257; ++x) {
        many.setPixel(x, 0, qRgb(x & 0xFF, x >> 8, 7));
        many.setPixel(x, 1, qRgb(0, 0, 0));
    }
    const QImage kept = zalb::report::exactIndexed(many);
    EXPECT_EQ(kept.format(), QImage::Format_RGB32);
    EXPECT_EQ(kept, many);
}

TEST(ChartImage, AChartIsDrawnAtThreeHundredDotsPerInch)
{
    reporttest::TestStudy s;
    for (int i = 0; i < 30; ++i)
        s.add(at(10 + i), 120 + i % 9, 80, 70);
    s.analyse();
    TfrSeriesView view;
    view.SetBounds(76, 148, 100, 36);
    view.setStudy(&s.study);
    view.AddSeries("PS", 0xFF0000, true);
    view.setValueLimits(50, 200);
    view.copyStudyData();
    std::unique_ptr<TPdfImage> image = zalb::report::chartImage(view);
    ASSERT_NE(image, nullptr);
    TPdfDictionary& attributes = image->Attributes();
    EXPECT_EQ(attributes.PdfNumberByName("Width")->Value(), 328);
    EXPECT_EQ(attributes.PdfNumberByName("Height")->Value(), 118);
    EXPECT_EQ(image->Stream().size(), 328u * 118u) << "one palette index per pixel: text is aliased";
    EXPECT_NE(attributes.PdfArrayByName("ColorSpace"), nullptr) << "Indexed";
    EXPECT_EQ(view.Width, 100) << "the object keeps its size";

    TfrSeriesView empty;
    empty.SetBounds(0, 0, 0, 36);
    EXPECT_EQ(zalb::report::chartImage(empty), nullptr) << "no area, no image";
}

} // namespace
