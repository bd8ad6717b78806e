#include "pdf/Rtf2pdf.h"

#include "pdf/PdfDoc.h"
#include "tests/pdf/PdfTestUtil.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using pdftest::quote;

class Rtf2pdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pdfStartup();
        doc.CompressionMethod = cmFlateDecode;
        doc.NewDoc();
        doc.AddPage();
    }
    // The content written by one rich text, from its first operator.
    std::string write(const std::string& rtf, double x = 50, double y = 800, double w = 70, double h = 100)
    {
        const std::size_t at = doc.GetCanvas()->Contents()->Stream().size();
        TRTF2PDF(rtf, &doc, x, y, w, h).Execute();
        return doc.GetCanvas()->Contents()->Stream().substr(at);
    }
    // Only the lines that show text or move to the next line.
    static std::string shown(const std::string& content)
    {
        std::istringstream in(content);
        std::string line, out;
        while (std::getline(in, line))
            if (line == "T*" || line.ends_with(" Tj"))
                out += line + "\n";
        return out;
    }
    static bool hasLine(const std::string& content, const std::string& line)
    {
        return ("\n" + content).find("\n" + line + "\n") != std::string::npos;
    }
    TPdfDoc doc;
};

TEST_F(Rtf2pdfTest, ParagraphsBreakAtTheLastFittingSpace)
{
    const std::string content = write("{\\rtf1\\ansi aaaa bbbb cccc\\par}");
    EXPECT_EQ(content.substr(0, content.find("BT\n") + 3), "/F0 12 Tf\n0 0 0 rg\n12 TL\nBT\n");
    EXPECT_TRUE(hasLine(content, "50 788 Td")) << "first baseline one font size below the top";
    EXPECT_EQ(shown(content), "(aaaa bbbb ) Tj\nT*\n(cccc) Tj\nT*\n");
    EXPECT_TRUE(content.ends_with("ET\n"));
}

// Every measurement and every shown part selects its segment's font (and so
// writes the black fill again); a line that breaks at the end of a segment
// starts with that segment's empty rest.
TEST_F(Rtf2pdfTest, ContentStreamOfStyledRunsIsByteExact)
{
    write("{\\rtf1\\ansi aaaa \\b bbbb \\b0 cccc\\par}");
    const auto path = pdftest::save(doc, "styled");
    const std::string file = pdftest::readBytes(path);
    // Widths at 12 points: "aaaa " 30.024, bold "bbbb " 32.664 (62.688), "cccc" 24 (86.688 > 70).
    const std::string expected = "/F0 10 Tf\n"
                                 "/F0 12 Tf\n0 0 0 rg\n12 TL\nBT\n50 788 Td\n"
                                 "0 0 0 rg\n"
                                 "/F1 12 Tf\n0 0 0 rg\n"
                                 "/F0 12 Tf\n0 0 0 rg\n"
                                 "0 0 0 rg\n(aaaa ) Tj\n"
                                 "/F1 12 Tf\n0 0 0 rg\n(bbbb ) Tj\n"
                                 "T*\n"
                                 "0 0 0 rg\n"
                                 "/F0 12 Tf\n0 0 0 rg\n"
                                 "/F1 12 Tf\n0 0 0 rg\n() Tj\n"
                                 "/F0 12 Tf\n0 0 0 rg\n(cccc) Tj\n"
                                 "T*\n"
                                 "ET\n";
    EXPECT_EQ(pdftest::inflate(pdftest::streamData(file, 5)), expected);
    EXPECT_EQ(pdftest::run("qpdf --check " + quote(path)).status, 0);
    EXPECT_EQ(pdftest::pdftotext(path, "-raw"), "aaaa bbbb\ncccc\n\f");
}

TEST_F(Rtf2pdfTest, ControlWordsChangeFontAndSize)
{
    const struct {
        const char* rtf;
        const char* font;
        const char* line;
    } rows[] = {
        {"{\\rtf1\\ansi\\fs21 x\\par}", "/F0 10 Tf", "10 TL"},
        {"{\\rtf1\\ansi\\b x\\par}", "/F1 12 Tf", "(x) Tj"},
        {"{\\rtf1\\ansi\\b1\\i x\\par}", "/F2 12 Tf", "(x) Tj"},
        {"{\\rtf1\\ansi\\b\\b0\\i x\\par}", "/F3 12 Tf", "(x) Tj"},
        {"{\\rtf1\\ansi\\fs99999 x\\par}", "/F0 150 Tf", "150 TL"},
        {"{\\rtf1\\ansi\\fs-4 x\\par}", "/F0 0 Tf", "0 TL"},
    };
    // F1 Arial-Bold, F2 Arial-BoldItalic, F3 Arial-Italic, in order of first use.
    for (const auto& row : rows) {
        const std::string content = write(row.rtf);
        EXPECT_TRUE(hasLine(content, row.font)) << row.rtf << "\n" << content;
        EXPECT_TRUE(hasLine(content, row.line)) << row.rtf << "\n" << content;
    }
}

TEST_F(Rtf2pdfTest, GroupsTablesAndEscapes)
{
    const std::pair<const char*, const char*> rows[] = {
        // A bold set inside a group stays after it; text pending at the group's end is kept.
        {"{\\rtf1\\ansi a{\\b b}c\\par}", "(a) Tj\n(b) Tj\n(c) Tj\nT*\n"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}x\\par}", "(x) Tj\nT*\n"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Caf\\'e9\\tab;}}y\\par}", "(y) Tj\nT*\n"},
        {"{\\rtf1\\ansi{\\*\\generator Riched20 10.0;}{\\stylesheet{Normal;}}z\\par}", "(z) Tj\nT*\n"},
        {"{\\rtf1\\ansi \\par}", "T*\n"},
        {"{\\rtf1\\ansi a\\tab b\\par}", "(a) Tj\n(        ) Tj\n(b) Tj\nT*\n"},
        {"{\\rtf1\\ansi Ma\\'f1ana \\u8364? \\u241\\'f1\\par}", "(Ma) Tj\n(\xF1) Tj\n(ana ) Tj\n(\x80) Tj\n( ) Tj\n(\xF1) Tj\nT*\n"},
        {"{\\rtf1\\ansi sin par final}", "(sin par final) Tj\nT*\n"},
        {"{\\rtf1\\ansi (a) \\\\ b\\par}", "(\\(a\\) \\\\ b) Tj\nT*\n"},
    };
    for (const auto& [rtf, expected] : rows)
        EXPECT_EQ(shown(write(rtf, 50, 800, 400)), expected) << "document " << rtf;
}

TEST_F(Rtf2pdfTest, AnOverWideWordIsSplitOnEveryLine)
{
    // 12 points: each a measures 6.672; 20 points hold two of them.
    EXPECT_EQ(shown(write("{\\rtf1\\ansi aaaaa\\par}", 0, 800, 20)), "(aa) Tj\nT*\n(aa) Tj\nT*\n(a) Tj\nT*\n");
    EXPECT_EQ(shown(write("{\\rtf1\\ansi bb aaaaa\\par}", 0, 800, 20)),
              "(bb ) Tj\nT*\n(aa) Tj\nT*\n(aa) Tj\nT*\n(a) Tj\nT*\n");
    // Narrower than one character: one character per line, never none; the
    // paragraph's last line, from past the end of its text, shows the empty rest.
    EXPECT_EQ(shown(write("{\\rtf1\\ansi abc\\par}", 0, 800, 1)), "(a) Tj\nT*\n(b) Tj\nT*\n(c) Tj\nT*\n() Tj\nT*\n");
    EXPECT_EQ(shown(write("{\\rtf1\\ansi ab\\par}", 0, 800, 0)), "(a) Tj\nT*\n(b) Tj\nT*\n() Tj\nT*\n");
}

TEST_F(Rtf2pdfTest, AConclusionReadsBackInOrder)
{
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
        "\\pard\\sa200\\sl276\\slmult1\\b\\f0\\fs28 Conclusi\\'f3n\\b0\\fs22\\par\r\n"
        "Presi\\'f3n arterial \\i elevada\\i0  durante el per\\'edodo de \\b sue\\'f1o\\b0 . "
        "\\'bfDipper? \\'a1No! Coste \\u8364? 12 (aprox.) \\\\ fin.\\par\r\n"
        "\\fs16 Patr\\u243\\'f3n\\tab nocturno\\par\r\n"
        "\\fs22 Se recomienda repetir el estudio en tres meses con la medicaci\\'f3n habitual y control "
        "de la presi\\'f3n arterial en domicilio.\\par\r\n}";
    write(rtf, 60, 700, 300, 200);
    const auto path = pdftest::save(doc, "conclusion");
    const auto check = pdftest::run("qpdf --check " + quote(path));
    EXPECT_EQ(check.status, 0) << check.output;
    std::string text = pdftest::pdftotext(path, "-raw");
    // The reader turns a tab's eight spaces into as many spaces as it likes; compare words.
    std::istringstream words(text);
    std::string word, joined;
    while (words >> word)
        joined += (joined.empty() ? "" : " ") + word;
    EXPECT_EQ(joined, "Conclusión Presión arterial elevada durante el período de sueño. ¿Dipper? ¡No! Coste € 12 "
                      "(aprox.) \\ fin. Patrón nocturno Se recomienda repetir el estudio en tres meses con la "
                      "medicación habitual y control de la presión arterial en domicilio.");
}

TEST_F(Rtf2pdfTest, HostileDocumentsEndWithAValidFile)
{
    std::string deep = "{\\rtf1\\ansi ";
    deep += std::string(200000, '{') + "x\\par" + std::string(200000, '}') + "}";
    std::string truncated = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}abc{\\b def\\'";
    std::string huge = "{\\rtf1\\ansi\\fs2147483647 big\\fs-2147483648 small\\fs0 zero\\par}";
    std::string tiny = "{\\rtf1\\ansi " + std::string(3000, 'w') + " " + std::string(500, 'v') + "\\par}";
    // One character per line: each line measures only its own characters.
    std::string longWord = "{\\rtf1\\ansi " + std::string(50000, 'm') + "\\par}";
    std::string manyPars = "{\\rtf1\\ansi ";
    for (int i = 0; i < 20000; ++i)
        manyPars += "\\par";
    manyPars += "}";
    std::string garbage;
    for (int i = 0; i < 100000; ++i)
        garbage += static_cast<char>((i * 7919) & 0xFF);
    const struct {
        const char* name;
        std::string rtf;
        double w;
    } rows[] = {
        {"deep", deep, 100}, {"truncated", truncated, 100}, {"huge", huge, 100},   {"tiny box", tiny, 1},
        {"zero box", tiny, -5}, {"long word", longWord, 2}, {"pars", manyPars, 100},  {"garbage", "{\\rtf1 " + garbage, 50},
    };
    for (const auto& row : rows)
        write(row.rtf, 10, 800, row.w);
    const auto path = pdftest::save(doc, "hostile");
    const auto check = pdftest::run("qpdf --check " + quote(path));
    EXPECT_EQ(check.status, 0) << check.output.substr(0, 2000);
    const std::string text = pdftest::pdftotext(path, "-raw");
    EXPECT_NE(text.find("abcdef"), std::string::npos) << "text before a truncation is kept";
}

// One break per line inside a long run of spaces: the run is scanned once,
// so 600,000 spaces in a 1-point box are one quick pass.
TEST_F(Rtf2pdfTest, ALongRunOfSpacesBreaksOnceAPerLine)
{
    const std::size_t count = 600000;
    const std::string content = write("{\\rtf1\\ansi a" + std::string(count, ' ') + "b\\par}", 0, 800, 1);
    std::size_t lines = 0, spaces = 0;
    for (std::size_t at = content.find("Tj\n"); at != std::string::npos; at = content.find("Tj\n", at + 3))
        ++lines;
    for (std::size_t at = content.find("( ) Tj\n"); at != std::string::npos; at = content.find("( ) Tj\n", at + 7))
        ++spaces;
    EXPECT_EQ(spaces, count) << "one space per line";
    EXPECT_EQ(lines, count + 3) << "a, each space, b, the empty rest";
}

// A character outside WinAnsi is one "?", also as a UTF-16 pair of \\u escapes.
TEST_F(Rtf2pdfTest, ACharacterOutsideWinAnsiIsOneQuestionMark)
{
    struct Row {
        const char* rtf;
        const char* shown;
    };
    const Row rows[] = {
        {"{\\rtf1\\ansi x\\u-10179?\\u-8704?y\\par}", "(x) Tj\n(?) Tj\n(y) Tj\n"},
        {"{\\rtf1\\ansi x\\uc2\\u-10179??\\u-8704??y\\par}", "(x) Tj\n(?) Tj\n(y) Tj\n"},
        {"{\\rtf1\\ansi x\\u-10179?y\\par}", "(x) Tj\n(?) Tj\n(y) Tj\n"},   // a lone high half
        {"{\\rtf1\\ansi x\\u-8704?y\\par}", "(x) Tj\n(?) Tj\n(y) Tj\n"},    // a lone low half
        {"{\\rtf1\\ansi x\\u-10179?\\par}", "(x) Tj\n(?) Tj\nT*\n"},          // cut by a paragraph
        {"{\\rtf1\\ansi x\\u8364?\\u19990?\\par}", "(x) Tj\n(\x80) Tj\n(?) Tj\n"},
    };
    for (const Row& row : rows) {
        std::string got = shown(write(row.rtf, 0, 800, 300));
        EXPECT_TRUE(got.starts_with(row.shown)) << row.rtf << "\n" << got;
    }
}

} // namespace
