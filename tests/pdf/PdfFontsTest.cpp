#include "pdf/PdfFonts.h"

#include "tests/pdf/PdfTestUtil.h"

#include <gtest/gtest.h>

namespace {

int width(const TPdfWidthTable& table, unsigned char code) { return table[code - 32u]; }

TEST(PdfFonts, PublishedWidthsOfTheStandardFaces)
{
    struct Row {
        const char* face;
        const TPdfWidthTable& table;
        unsigned char code;
        int expected;
    };
    const Row rows[] = {
        {"Helvetica a", ARIAL_W_ARRAY, 'a', 556},
        {"Helvetica b", ARIAL_W_ARRAY, 'b', 556},
        {"Helvetica c", ARIAL_W_ARRAY, 'c', 500},
        {"Helvetica space", ARIAL_W_ARRAY, ' ', 278},
        {"Helvetica at", ARIAL_W_ARRAY, '@', 1015},
        {"Helvetica quotesingle", ARIAL_W_ARRAY, '\'', 191},
        {"Helvetica euro", ARIAL_W_ARRAY, 0x80, 556},
        {"Helvetica ntilde", ARIAL_W_ARRAY, 0xF1, 556},
        {"Helvetica questiondown", ARIAL_W_ARRAY, 0xBF, 611},
        {"Helvetica-Bold a", ARIAL_BOLD_W_ARRAY, 'a', 556},
        {"Helvetica-Bold i", ARIAL_BOLD_W_ARRAY, 'i', 278},
        {"Helvetica-Bold W", ARIAL_BOLD_W_ARRAY, 'W', 944},
        {"Helvetica-Oblique m", ARIAL_ITALIC_W_ARRAY, 'm', 833},
        {"Times-Roman a", TIMES_ROMAN_W_ARRAY, 'a', 444},
        {"Times-Roman space", TIMES_ROMAN_W_ARRAY, ' ', 250},
        {"Times-Bold A", TIMES_BOLD_W_ARRAY, 'A', 722},
        {"Times-Italic a", TIMES_ITALIC_W_ARRAY, 'a', 500},
        {"Times-BoldItalic a", TIMES_BOLDITALIC_W_ARRAY, 'a', 500},
        {"Courier a", FIXED_WIDTH_W_ARRAY, 'a', 600},
    };
    for (const auto& row : rows)
        EXPECT_EQ(width(row.table, row.code), row.expected) << row.face;
}

TEST(PdfFonts, UnusedCodesAndInvisibleCharactersMeasureZeroOutsideCourier)
{
    const std::array<const TPdfWidthTable*, 8> proportional = {
        &ARIAL_W_ARRAY,       &ARIAL_BOLD_W_ARRAY, &ARIAL_ITALIC_W_ARRAY, &ARIAL_BOLDITALIC_W_ARRAY,
        &TIMES_ROMAN_W_ARRAY, &TIMES_BOLD_W_ARRAY, &TIMES_ITALIC_W_ARRAY, &TIMES_BOLDITALIC_W_ARRAY};
    for (std::size_t f = 0; f < proportional.size(); ++f) {
        for (int code = 32; code < 256; ++code) {
            const bool zero = code == 127 || code == 129 || code == 141 || code == 143 || code == 144 ||
                              code == 157 || code == 160 || code == 173;
            EXPECT_EQ(width(*proportional[f], static_cast<unsigned char>(code)) == 0, zero)
                << "face " << f << " code " << code;
        }
    }
    for (const auto* courier : {&FIXED_WIDTH_W_ARRAY, &FIXED_WIDTH_BOLD_W_ARRAY, &FIXED_WIDTH_ITALIC_W_ARRAY,
                                &FIXED_WIDTH_BOLDITALIC_W_ARRAY})
        for (std::int16_t w : *courier)
            EXPECT_EQ(w, 600);
}

TEST(PdfFonts, FontObjectsMeasureByWinAnsiByte)
{
    pdfStartup();
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    for (const auto& face : pdf::StandardFontFaces) {
        TPdfFont* font = doc.GetFont(face.registeredName);
        EXPECT_EQ(font->Name(), face.registeredName);
        EXPECT_EQ(font->Data()->PdfNameByName("BaseFont")->Value(), face.baseFont);
        EXPECT_EQ(font->GetCharWidth("\x1F", 1), 0) << "control codes have no width";
        EXPECT_EQ(font->GetCharWidth("x\xA0", 2), std::string(face.baseFont).rfind("Courier", 0) == 0 ? 600 : 0)
            << face.baseFont << ": non-breaking space";
        EXPECT_EQ(font->GetCharWidth("abc", 2), width(*face.widths, 'b')) << face.baseFont;
    }
    TPdfScript script(doc.Xref(), "Script");
    EXPECT_EQ(script.GetCharWidth("a", 1), 500);
    EXPECT_NE(script.Data()->PdfArrayByName("Widths"), nullptr);
}

// A face's width array is made in one go; it holds and writes what adding the
// numbers one by one gives, and the font measures by it.
TEST(PdfFonts, WidthArraysAreTheTablesNumberByNumber)
{
    pdfStartup();
    TPdfDoc doc;
    doc.NewDoc();
    for (const auto& face : pdf::StandardFontFaces) {
        TPdfFont* font = doc.GetFont(face.registeredName);
        TPdfArray* widths = font->Data()->PdfArrayByName("Widths");
        ASSERT_NE(widths, nullptr) << face.baseFont;
        TPdfArray oneByOne;
        for (std::int16_t w : *face.widths)
            oneByOne.AddItem(new TPdfNumber(w));
        TPdfByteStream made, added;
        widths->WriteToStream(made);
        oneByOne.WriteToStream(added);
        EXPECT_EQ(made, added) << face.baseFont;
        for (int code = 32; code < 256; ++code) {
            const std::string byte(1, static_cast<char>(code));
            ASSERT_EQ(font->GetCharWidth(byte, 1), width(*face.widths, static_cast<unsigned char>(code)))
                << face.baseFont << " code " << code;
        }
    }
}

// The committed table is what the generator makes from the installed AFM files.
TEST(PdfFonts, CommittedTableMatchesTheAfmFiles)
{
    const std::filesystem::path afm = "/usr/share/fonts/type1/urw-base35";
    if (!std::filesystem::exists(afm / "NimbusSans-Regular.afm"))
        GTEST_SKIP() << "fonts-urw-base35 is not installed";
    const std::filesystem::path source = ZALB_PDF_SOURCE_DIR;
    const auto out = zalb::test::freshFolder("afm") / "widths.cpp";
    const auto result = zalb::test::runCommand("python3 " + pdftest::quote(source / "pdf/tools/gen_afm_widths.py") +
                                               " " + pdftest::quote(afm) + " > " + pdftest::quote(out));
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(pdftest::readBytes(out), pdftest::readBytes(source / "pdf/PdfFontWidths.cpp"));
}

} // namespace
