// The canvas operators with integer operands and the value writers, now that
// every number, string and name is appended in place: the exact text each
// writes, under a comma locale too.
#include "pdf/PdfDoc.h"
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
