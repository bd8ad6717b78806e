#include "platform/RichText.h"
#include "tests/support/QtAppEnvironment.h"

#include <QColor>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Fonts need one application object for the whole run.
const auto* const environment =
    testing::AddGlobalTestEnvironment(new zalb::test::QtAppEnvironment<QGuiApplication>("richtext-test"));

using zalb::richtext::loadRtf;
using zalb::richtext::saveRtf;

// The characters and effective formats of a document, one line per block and
// one bracketed run per fragment.
std::string describe(const QTextDocument& doc)
{
    auto size = [&](const QTextCharFormat& f) {
        return f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : doc.defaultFont().pointSizeF();
    };
    auto family = [&](const QTextCharFormat& f) {
        const QStringList families = f.fontFamilies().toStringList();
        return families.isEmpty() ? doc.defaultFont().family() : families.first();
    };
    auto format = [&](const QTextCharFormat& f) {
        QString colour = f.foreground().style() == Qt::NoBrush ? QString("auto") : f.foreground().color().name();
        return QString("%1 %2%3%4%5%6 %7").arg(family(f)).arg(size(f)).arg(f.fontWeight() >= QFont::DemiBold ? "b" : "")
            .arg(f.fontItalic() ? "i" : "").arg(f.fontUnderline() ? "u" : "").arg(f.fontStrikeOut() ? "s" : "").arg(colour);
    };
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        out += QString("P align=%1 li=%2 ri=%3 fi=%4:").arg(int(bf.alignment() & Qt::AlignHorizontal_Mask) | 1)
                   .arg(bf.leftMargin()).arg(bf.rightMargin()).arg(bf.textIndent());
        if (b.text().isEmpty())
            out += " <" + format(b.charFormat()) + ">";
        for (auto it = b.begin(); !it.atEnd(); ++it)
            out += " [" + format(it.fragment().charFormat()) + "|" + it.fragment().text() + "]";
        out += "\n";
    }
    return out.toStdString();
}

QTextCharFormat fmt(std::function<void(QTextCharFormat&)> set)
{
    QTextCharFormat f;
    set(f);
    return f;
}

struct Document {
    const char* name;
    std::function<void(QTextCursor&)> build;
};

const Document documents[] = {
    {"each format",
     [](QTextCursor& c) {
         c.insertText("plain ");
         c.insertText("bold ", fmt([](auto& f) { f.setFontWeight(QFont::Bold); }));
         c.insertText("italic ", fmt([](auto& f) { f.setFontItalic(true); }));
         c.insertText("underline ", fmt([](auto& f) { f.setFontUnderline(true); }));
         c.insertText("strike ", fmt([](auto& f) { f.setFontStrikeOut(true); }));
         c.insertText("serif 14 ", fmt([](auto& f) { f.setFontFamilies({"Serif"}); f.setFontPointSize(14); }));
         c.insertText("red ", fmt([](auto& f) { f.setForeground(QColor(255, 0, 0)); }));
         c.insertText("all", fmt([](auto& f) {
             f.setFontWeight(QFont::Bold);
             f.setFontItalic(true);
             f.setFontUnderline(true);
             f.setFontPointSize(7.5);
             f.setForeground(QColor(0, 0, 128));
         }));
         c.insertText(" back", QTextCharFormat());
     }},
    {"a centred paragraph",
     [](QTextCursor& c) {
         QTextBlockFormat centred;
         centred.setAlignment(Qt::AlignHCenter);
         c.setBlockFormat(centred);
         c.insertText("Conclusión");
         QTextBlockFormat indented;
         indented.setAlignment(Qt::AlignJustify);
         indented.setLeftMargin(48);
         indented.setRightMargin(24);
         indented.setTextIndent(-12);
         c.insertBlock(indented);
         c.insertText("justified and indented");
         QTextBlockFormat right;
         right.setAlignment(Qt::AlignRight);
         c.insertBlock(right);
         c.insertText("right");
     }},
    {"tabs", [](QTextCursor& c) { c.insertText("PS\t120\tPD\t80"); }},
    {"accents and WinAnsi signs", [](QTextCursor& c) { c.insertText("Hipertensión – ¶ «sueño» 5 € ¿?"); }},
    {"a CJK character and one beyond 16 bits", [](QTextCursor& c) { c.insertText("血 压 \U0001D11E end"); }},
    {"braces and backslashes", [](QTextCursor& c) { c.insertText("{a} \\b \\par }{ -x"); }},
    {"empty", [](QTextCursor&) {}},
    {"trailing empty paragraph",
     [](QTextCursor& c) {
         c.insertText("first");
         c.insertBlock();
         c.insertBlock(QTextBlockFormat(), fmt([](auto& f) { f.setFontPointSize(16); }));
     }},
    {"font names beyond Windows-1252 and with accents",
     [](QTextCursor& c) {
         c.insertText("hei ", fmt([](auto& f) { f.setFontFamilies({"Noto Sans CJK 黑体"}); }));
         c.insertText("sans", fmt([](auto& f) { f.setFontFamilies({"Dejavú {Sans}"}); }));
     }},
    {"leading and doubled blanks", [](QTextCursor& c) { c.insertText("  two  blanks "); }},
};

bool plainAscii(const std::string& rtf)
{
    for (unsigned char c : rtf)
        if (!(c == '\n' || (c >= 32 && c < 127)))
            return false;
    return true;
}

TEST(RichText, DocumentsRoundTripByteForByte)
{
    for (const Document& row : documents) {
        QTextDocument original;
        original.setDefaultFont(QFont("Sans Serif", 10));
        QTextCursor cursor(&original);
        row.build(cursor);
        const std::string rtf = saveRtf(original);
        EXPECT_TRUE(zalb::richtext::isRtf(rtf)) << row.name;
        EXPECT_TRUE(plainAscii(rtf)) << row.name << "\n" << rtf;
        EXPECT_TRUE(rtf.ends_with("}")) << row.name;
        EXPECT_EQ(rtf.find("\\line"), std::string::npos) << row.name;

        QTextDocument loaded;
        loaded.setDefaultFont(QFont("Monospace", 20)); // the reader names every format itself
        loadRtf(loaded, rtf);
        EXPECT_EQ(describe(loaded), describe(original)) << row.name << "\n" << rtf;
        EXPECT_EQ(loaded.toPlainText(), original.toPlainText()) << row.name;
        EXPECT_EQ(saveRtf(loaded), rtf) << row.name;
        EXPECT_FALSE(loaded.isUndoAvailable()) << row.name;
    }
}

TEST(RichText, ExactFormOfASmallDocument)
{
    QTextDocument doc;
    doc.setDefaultFont(QFont("Sans Serif", 10));
    QTextCursor c(&doc);
    c.insertText("Normal ");
    c.insertText("Café", fmt([](auto& f) { f.setFontWeight(QFont::Bold); f.setForeground(QColor(255, 0, 0)); }));
    c.insertText(" end\tx", QTextCharFormat());
    EXPECT_EQ(saveRtf(doc), "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Sans Serif;}}\n"
                            "{\\colortbl ;\\red255\\green0\\blue0;}\n"
                            "\\uc1\n"
                            "\\pard\\plain\\f0\\fs20 Normal \\b\\cf1 Caf\\'e9\\b0\\cf0  end\\tab x\\par\n"
                            "}");
}

TEST(RichText, ALineBreakIsWrittenAsAParagraph)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.insertText(QString("uno") + QChar::LineSeparator + "dos");
    const std::string rtf = saveRtf(doc);
    EXPECT_EQ(rtf.find("\\line"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("uno\\par\n\\pard\\qc"), std::string::npos) << rtf;
    QTextDocument loaded;
    loadRtf(loaded, rtf);
    EXPECT_EQ(loaded.blockCount(), 2);
    EXPECT_EQ(loaded.toPlainText(), "uno\ndos");
    EXPECT_EQ(saveRtf(loaded), rtf);
}

// As a rich-edit control writes them: generator, view kind, language, CR LF.
TEST(RichText, RichEditDocumentsReadAsMeant)
{
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\qc\\lang3082\\b\\f0\\fs20 Conclusi\\'f3n\\b0\\par\r\n"
        "\\pard\\li720\\fi-360\\cf1\\i\\f1\\fs24 Hipertensi\\'f3n sist\\'f3lica\\cf0\\i0\\line nocturna\\par\r\n"
        "\\pard\\ul Coste\\ulnone\\~\\u8364?\\tab{\\strike no}\\par\r\n"
        "}\r\n";
    QTextDocument doc;
    doc.setDefaultFont(QFont("Sans Serif", 10));
    loadRtf(doc, rtf);
    EXPECT_EQ(describe(doc),
              "P align=5 li=0 ri=0 fi=0: [Arial 10b auto|Conclusión]\n"
              "P align=1 li=48 ri=0 fi=-24: [Times New Roman 12i #ff0000|Hipertensión sistólica] "
              "[Times New Roman 12 auto|\u2028nocturna]\n"
              "P align=1 li=0 ri=0 fi=0: [Times New Roman 12u auto|Coste] [Times New Roman 12 auto|\u00a0€\t] "
              "[Times New Roman 12s auto|no]\n");
}

TEST(RichText, RawRunsDestinationsAndScopes)
{
    const struct {
        const char* rtf;
        const char* text;
    } rows[] = {
        {"{\\rtf1\\ansi caf\xc3\xa9 \xe8\xa1\x80}", "café 血"},  // the study's UTF-8
        {"{\\rtf1\\ansi caf\xe9 \x80}", "café €"},               // not UTF-8: Windows-1252
        {"{\\rtf1\\ansi a{\\*\\unknown hidden}b{\\info{\\title t}}c{\\pict 0123}d}", "abcd"},
        {"{\\rtf1\\ansi{\\stylesheet{\\s0 Normal;}}x\\par\\par y}", "x\n\ny"},
        {"{\\rtf1\\ansi\\uc2 a\\u8364\\'80\\'80b\\uc0\\u241 c}", "a€bñc"},
        {"{\\rtf1\\ansi \\u-10188?\\u-8930?}", "\U0001D11E"},
        {"{\\rtf1 sin nada\\par}", "sin nada"},                 // no \ansi: the first word is text
        {"{\\rtf1\\ansi\\deff0 uno}", "uno"},
        {"Plain text, not RTF\nsecond line", "Plain text, not RTF\nsecond line"},
        {"", ""},
    };
    for (const auto& row : rows) {
        QTextDocument doc;
        loadRtf(doc, row.rtf);
        EXPECT_EQ(doc.toPlainText().toStdString(), row.text) << "document " << row.rtf;
    }
    QTextDocument doc;
    loadRtf(doc, "{\\rtf1\\ansi a{\\b b}c\\b d\\plain e}");
    EXPECT_EQ(describe(doc).substr(describe(doc).find(':')),
              ": [" + doc.defaultFont().family().toStdString() + " 12 auto|a] [" + doc.defaultFont().family().toStdString()
                  + " 12b auto|b] [" + doc.defaultFont().family().toStdString() + " 12 auto|c] ["
                  + doc.defaultFont().family().toStdString() + " 12b auto|d] [" + doc.defaultFont().family().toStdString()
                  + " 12 auto|e]\n");
}

TEST(RichText, HostileInputLoadsCleanly)
{
    std::string nested = "{\\rtf1\\ansi ";
    nested += std::string(10000, '{') + "deep" + std::string(10000, '}') + "after}";
    const struct {
        std::string rtf;
        const char* text;
    } rows[] = {
        {nested, "deepafter"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}abc{\\b def\\'", "abcdef"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Ar", ""},
        {"{\\rtf1\\ansi{\\colortbl;\\red300\\green-5\\blue99999;}\\cf1 x\\cf77 y\\f99 z\\fs99999 big\\fs0 tiny}", "xyzbigtiny"},
        {"{\\rtf1\\ansi \\u-1?a\\u-558?\\u-10179?b\\u-8960?c}", "\uFFFDa\uFFFD\uFFFDb\uFFFDc"},
        {"{\\rtf1\\ansi \\u10?\\u8233?x\\u-4?}", "\uFFFDx\uFFFD"},
        {"{\\rtf1\\ansi x\\'", "x"},
        {"{\\rtf1\\ansi x\\'4", "x"},
        {"{\\rtf1", ""},
        {"{\\rtf1\\ansi }}}}}} more", ""},
        // Plain text keeps what RTF text keeps, so its RTF reads back the same.
        {"plain\x01 text\xc2\x82 with\r\n controls\x7f\xe2\x80\xa9.", "plain text with\n controls\uFFFD."},
    };
    for (const auto& row : rows) {
        QTextDocument doc;
        loadRtf(doc, row.rtf);
        EXPECT_EQ(doc.toPlainText().toStdString(), row.text) << "document " << row.rtf.substr(0, 80);
        QTextDocument again;
        loadRtf(again, saveRtf(doc));
        EXPECT_EQ(again.toPlainText(), doc.toPlainText()) << "document " << row.rtf.substr(0, 80);
        EXPECT_EQ(saveRtf(again), saveRtf(doc)) << "document " << row.rtf.substr(0, 80);
    }
    QTextDocument doc;
    loadRtf(doc, "{\\rtf1\\ansi\\fs99999 big\\fs0 tiny\\f99 x}");
    QTextCursor c(doc.begin());
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().fontPointSize(), 150);
    c.setPosition(5);
    EXPECT_EQ(c.charFormat().fontPointSize(), 0.5);
}

} // namespace
