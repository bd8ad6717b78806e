// What the rich-text model writes is what the PDF writer reads.
#include "pdf/PdfDoc.h"
#include "pdf/Rtf2pdf.h"
#include "platform/RichText.h"
#include "tests/pdf/PdfTestUtil.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class GuiEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "richtext-pdf-test";
        static char* argv[] = {name, nullptr};
        app_ = new QGuiApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QGuiApplication* app_ = nullptr;
};
const auto* const environment = testing::AddGlobalTestEnvironment(new GuiEnvironment);

TEST(RichTextPdf, SavedParagraphsPrintInOrderWithAccentsAndBold)
{
    QTextDocument document;
    document.setDefaultFont(QFont("Sans Serif", 10));
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText("Presión arterial ");
    cursor.insertText("elevada", bold);
    cursor.insertText(" durante el sueño.", QTextCharFormat());
    cursor.insertBlock();
    cursor.insertText("Patrón no descendente; repetir en tres meses.");
    const std::string rtf = zalb::richtext::saveRtf(document);

    pdfStartup();
    TPdfDoc doc;
    doc.CompressionMethod = cmNone;
    doc.NewDoc();
    doc.AddPage();
    TRTF2PDF(rtf, &doc, 60, 700, 400, 200).Execute();
    const std::string content = doc.GetCanvas()->Contents()->Stream();
    const auto path = pdftest::save(doc, "richtext");

    const auto check = pdftest::run("qpdf --check " + pdftest::quote(path));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(pdftest::pdftotext(path, "-raw"),
              "Presión arterial elevada durante el sueño.\nPatrón no descendente; repetir en tres meses.\n\f")
        << rtf;
    // The bold word is shown in the bold face, the rest in the regular one.
    const std::size_t word = content.find("(elevada) Tj");
    ASSERT_NE(word, std::string::npos) << content;
    EXPECT_EQ(content.substr(content.rfind(" Tf", word) - 6, 6), "/F1 10") << content;
    EXPECT_NE(pdftest::readBytes(path).find("/BaseFont /Helvetica-Bold"), std::string::npos);
    const std::size_t plain = content.find("(Presi");
    ASSERT_NE(plain, std::string::npos) << content;
    EXPECT_EQ(content.substr(content.rfind(" Tf", plain) - 6, 6), "/F0 10") << content;
}

} // namespace
