#include "pdf/PdfDoc.h"

#include "pdf/PdfFonts.h"
#include "pdf/Rtf2pdf.h"
#include "tests/pdf/PdfTestUtil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>

namespace {

using pdftest::quote;

class PdfDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pdfStartup();
        pdfStartup(); // twice is harmless
    }
    // What the canvas wrote into the current page since `mark`.
    std::string since(std::size_t mark) { return canvas().Contents()->Stream().substr(mark); }
    std::size_t mark() { return canvas().Contents()->Stream().size(); }
    TPdfCanvas& canvas() { return *doc.GetCanvas(); }
    void open()
    {
        doc.NewDoc();
        doc.AddPage();
    }
    TPdfDoc doc;
};

std::string compressed(const std::string& data) { return pdf::Compress(data); }

TEST_F(PdfDocTest, OnePageSkeletonIsByteExact)
{
    doc.NewDoc();
    doc.GetInfo()->SetTitle("Informe");
    doc.GetInfo()->SetAuthor("");
    doc.GetInfo()->SetCreator("ReportEngine to PDF export filter");
    doc.CompressionMethod = cmFlateDecode;
    doc.AddPage();
    TPdfByteStream file;
    doc.SaveToStream(file);

    const std::string content = compressed("/F0 10 Tf\n");
    const std::vector<std::string> bodies = {
        "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n>>",
        "<<\r\n/Producer (ZALB PDF version 0.9)\r\n/CreationDate (D:XXXXXXXXXXXXXX)\r\n/Title (Informe)\r\n"
        "/Author ()\r\n/Creator (ReportEngine to PDF export filter)\r\n/ModDate (D:XXXXXXXXXXXXXX)\r\n>>",
        "<<\r\n/Type /Pages\r\n/Kids [4 0 R ]\r\n/Count 1\r\n>>",
        "<<\r\n/Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 596 842 ]\r\n/Resources <<\r\n/Font <<\r\n"
        "/F0 6 0 R\r\n>>\r\n/XObject <<\r\n>>\r\n/ProcSet [/PDF /Text /ImageC ]\r\n>>\r\n/Contents 5 0 R\r\n>>",
        "<<\r\n/Length " + std::to_string(content.size()) + "\r\n/Filter [/FlateDecode ]\r\n>>\r\nstream\r\n" +
            content + "\nendstream",
        "<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/Encoding /WinAnsiEncoding\r\n/FirstChar 32\r\n/LastChar 255\r\n"
        "/BaseFont /Helvetica\r\n/Name /F0\r\n>>",
    };
    std::string expected = "%PDF-1.2 \r\n";
    std::vector<std::size_t> offsets;
    for (std::size_t n = 0; n < bodies.size(); ++n) {
        offsets.push_back(expected.size());
        expected += std::to_string(n + 1) + " 0 obj\r\n" + bodies[n] + "\r\nendobj\r\n";
    }
    const std::size_t xref = expected.size();
    expected += "xref\r\n0 7\r\n0000000000 65535 f\r\n";
    for (std::size_t offset : offsets) {
        std::string digits = std::to_string(offset);
        expected += std::string(10 - digits.size(), '0') + digits + " 00000 n\r\n";
    }
    expected += "trailer\r\n<<\r\n/Size 7\r\n/Root 1 0 R\r\n/Info 2 0 R\r\n>>\r\nstartxref\r\n" +
                std::to_string(xref) + "\r\n%%EOF\r\n";
    EXPECT_EQ(pdftest::maskDates(file), expected);
    EXPECT_EQ(pdftest::inflate(pdftest::streamData(file, 5)), "/F0 10 Tf\n");
}

TEST_F(PdfDocTest, ReadersAcceptTheFileAndFindItsTexts)
{
    doc.DefaultPageWidth = 595;
    doc.DefaultPageHeight = 841;
    doc.CompressionMethod = cmFlateDecode;
    doc.NewDoc();
    doc.GetInfo()->SetTitle("Informe de presión arterial");
    doc.GetInfo()->SetCreator("ReportEngine to PDF export filter");
    doc.AddPage();
    const char* lines[] = {
        "Paciente: José Núñez Peña",
        "¿Hipertensión? ¡Sí! Coste: 12 €",
        "Paréntesis (a) y barra \\ inversa",
        "Ángulo ÁÉÍÓÚ áéíóú ü Ü ñ Ñ",
    };
    const char* fonts[] = {"Arial", "Arial-Bold", "Arial-Italic", "Times-Roman"};
    float y = 780;
    for (int i = 0; i < 4; ++i) {
        canvas().SetFont(fonts[i], 12);
        canvas().TextOut(50, y, lines[i]);
        y -= 20;
    }
    doc.AddPage();
    canvas().SetPageWidth(842);
    canvas().SetPageHeight(595);
    canvas().SetFont("FixedWidth-Bold", 14);
    canvas().TextOut(40, 500, "Segunda página");
    const auto path = pdftest::save(doc, "readers");

    EXPECT_EQ(pdftest::run("qpdf --check " + quote(path)).status, 0) << pdftest::run("qpdf --check " + quote(path)).output;
    EXPECT_EQ(pdftest::pdftotext(path, "-raw -f 1 -l 1"),
              "Paciente: José Núñez Peña\n¿Hipertensión? ¡Sí! Coste: 12 €\nParéntesis (a) y barra \\ inversa\n"
              "Ángulo ÁÉÍÓÚ áéíóú ü Ü ñ Ñ\n\f");
    EXPECT_EQ(pdftest::pdftotext(path, "-raw -f 2 -l 2"), "Segunda página\n\f");
    const std::string info = zalb::test::runCommand("pdfinfo -f 1 -l 2 " + quote(path)).output;
    EXPECT_NE(info.find("Title:           Informe de presión arterial\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Producer:        ZALB PDF version 0.9\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator:         ReportEngine to PDF export filter\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    1 size:  595 x 841 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    2 size:  842 x 595 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("PDF version:     1.2"), std::string::npos) << info;
}

TEST_F(PdfDocTest, FontsAreNumberedAndListedPerPage)
{
    open();
    EXPECT_EQ(doc.GetFont("Arial"), doc.GetFont("Arial"));
    canvas().SetFont("Arial", 10);
    doc.AddPage();
    canvas().SetFont("Times-Bold", 9);
    TPdfDictionary* page2 = canvas().GetPage();
    TPdfDictionary* fonts2 = page2->PdfDictionaryByName("Resources")->PdfDictionaryByName("Font");
    ASSERT_EQ(fonts2->ItemCount(), 2);
    EXPECT_EQ(fonts2->Items(0).Key(), "F0");
    EXPECT_EQ(fonts2->Items(1).Key(), "F1");
    EXPECT_EQ(canvas().Contents()->Stream(), "/F0 10 Tf\n/F1 9 Tf\n");
    EXPECT_THROW(doc.GetFont("Script"), EPdfClassNotFound);
    EXPECT_THROW(doc.GetFont("arial"), EPdfClassNotFound) << "names are case-sensitive";
    TPdfByteStream file;
    doc.SaveToStream(file);
    EXPECT_EQ(file.find("/Widths"), std::string::npos);
    // Objects: catalog, info, pages, page, contents, F0, page, contents, F1.
    EXPECT_NE(file.find("9 0 obj\r\n<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/Encoding /WinAnsiEncoding\r\n"
                        "/FirstChar 32\r\n/LastChar 255\r\n/BaseFont /Times-Bold\r\n/Name /F1\r\n>>"),
              std::string::npos);
    EXPECT_NE(file.find("xref\r\n0 10\r\n"), std::string::npos);
}

TEST_F(PdfDocTest, CrossReferenceOffsetsPointAtTheirObjects)
{
    open();
    canvas().TextOut(10, 10, "x");
    doc.AddPage();
    TPdfByteStream file;
    doc.SaveToStream(file);
    const std::size_t xref = file.rfind("\nxref\r\n") + 1;
    const std::size_t startxref = file.find("startxref\r\n") + 11;
    EXPECT_EQ(std::stoul(file.substr(startxref)), xref);
    std::size_t line = file.find("\r\n", xref + 6) + 2; // after "0 N"
    line += 20;                                           // the free head
    for (int n = 1; n <= 8; ++n, line += 20) {
        ASSERT_EQ(file.substr(line + 18, 2), "\r\n") << "each entry is 20 bytes";
        const std::size_t offset = std::stoul(file.substr(line, 10));
        EXPECT_EQ(file.substr(offset, std::to_string(n).size() + 7), std::to_string(n) + " 0 obj\r") << "object " << n;
    }
    TPdfByteStream again;
    doc.SaveToStream(again);
    EXPECT_EQ(pdftest::maskDates(again), pdftest::maskDates(file)) << "saving twice writes the same file";
}

TEST_F(PdfDocTest, OutlinesShiftTheNumbering)
{
    doc.UseOutlines = true;
    open();
    TPdfOutlineRoot* root = doc.GetOutlineRoot();
    for (const char* title : {"Uno", "Dos", "Tres"}) {
        TPdfOutlineEntry* entry = root->AddChild();
        entry->Title = title;
        entry->Dest = doc.CreateDestination();
    }
    TPdfOutlineEntry* closed = root->First->AddChild();
    closed->Title = "Cerrada";
    root->First->Opened = false;
    TPdfDestination* destination = doc.CreateDestination();
    destination->SetElement(1, -5);
    EXPECT_EQ(destination->GetElement(1), -1);
    EXPECT_THROW(destination->SetZoom(11), EPdfInvalidValue);
    destination->SetZoom(1); // unchanged: nothing checked
    doc.GetRoot()->OpenAction = destination;
    TPdfByteStream file;
    doc.SaveToStream(file);
    EXPECT_NE(file.find("1 0 obj\r\n<<\r\n/Type /Catalog\r\n/Outlines 2 0 R\r\n/Pages 4 0 R\r\n"
                        "/OpenAction [5 0 R /XYZ 0 -1 1 ]\r\n>>"),
              std::string::npos)
        << file.substr(0, 200);
    EXPECT_NE(file.find("2 0 obj\r\n<<\r\n/Type /Outlines\r\n/Count 4\r\n/First 8 0 R\r\n/Last 10 0 R\r\n>>"),
              std::string::npos);
    EXPECT_NE(file.find("/Count -1\r\n/Title (Uno)"), std::string::npos) << "a closed entry negates its count";
    const auto path = pdftest::save(doc, "outlines");
    EXPECT_EQ(pdftest::run("qpdf --check " + quote(path)).status, 0) << pdftest::run("qpdf --check " + quote(path)).output;

    doc.GetRoot()->OpenAction = nullptr;
    doc.SaveToStream(file);
    EXPECT_EQ(file.find("/OpenAction"), std::string::npos);
}

TEST_F(PdfDocTest, ViewerSettingsAndAnnotations)
{
    open();
    TPdfCatalog* catalog = doc.GetRoot();
    EXPECT_EQ(catalog->GetPageLayout(), plSinglePage);
    catalog->SetPageLayout(plTwoColumnLeft);
    catalog->SetPageMode(pmUseThumbs);
    catalog->SetNonFullScreenPageMode(pmFullScreen);
    EXPECT_NE(catalog->Data()->PdfDictionaryByName("ViewerPreferences"), nullptr);
    EXPECT_EQ(catalog->Data()->PdfDictionaryByName("ViewerPreferences")->ItemCount(), 0);
    catalog->SetNonFullScreenPageMode(pmUseOutlines);
    catalog->SetViewerPreference(vpHideToolbar | vpCenterWindow);
    EXPECT_EQ(catalog->GetPageLayout(), plTwoColumnLeft);
    EXPECT_EQ(catalog->GetPageMode(), pmUseThumbs);
    EXPECT_EQ(catalog->GetNonFullScreenPageMode(), pmUseOutlines);
    EXPECT_EQ(catalog->GetViewerPreference(), vpHideToolbar | vpCenterWindow);
    TPdfDictionary* link = doc.CreateAnnotation(asLink, pdf::PdfRect(10, 20, 110.5f, 40));
    link->AddItem("Border", new TPdfArray(nullptr, {0, 0, 0}));
    TPdfByteStream file;
    doc.SaveToStream(file);
    EXPECT_NE(file.find("/Type /Annot\r\n/Subtype /Link\r\n/Rect [10 20 110.5 40 ]"), std::string::npos);
    EXPECT_NE(file.find("/Annots [7 0 R ]"), std::string::npos);
    const auto path = pdftest::save(doc, "viewer");
    EXPECT_EQ(pdftest::run("qpdf --check " + quote(path)).status, 0);
}

TEST_F(PdfDocTest, StateErrorsNameTheOperation)
{
    EXPECT_THROW(doc.GetCanvas(), EPdfInvalidOperation);
    EXPECT_THROW(doc.GetFont("Arial"), EPdfInvalidOperation);
    TPdfByteStream file;
    try {
        doc.SaveToStream(file);
        FAIL() << "saved without a document";
    } catch (const EPdfInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "SaveToStream --there is no document to save.");
    }
    doc.NewDoc();
    try {
        doc.SaveToStream(file);
        FAIL() << "saved without a page";
    } catch (const EPdfInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "GetPage --the Page is nil");
    }
    doc.AddPage();
    EXPECT_THROW(canvas().DrawXObject(0, 0, 1, 1, "nothing"), EPdfInvalidValue);
    doc.FreeDoc();
    doc.NewDoc(); // a document object opened twice starts clean
    doc.AddPage();
    EXPECT_EQ(canvas().Contents()->Stream(), "/F0 10 Tf\n");
}

TEST_F(PdfDocTest, AFailedFileWriteLeavesTheOldFile)
{
    open();
    const auto folder = zalb::test::freshFolder("atomic");
    const auto path = folder / "report.pdf";
    {
        std::ofstream old(path, std::ios::binary);
        old << "old report";
    }
    doc.SaveToFile(path);
    EXPECT_EQ(pdftest::readBytes(path).substr(0, 8), "%PDF-1.2");
    EXPECT_THROW(doc.SaveToFile(folder / "missing" / "x.pdf"), zalb::Failure);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

struct OpRow {
    const char* name;
    std::function<void(TPdfCanvas&)> draw;
    const char* expected;
};

TEST_F(PdfDocTest, CanvasOperatorsWriteOneLineEach)
{
    open();
    const OpRow rows[] = {
        {"q", [](TPdfCanvas& c) { c.GSave(); }, "q\n"},
        {"Q", [](TPdfCanvas& c) { c.GRestore(); }, "Q\n"},
        {"cm", [](TPdfCanvas& c) { c.Concat(0, 1, -1, 0, 72.5f, 700); }, "0 1 -1 0 72.5 700 cm\n"},
        {"m", [](TPdfCanvas& c) { c.MoveTo(10.006f, 20); }, "10.01 20 m\n"},
        {"m0", [](TPdfCanvas& c) { c.MoveTo(-0.004f, 0); }, "0 0 m\n"},
        {"l", [](TPdfCanvas& c) { c.LineTo(595.2756f, -1.236f); }, "595.28 -1.24 l\n"},
        {"re", [](TPdfCanvas& c) { c.Rectangle(1, 2, 3, 4); }, "1 2 3 4 re\n"},
        {"dash", [](TPdfCanvas& c) { c.SetDash({16, 8}, 0); }, "[16 8 ] 0 d\n"},
        {"solid", [](TPdfCanvas& c) { c.SetDash({0}, 0); }, "[] 0 d\n"},
        {"empty", [](TPdfCanvas& c) { c.SetDash({}, 2); }, "[] 2 d\n"},
        {"w", [](TPdfCanvas& c) { c.SetLineWidth(0.7874f); }, "0.79 w\n"},
        {"rg", [](TPdfCanvas& c) { c.SetRGBFillColor(0x00FFFFFF); }, "1 1 1 rg\n"},
        {"red", [](TPdfCanvas& c) { c.SetRGBStrokeColor(0x000000FF); }, "1 0 0 RG\n"},
        {"grey", [](TPdfCanvas& c) { c.SetRGBFillColor(0x00808080); }, "0.5 0.5 0.5 rg\n"},
        {"system", [](TPdfCanvas& c) { c.SetRGBFillColor(static_cast<TPdfColor>(0x80000005)); }, "0 0 0 rg\n"},
        {"Do", [](TPdfCanvas& c) { c.ExecuteXObject("imageXObject1"); }, "/imageXObject1 Do\n"},
        {"Tj", [](TPdfCanvas& c) { c.ShowText("a(b)\\ ñ"); }, "(a\\(b\\)\\\\ \xF1) Tj\n"},
        {"'", [](TPdfCanvas& c) { c.ShowTextNextLine("x"); }, "(x) '\n"},
        {"Td", [](TPdfCanvas& c) { c.MoveTextPoint(50, 767.5f); }, "50 767.5 Td\n"},
        {"T*", [](TPdfCanvas& c) { c.MoveToNextLine(); }, "T*\n"},
        {"TL", [](TPdfCanvas& c) { c.SetLeading(12); }, "12 TL\n"},
        {"TL same", [](TPdfCanvas& c) { c.SetLeading(12); }, ""},
        {"Tc", [](TPdfCanvas& c) { c.SetCharSpace(0.5f); }, "0.5 Tc\n"},
        {"Tz", [](TPdfCanvas& c) { c.SetHorizontalScaling(100); }, ""},
        {"Tr", [](TPdfCanvas& c) { c.SetTextRenderingMode(trInvisible); }, "3 Tr\n"},
        {"J", [](TPdfCanvas& c) { c.SetLineCap(lcRound_End); }, "1 J\n"},
        {"paths", [](TPdfCanvas& c) { c.Closepath(); c.NewPath(); c.Stroke(); c.Fill(); c.Eofill(); c.Clip(); },
         "h\nn\nS\nf\nf*\nW\n"},
        {"Tf same", [](TPdfCanvas& c) { c.SetFont("Arial", 10); }, ""},
        {"Tf size", [](TPdfCanvas& c) { c.SetFont("Arial", 12); }, "/F0 12 Tf\n"},
        {"text out", [](TPdfCanvas& c) { c.TextOut(1, 2, "z"); }, "BT\n1 2 Td\n(z) Tj\nET\n"},
    };
    for (const auto& row : rows) {
        const std::size_t at = mark();
        row.draw(canvas());
        EXPECT_EQ(since(at), row.expected) << "operation " << row.name;
    }
    EXPECT_THROW(canvas().SetWordSpace(-1), EPdfInvalidValue);
    EXPECT_THROW(canvas().SetCharSpace(301), EPdfInvalidValue);
    EXPECT_THROW(canvas().SetHorizontalScaling(5), EPdfInvalidValue);
    EXPECT_EQ(canvas().Attribute().HorizontalScaling(), 100) << "a refused value keeps the old one";
}

TEST_F(PdfDocTest, TextMeasurementFollowsTheWidthTables)
{
    open();
    canvas().SetFont("Arial", 10);
    EXPECT_FLOAT_EQ(canvas().TextWidth("abc "), (556 + 556 + 500 + 278) / 100.0f);
    EXPECT_FLOAT_EQ(canvas().TextWidth("ñ"), 5.56f) << "measured by its WinAnsi byte";
    EXPECT_FLOAT_EQ(canvas().TextWidth(""), 0);
    canvas().SetCharSpace(1);
    canvas().SetWordSpace(2);
    EXPECT_FLOAT_EQ(canvas().TextWidth("a"), 5.56f) << "the last character space is removed";
    EXPECT_FLOAT_EQ(canvas().TextWidth("a a "), 5.56f + 1 + 2.78f + 1 + 2 + 5.56f + 1 + 2.78f)
        << "the last space gets no word space";
    canvas().SetCharSpace(0);
    canvas().SetWordSpace(0);
    EXPECT_EQ(canvas().MeasureText("aaaa", 16.7f), 3);
    EXPECT_EQ(canvas().MeasureText("aaaa", 16.6f), 2);
    EXPECT_EQ(canvas().MeasureText("aaaa", 100), 4);
    EXPECT_EQ(canvas().MeasureText("aaaa", -1), 0);
}

TEST_F(PdfDocTest, TextBoxesAlignWrapAndStop)
{
    open();
    canvas().SetFont("Arial", 10);
    // "aaaaa " + ... at 10 points: five a measure 27.8, centred in 100 points the offset is 36.
    std::size_t at = mark();
    canvas().TextRect(pdf::PdfRect(100, 500, 200, 480), "aaaaa", paCenter, false);
    EXPECT_EQ(since(at), "BT\n136 491.5 Td\n(aaaaa) Tj\nET\n");
    at = mark();
    canvas().TextRect(pdf::PdfRect(100, 500, 200, 480), "aaaaa", paRightJustify, true);
    EXPECT_EQ(since(at), "q\n100 500 m\n100 480 l\n200 480 l\n200 500 l\nh\nW\nn\nBT\n172 491.5 Td\n(aaaaa) Tj\nET\nQ\n");

    canvas().SetLeading(12);
    at = mark();
    canvas().MultilineTextRect(pdf::PdfRect(0, 100, 40, 0), "aaa bbb ccc\r\nddd", true);
    EXPECT_EQ(since(at), "BT\n0 91.5 Td\n(aaa bbb ) Tj\nT*\n(ccc) Tj\nT*\n(ddd) Tj\nET\n");
    at = mark();
    canvas().MultilineTextRect(pdf::PdfRect(0, 100, 40, 80), "aaa bbb ccc ddd", true);
    EXPECT_EQ(since(at), "BT\n0 91.5 Td\n(aaa bbb ) Tj\nT*\nET\n") << "text below the box is dropped";
    at = mark();
    canvas().MultilineTextRect(pdf::PdfRect(0, 100, 40, 0), "", true);
    EXPECT_EQ(since(at), "BT\n0 91.5 Td\nET\n") << "an empty line is not shown";

    int index = 1;
    EXPECT_EQ(TPdfCanvas::GetNextWord("ab cd", index), "ab ");
    EXPECT_EQ(index, 4);
    EXPECT_EQ(TPdfCanvas::GetNextWord("ab cd", index), "cd");
    EXPECT_EQ(TPdfCanvas::GetNextWord("ab cd", index), "");
    EXPECT_EQ(index, 6);
}

TEST_F(PdfDocTest, VirtualModeMeasuresButWritesNothing)
{
    doc.SetVirtualMode();
    const std::size_t at = mark();
    canvas().TextOut(1, 1, "nada");
    canvas().SetFont("Arial-Bold", 20);
    EXPECT_EQ(since(at), "");
    EXPECT_FLOAT_EQ(canvas().TextWidth("a"), 11.12f);
}

TEST_F(PdfDocTest, AFourPageDocumentIsIdenticalUnderACommaLocale)
{
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    const auto build = [] {
        TPdfDoc d;
        d.CompressionMethod = cmFlateDecode;
        d.NewDoc();
        d.GetInfo()->SetTitle("Informe 1,5");
        for (int page = 0; page < 4; ++page) {
            d.AddPage();
            TPdfCanvas& c = *d.GetCanvas();
            c.SetLineWidth(0.7874f);
            c.SetDash({16, 8}, 0);
            c.MoveTo(10.25f, 800.125f);
            c.LineTo(585.5f, 20.75f);
            c.Stroke();
            c.SetFont("Times-Italic", 11.5f);
            c.TextOut(72.36f, 700.99f, "Presión media 120,5 mmHg");
            c.SetFont("Arial-Bold", 9.25f);
            c.SetLeading(10.5f);
            c.MultilineTextRect(pdf::PdfRect(40.5f, 600.25f, 200.75f, 500), "Texto de varias líneas en un cuadro", true);
            c.Ellipse(100, 100, 50.5f, 20.25f);
            c.Fill();
            TRTF2PDF("{\\rtf1\\ansi\\fs21 Conclusi\\'f3n \\b final\\b0  y \\i otra\\i0  l\\'ednea\\par}", &d, 60.5,
                     400.25, 80.5, 100)
                .Execute();
        }
        TPdfByteStream out;
        d.SaveToStream(out);
        return pdftest::maskDates(out);
    };
    const std::string plain = build();
    const std::string name = zalb::test::commaDecimalLocale();
    if (!name.empty()) {
        std::string comma;
        {
            zalb::test::ScopedCLocale scoped(name);
            ASSERT_TRUE(scoped.active());
            char probe[16];
            std::snprintf(probe, sizeof probe, "%.1f", 1.5);
            EXPECT_STREQ(probe, "1,5") << "the C library now writes a comma";
            comma = build();
        }
        EXPECT_EQ(plain, comma) << "under " << name;
    } else {
        // The Debian package "locales" brings the sources localedef needs.
        std::fprintf(stderr, "note: no comma-decimal C locale could be compiled; numpunct check only\n");
    }
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    const std::string comma = build();
    std::locale::global(previous);
    EXPECT_EQ(plain, comma) << "under a comma numpunct";
    const std::string content = pdftest::inflate(pdftest::streamData(plain, 5));
    EXPECT_NE(content.find("/F1 11.5 Tf\n"), std::string::npos);
    EXPECT_NE(content.find("/F2 9.25 Tf\n10.5 TL\n"), std::string::npos) << content;
}

// Images are found by name without a scan: a report with thousands of pictures
// adds and draws each in constant time.
TEST_F(PdfDocTest, ThousandsOfImagesAreFoundByName)
{
    open();
    const int count = 4000;
    for (int i = 1; i <= count; ++i) {
        TPdfImage* image = new TPdfImage();
        image->Attributes().AddNameItem("Type", "XObject");
        image->Attributes().AddNameItem("Subtype", "Image");
        doc.AddXObject("imageXObject" + std::to_string(i), image);
        if (i % 100 == 0)
            doc.AddPage();
        canvas().DrawXObject(0, 0, 1, 1, "imageXObject" + std::to_string(i));
    }
    EXPECT_NE(doc.GetXObject("imageXObject1"), nullptr);
    EXPECT_NE(doc.GetXObject("imageXObject4000"), doc.GetXObject("imageXObject3999"));
    EXPECT_EQ(doc.GetXObject("imageXObject4001"), nullptr);
    EXPECT_THROW(doc.AddXObject("imageXObject17", new TPdfImage()), zalb::Failure) << "names stay unique";
    doc.NewDoc();
    EXPECT_EQ(doc.GetXObject("imageXObject1"), nullptr) << "a new document starts without images";
}

TEST_F(PdfDocTest, ACharacterOutsideWinAnsiIsOneQuestionMark)
{
    open();
    canvas().SetFont("Arial", 10);
    const std::size_t at = mark();
    canvas().ShowText("x\xF0\x9F\x98\x80y\xE4\xB8\x96\xE2\x82\xAC");
    EXPECT_EQ(since(at), "(x?y?\x80) Tj\n") << "an emoji, a CJK character and the euro sign";
}

TEST_F(PdfDocTest, StreamLengthsAreSixtyFourBit)
{
    TPdfNumber length(0);
    length.SetValue(std::int64_t{5} << 30);
    TPdfByteStream out;
    length.WriteToStream(out);
    EXPECT_EQ(out, "5368709120");
}

} // namespace
