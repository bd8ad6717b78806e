// What the rich-text model writes is what the PDF writer reads.
#include "pdf/PdfDoc.h"
#include "pdf/Rtf2pdf.h"
#include "platform/RichText.h"
#include "tests/pdf/PdfTestUtil.h"
#include "tests/support/QtAppEnvironment.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const auto* const environment =
    testing::AddGlobalTestEnvironment(new zalb::test::QtAppEnvironment<QGuiApplication>("richtext-pdf-test"));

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

namespace {

// A bulleted paragraph keeps its bullet in the PDF, and reads back as a list.
TEST(RichTextPdf, BulletedParagraphsShowTheirBullet)
{
    QTextDocument document;
    document.setDefaultFont(QFont("Sans Serif", 10));
    QTextCursor cursor(&document);
    cursor.insertText("Recomendaciones:");
    cursor.insertBlock();
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertText("Dieta hiposódica");
    cursor.insertBlock();
    cursor.insertText("Control en tres meses");
    const std::string rtf = zalb::richtext::saveRtf(document);
    EXPECT_NE(rtf.find("\\pnlvlblt"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\'b7\\tab Dieta"), std::string::npos) << rtf;

    QTextDocument back;
    zalb::richtext::loadRtf(back, rtf);
    EXPECT_EQ(back.toPlainText().toStdString(), "Recomendaciones:\nDieta hiposódica\nControl en tres meses");
    ASSERT_EQ(back.blockCount(), 3);
    EXPECT_EQ(back.begin().textList(), nullptr);
    QTextList* list = back.begin().next().textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(list->count(), 2) << "consecutive bullets form one list";
    EXPECT_EQ(zalb::richtext::saveRtf(back), rtf) << "written again byte for byte";

    pdfStartup();
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    TRTF2PDF(rtf, &doc, 60, 700, 400, 200).Execute();
    const auto path = pdftest::save(doc, "richtext-bullets");
    EXPECT_EQ(pdftest::run("qpdf --check " + pdftest::quote(path)).status, 0);
    const std::string text = pdftest::pdftotext(path, "-raw");
    EXPECT_NE(text.find("· Dieta hiposódica"), std::string::npos) << text;
    EXPECT_NE(text.find("· Control en tres meses"), std::string::npos) << text;
}

} // namespace
