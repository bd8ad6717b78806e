// The canvas operators with integer operands and the value writers, now that
// every number, string and name is appended in place: the exact text each
// writes, under a comma locale too. And a picture that takes the place of its
// placeholder once it is made.
#include "pdf/PdfDoc.h"
#include "pdf/PdfImages.h"
#include "tests/pdf/PdfTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <locale>

namespace {

struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(PdfCanvas, IntegerOperandsAndValuesAreWrittenExactly)
{
    pdfStartup();
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    TPdfCanvas& canvas = *doc.GetCanvas();
    struct Row {
        const char* name;
        std::function<void(TPdfCanvas&)> draw;
        const char* expected;
    };
    const Row rows[] = {
        {"Tm", [](TPdfCanvas& c) { c.SetTextMatrix(1, 0, 0, 1, 1234, 65535); }, "1 0 0 1 1234 65535 Tm\n"},
        {"i", [](TPdfCanvas& c) { c.SetFlat(100); }, "100 i\n"},
        {"j", [](TPdfCanvas& c) { c.SetLineJoin(ljBevelJoin); }, "2 j\n"},
        {"M", [](TPdfCanvas& c) { c.SetMiterLimit(10); }, "10 M\n"},
        {"Ts", [](TPdfCanvas& c) { c.SetTextRise(3); }, "3 Ts\n"},
        {"Tz", [](TPdfCanvas& c) { c.SetHorizontalScaling(1500 / 10); }, "150 Tz\n"},
        {"dash phase", [](TPdfCanvas& c) { c.SetDash({8, 4, 2, 4, 2, 4}, 3); }, "[8 4 2 4 2 4 ] 3 d\n"},
        {"Tf", [](TPdfCanvas& c) { c.SetFontAndSize("/F9", 1234.567f); }, "/F9 1234.57 Tf\n"},
        {"cm", [](TPdfCanvas& c) { c.Concat(-1234.5f, 0.125f, 0, 1, 0, 0); }, "-1234.5 0.13 0 1 0 0 cm\n"},
    };
    for (const Row& row : rows) {
        const std::size_t at = canvas.Contents()->Stream().size();
        row.draw(canvas);
        EXPECT_EQ(canvas.Contents()->Stream().substr(at), row.expected) << "operation " << row.name;
    }
    const std::pair<TPdfObject*, const char*> values[] = {
        {new TPdfNumber(-1234567), "-1234567"},
        {new TPdfReal(1234.5), "1234.5"},
        {new TPdfString("a(b)\\c\r\n"), "(a\\(b\\)\\\\c\\r\\n)"},
        {new TPdfText("Presi\xF3n"), "<FEFF0050007200650073006900F3006E>"},
        {new TPdfName("A b#"), "/A#20b#23"},
    };
    for (const auto& [value, expected] : values) {
        TPdfByteStream out;
        value->WriteToStream(out);
        EXPECT_EQ(out, expected);
        delete value;
    }
    std::locale::global(previous);
}

} // namespace

namespace {

// A picture made after the pages that draw it: it takes its placeholder's
// number and name, and the file shows it where the placeholder was drawn.
TEST(PdfDoc, AnImageMadeLaterTakesItsPlaceholdersNumberAndName)
{
    pdfStartup();
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    auto* placeholder = new TPdfImage();
    placeholder->Attributes().AddNameItem("Type", "XObject");
    placeholder->Attributes().AddNameItem("Subtype", "Image");
    doc.AddXObject("imageXObject1", placeholder);
    const std::int32_t number = placeholder->ObjectNumber();
    doc.GetCanvas()->DrawXObject(10, 10, 40, 20, "imageXObject1");
    doc.GetCanvas()->SetFont("Arial-Bold", 9); // objects made after the placeholder keep their numbers

    QImage picture(4, 2, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    picture.fill(1);
    std::unique_ptr<TPdfImage> later = CreatePdfImage(picture, "Pdf-Bitmap");
    TPdfImage* const made = later.get();
    doc.ReplaceXObject("imageXObject1", std::move(later));
    EXPECT_EQ(doc.GetXObject("imageXObject1"), made);
    EXPECT_EQ(made->ObjectNumber(), number);
    EXPECT_EQ(doc.Xref()->GetObject(number), made);
    EXPECT_THROW(doc.ReplaceXObject("imageXObject2", CreatePdfImage(picture, "Pdf-Bitmap")), EPdfInvalidValue);

    const auto path = pdftest::save(doc, "later-image");
    const auto check = pdftest::run("qpdf --check " + pdftest::quote(path));
    EXPECT_EQ(check.status, 0) << check.output;
    const std::string file = pdftest::readBytes(path);
    EXPECT_NE(file.find("/BitsPerComponent 8\r\n/Name /imageXObject1\r\n>>"), std::string::npos)
        << "the name comes last, as for any image";
    const std::string list = zalb::test::runCommand("pdfimages -list " + pdftest::quote(path)).output;
    EXPECT_NE(list.find("     4     2  index"), std::string::npos) << list;
}

} // namespace
