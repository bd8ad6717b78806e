#include "platform/RichText.h"

#include "platform/Parsertf.h"
#include "platform/TextCodec.h"

#include <QColor>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace zalb::richtext {

namespace {

// Paragraph indents are twips in RTF and pixels at 96 dpi in the document.
constexpr double TwipsPerPixel = 15.0;
constexpr int MinHalfPoints = 1;
constexpr int MaxHalfPoints = 300;

// ---------------------------------------------------------------- reading

struct CharState {
    int font = -1; // -1: the document's default font (\deff)
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int colour = 0; // 0: automatic
};

enum class Destination { Body, FontTable, ColourTable, Skipped };

// Destinations whose text is not part of the document.
bool isSkippedDestination(const std::string& word)
{
    static const std::array<std::string_view, 31> words = {
        "stylesheet", "info",     "pict",       "nonshppict", "object",   "header",    "headerl",   "headerr",
        "headerf",    "footer",   "footerl",    "footerr",    "footerf",  "footnote",  "listtable", "listoverridetable",
        "revtbl",     "rsidtbl",  "latentstyles", "themedata", "colorschememapping", "datastore", "xmlnstbl",
        "filetbl",    "generator", "template",  "annotation", "atnid",    "atnauthor", "bkmkstart", "bkmkend"};
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Characters that would change the document's structure (frames, objects,
// blocks) or are no characters at all read as the replacement character;
// control characters other than the tab are dropped.
void appendSafe(QString& out, char32_t cp)
{
    if (cp == U'\t') {
        out += QChar(u'\t');
        return;
    }
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0))
        return;
    if (cp == 0x2029 || cp == 0xFFFC || (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE
        || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        cp = 0xFFFD;
    out += QString::fromUcs4(&cp, 1);
}

// A font name whose \\u escapes left a lone surrogate keeps a replacement character.
QString validated(const QString& name)
{
    QString out;
    for (char32_t cp : name.toUcs4())
        appendSafe(out, cp);
    return out;
}

// A raw run is the study's UTF-8; a run that is not UTF-8 is Windows-1252.
QString decodeRun(const std::string& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    QString out;
    if (!utf8.hasError()) {
        for (char32_t cp : decoded.toUcs4())
            appendSafe(out, cp);
        return out;
    }
    for (unsigned char byte : bytes)
        appendSafe(out, codec::cp1252ToUnicode(byte));
    return out;
}

class Reader {
public:
    explicit Reader(QTextDocument& document) : cursor(&document) {}

    bool read(std::string_view utf8)
    {
        TRTFParser parser{std::string(utf8)};
        parser.OnBeginGroup = [this] { beginGroup(); };
        parser.OnEndGroup = [this] { endGroup(); };
        parser.OnControlWord = [this](const std::string& name, bool hasParam, int param) {
            controlWord(name, hasParam, param);
        };
        parser.OnContent = [this](const std::string& text) { content(text); };
        cursor.beginEditBlock();
        const bool ok = parser.Parse();
        flushSurrogate();
        if (ok && !needBlock)
            cursor.setBlockFormat(paragraph);
        cursor.endEditBlock();
        return ok;
    }

private:
    struct Saved {
        CharState chars;
        Destination destination;
        int unicodeSkip;
    };

    void beginGroup()
    {
        flushSurrogate();
        skip = 0;
        stack.push_back(Saved{chars, destination, unicodeSkip});
        groupStart = true;
    }

    void endGroup()
    {
        flushSurrogate();
        skip = 0;
        groupStart = false;
        if (stack.empty())
            return; // the outermost group
        chars = stack.back().chars;
        destination = stack.back().destination;
        unicodeSkip = stack.back().unicodeSkip;
        stack.pop_back();
    }

    void controlWord(const std::string& name, bool hasParam, int param)
    {
        if (groupStart) {
            groupStart = false;
            if (name == "\\*" || isSkippedDestination(name)) {
                destination = Destination::Skipped;
                return;
            }
            if (name == "fonttbl") {
                destination = Destination::FontTable;
                return;
            }
            if (name == "colortbl") {
                destination = Destination::ColourTable;
                return;
            }
        }
        if (name != "u" && !(name == "\\'" && skip > 0))
            flushSurrogate();
        switch (destination) {
        case Destination::Skipped:
            return;
        case Destination::FontTable:
            fontTableWord(name, hasParam, param);
            return;
        case Destination::ColourTable:
            colourTableWord(name, hasParam, param);
            return;
        case Destination::Body:
            break;
        }
        if (name == "\\'") {
            if (skip > 0) {
                --skip;
                return;
            }
            if (hasParam)
                insertCodePoint(codec::cp1252ToUnicode(static_cast<unsigned char>(param)));
            return;
        }
        if (name == "u") {
            if (hasParam)
                unicode(param);
            skip = unicodeSkip;
            return;
        }
        skip = 0;
        bodyWord(name, hasParam, param);
    }

    void bodyWord(const std::string& name, bool hasParam, int param)
    {
        const bool on = !(hasParam && param == 0);
        if (name == "plain")
            chars = CharState{};
        else if (name == "b")
            chars.bold = on;
        else if (name == "i")
            chars.italic = on;
        else if (name == "ul")
            chars.underline = on;
        else if (name == "ulnone")
            chars.underline = false;
        else if (name == "strike")
            chars.strike = on;
        else if (name == "f" && hasParam)
            chars.font = fonts.contains(param) ? param : -1;
        else if (name == "fs" && hasParam)
            chars.halfPoints = std::clamp(param, MinHalfPoints, MaxHalfPoints);
        else if (name == "cf" && hasParam)
            chars.colour = param > 0 && static_cast<std::size_t>(param) < colours.size() && colours[param] ? param : 0;
        else if (name == "deff" && hasParam)
            defaultFont = param;
        else if (name == "uc" && hasParam)
            unicodeSkip = std::clamp(param, 0, 16);
        else if (name == "pard") {
            paragraph = QTextBlockFormat();
            bullet = false;
            bulletPrefix = 0;
        } else if (name == "pnlvlblt") {
            // A bulleted paragraph; its text starts with the bullet and a tab
            // that readers without lists print.
            bullet = true;
            bulletPrefix = 1;
        }
        else if (name == "ql")
            paragraph.setAlignment(Qt::AlignLeft);
        else if (name == "qc")
            paragraph.setAlignment(Qt::AlignHCenter);
        else if (name == "qr")
            paragraph.setAlignment(Qt::AlignRight);
        else if (name == "qj")
            paragraph.setAlignment(Qt::AlignJustify);
        else if (name == "li" && hasParam)
            paragraph.setLeftMargin(param / TwipsPerPixel);
        else if (name == "ri" && hasParam)
            paragraph.setRightMargin(param / TwipsPerPixel);
        else if (name == "fi" && hasParam)
            paragraph.setTextIndent(param / TwipsPerPixel);
        else if (name == "par")
            endParagraph();
        else if (name == "line")
            insertText(QString(QChar::LineSeparator));
        else if (name == "tab")
            insertText(QStringLiteral("\t"));
        else if (name == "\\~")
            insertText(QString(QChar::Nbsp));
    }

    void fontTableWord(const std::string& name, bool hasParam, int param)
    {
        if (name == "f" && hasParam) {
            tableFont = param;
            tableName.clear();
        } else if (name == "\\'" && hasParam) {
            if (skip > 0)
                --skip;
            else
                appendSafe(tableName, codec::cp1252ToUnicode(static_cast<unsigned char>(param)));
        } else if (name == "u" && hasParam) {
            tableName += QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param));
            skip = unicodeSkip;
        }
    }

    void colourTableWord(const std::string& name, bool hasParam, int param)
    {
        if (!hasParam)
            return;
        const int value = std::clamp(param, 0, 255);
        if (name == "red")
            rgb[0] = value;
        else if (name == "green")
            rgb[1] = value;
        else if (name == "blue")
            rgb[2] = value;
        else
            return;
        colourSet = true;
    }

    void content(const std::string& bytes)
    {
        groupStart = false;
        switch (destination) {
        case Destination::Skipped:
            return;
        case Destination::FontTable: {
            QString text = decodeRun(bytes);
            const qsizetype dropped = std::min<qsizetype>(skip, text.size());
            skip -= static_cast<int>(dropped);
            fontTableText(text.mid(dropped));
            return;
        }
        case Destination::ColourTable:
            for (char c : bytes)
                if (c == ';')
                    endColour();
            return;
        case Destination::Body:
            break;
        }
        QString text = decodeRun(bytes);
        if (skip > 0) {
            // The fallback of a \u escape; it may stand between the two halves of a pair.
            const QList<uint> ucs4 = text.toUcs4();
            const qsizetype dropped = std::min<qsizetype>(skip, ucs4.size());
            skip -= static_cast<int>(dropped);
            text = QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs4.constData()) + dropped,
                                     ucs4.size() - dropped);
        }
        if (text.isEmpty())
            return;
        flushSurrogate();
        insertText(text);
    }

    void fontTableText(const QString& text)
    {
        for (QChar c : text) {
            if (c != u';') {
                tableName += c;
                continue;
            }
            if (tableFont >= 0)
                fonts[tableFont] = validated(tableName.trimmed());
            tableFont = -1;
            tableName.clear();
        }
    }

    void endColour()
    {
        colours.push_back(colourSet ? std::optional<QColor>(QColor(rgb[0], rgb[1], rgb[2])) : std::nullopt);
        rgb = {0, 0, 0};
        colourSet = false;
    }

    void unicode(int param)
    {
        const char16_t unit = static_cast<char16_t>(param < 0 ? param + 65536 : param);
        if (QChar::isHighSurrogate(unit)) {
            flushSurrogate();
            highSurrogate = unit;
            return;
        }
        if (QChar::isLowSurrogate(unit)) {
            if (highSurrogate != 0) {
                const char32_t cp = QChar::surrogateToUcs4(highSurrogate, unit);
                highSurrogate = 0;
                insertCodePoint(cp);
                return;
            }
            insertCodePoint(0xFFFD);
            return;
        }
        flushSurrogate();
        insertCodePoint(unit);
    }

    void flushSurrogate()
    {
        if (highSurrogate == 0)
            return;
        highSurrogate = 0;
        insertCodePoint(0xFFFD);
    }

    void insertCodePoint(char32_t cp)
    {
        QString text;
        appendSafe(text, cp);
        insertText(text);
    }

    QTextCharFormat format() const
    {
        QTextCharFormat f;
        const auto font = fonts.find(chars.font >= 0 ? chars.font : defaultFont);
        if (font != fonts.end())
            f.setFontFamilies({font->second});
        f.setFontPointSize(chars.halfPoints / 2.0);
        f.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(chars.italic);
        f.setFontUnderline(chars.underline);
        f.setFontStrikeOut(chars.strike);
        if (chars.colour > 0)
            f.setForeground(*colours[static_cast<std::size_t>(chars.colour)]);
        return f;
    }

    void openBlock()
    {
        if (needBlock) {
            cursor.insertBlock(paragraph, format());
            needBlock = false;
        } else {
            cursor.setBlockFormat(paragraph);
        }
        if (bullet && !cursor.currentList()) {
            // Consecutive bulleted paragraphs form one disc list.
            const QTextBlock previous = cursor.block().previous();
            QTextList* list = previous.isValid() ? previous.textList() : nullptr;
            if (list && list->format().style() == QTextListFormat::ListDisc)
                list->add(cursor.block());
            else
                cursor.createList(QTextListFormat::ListDisc);
        }
    }

    void insertText(QString text)
    {
        // The bullet and tab written before a bulleted paragraph's text are
        // the list's own mark, not text.
        if (bulletPrefix == 1 && text.startsWith(QChar(0x00B7))) {
            text.remove(0, 1);
            bulletPrefix = 2;
        }
        if (bulletPrefix == 2 && text.startsWith(u'\t')) {
            text.remove(0, 1);
            bulletPrefix = 0;
        }
        if (text.isEmpty())
            return;
        bulletPrefix = 0;
        openBlock();
        cursor.insertText(text, format());
    }

    // A paragraph mark ends the paragraph; the next one opens with its first
    // character or mark, so a trailing mark adds no empty paragraph.
    void endParagraph()
    {
        openBlock();
        cursor.setBlockCharFormat(format());
        needBlock = true;
        bulletPrefix = bullet ? 1 : 0;
    }

    QTextCursor cursor;
    CharState chars;
    Destination destination = Destination::Body;
    int unicodeSkip = 1;
    int skip = 0;
    char16_t highSurrogate = 0;
    std::vector<Saved> stack;
    bool groupStart = false;
    std::map<int, QString> fonts;
    int defaultFont = 0;
    int tableFont = -1;
    QString tableName;
    std::vector<std::optional<QColor>> colours;
    std::array<int, 3> rgb{0, 0, 0};
    bool colourSet = false;
    QTextBlockFormat paragraph;
    bool needBlock = false;
    bool bullet = false;
    int bulletPrefix = 0; // 1: a bullet may follow, 2: then a tab
};

// ---------------------------------------------------------------- writing

double defaultPointSize(const QTextDocument& document)
{
    const double pt = document.defaultFont().pointSizeF();
    return pt > 0 ? pt : 12.0;
}

int halfPointsOf(const QTextCharFormat& f, const QTextDocument& document)
{
    const double pt = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : defaultPointSize(document);
    return std::clamp(static_cast<int>(std::lround(pt * 2)), MinHalfPoints, MaxHalfPoints);
}

QString familyOf(const QTextCharFormat& f, const QTextDocument& document)
{
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    const QString family = f.property(QTextFormat::FontFamily).toString();
    return family.isEmpty() ? document.defaultFont().family() : family;
}

std::optional<QRgb> colourOf(const QTextCharFormat& f)
{
    if (!f.hasProperty(QTextFormat::ForegroundBrush) || f.foreground().style() == Qt::NoBrush)
        return std::nullopt;
    return f.foreground().color().rgb() & 0xFFFFFF;
}

struct Run {
    QTextCharFormat format;
    QString text;
};

// One RTF paragraph: a block, or the part of a block between line separators.
struct Paragraph {
    QTextBlockFormat format;
    std::vector<Run> runs;
    bool bulleted = false; // the first paragraph of a list item
};

std::vector<Paragraph> paragraphsOf(const QTextDocument& document)
{
    std::vector<Paragraph> paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        paragraphs.push_back(Paragraph{block.blockFormat(), {}, block.textList() != nullptr});
        QTextCharFormat last = block.charFormat();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            last = fragment.charFormat();
            const QString text = fragment.text();
            qsizetype start = 0;
            for (qsizetype at = 0; at <= text.size(); ++at) {
                if (at < text.size() && text[at] != QChar::LineSeparator)
                    continue;
                if (at > start)
                    paragraphs.back().runs.push_back(Run{last, text.mid(start, at - start)});
                if (at < text.size()) {
                    if (paragraphs.back().runs.empty())
                        paragraphs.back().runs.push_back(Run{last, QString()});
                    paragraphs.push_back(Paragraph{block.blockFormat(), {}});
                }
                start = at + 1;
            }
        }
        if (paragraphs.back().runs.empty())
            paragraphs.back().runs.push_back(Run{last, QString()});
    }
    return paragraphs;
}

class Writer {
public:
    explicit Writer(const QTextDocument& document) : document(document), paragraphs(paragraphsOf(document))
    {
        for (const Paragraph& p : paragraphs)
            for (const Run& run : p.runs) {
                const QString family = familyOf(run.format, document);
                if (std::find(fonts.begin(), fonts.end(), family) == fonts.end())
                    fonts.push_back(family);
                const auto colour = colourOf(run.format);
                if (colour && std::find(colours.begin(), colours.end(), *colour) == colours.end())
                    colours.push_back(*colour);
            }
        if (fonts.empty())
            fonts.push_back(document.defaultFont().family());
    }

    std::string write()
    {
        out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            out += "{";
            word("\\f" + std::to_string(i));
            word("\\fnil");
            QString name = fonts[i];
            name.remove(u';');
            text(name);
            out += ";}";
            delimit = false;
        }
        out += "}\n";
        if (!colours.empty()) {
            out += "{\\colortbl ;";
            for (QRgb c : colours)
                out += "\\red" + std::to_string(qRed(c)) + "\\green" + std::to_string(qGreen(c)) + "\\blue"
                       + std::to_string(qBlue(c)) + ";";
            out += "}\n";
        }
        out += "\\uc1\n";
        for (const Paragraph& p : paragraphs)
            paragraph(p);
        out += "}";
        return out;
    }

private:
    struct State {
        int font = 0;
        int halfPoints = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        int colour = 0;
    };

    State stateOf(const QTextCharFormat& f) const
    {
        State s;
        s.font = static_cast<int>(std::find(fonts.begin(), fonts.end(), familyOf(f, document)) - fonts.begin());
        s.halfPoints = halfPointsOf(f, document);
        s.bold = f.fontWeight() >= QFont::DemiBold;
        s.italic = f.fontItalic();
        s.underline = f.fontUnderline();
        s.strike = f.fontStrikeOut();
        if (const auto colour = colourOf(f))
            s.colour = static_cast<int>(std::find(colours.begin(), colours.end(), *colour) - colours.begin()) + 1;
        return s;
    }

    void paragraph(const Paragraph& p)
    {
        word("\\pard");
        const Qt::Alignment align = p.format.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            word("\\qc");
        else if (align & (Qt::AlignRight | Qt::AlignTrailing))
            word("\\qr");
        else if (align & Qt::AlignJustify)
            word("\\qj");
        indent("\\li", p.format.leftMargin());
        indent("\\ri", p.format.rightMargin());
        indent("\\fi", p.format.textIndent());
        if (p.bulleted)
            word("\\pnlvlblt");
        State state;
        state.halfPoints = halfPointsOf(p.runs.front().format, document);
        word("\\plain");
        word("\\f0");
        word("\\fs" + std::to_string(state.halfPoints));
        if (p.bulleted)
            text(QString(QChar(0x00B7)) + u'\t');
        for (const Run& run : p.runs) {
            toggles(state, stateOf(run.format));
            text(run.text);
        }
        word("\\par");
        out += "\n";
        delimit = false;
    }

    void indent(const char* name, double pixels)
    {
        const long twips = std::lround(pixels * TwipsPerPixel);
        if (twips != 0)
            word(name + std::to_string(twips));
    }

    void toggles(State& from, const State& to)
    {
        auto flag = [this](bool& current, bool wanted, const char* on, const char* off) {
            if (current != wanted)
                word(wanted ? on : off);
            current = wanted;
        };
        flag(from.bold, to.bold, "\\b", "\\b0");
        flag(from.italic, to.italic, "\\i", "\\i0");
        flag(from.underline, to.underline, "\\ul", "\\ulnone");
        flag(from.strike, to.strike, "\\strike", "\\strike0");
        if (from.font != to.font)
            word("\\f" + std::to_string(to.font));
        if (from.halfPoints != to.halfPoints)
            word("\\fs" + std::to_string(to.halfPoints));
        if (from.colour != to.colour)
            word("\\cf" + std::to_string(to.colour));
        from = to;
    }

    void word(const std::string& w)
    {
        out += w;
        delimit = true;
    }

    void text(const QString& s)
    {
        for (char32_t cp : s.toUcs4()) {
            if (cp == U'\t') {
                word("\\tab");
                continue;
            }
            if (cp < 0x20 || cp == 0x7F)
                continue;
            if (cp < 0x7F) {
                if (delimit)
                    out += ' ';
                delimit = false;
                if (cp == U'\\' || cp == U'{' || cp == U'}')
                    out += '\\';
                out += static_cast<char>(cp);
                continue;
            }
            delimit = false;
            std::string utf8;
            codec::appendUtf8(utf8, cp);
            const std::string ansi = codec::utf8ToCp1252(utf8);
            if (ansi.size() == 1 && ansi[0] != '?') {
                static const char hex[] = "0123456789abcdef";
                const auto byte = static_cast<unsigned char>(ansi[0]);
                out += "\\'";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
                continue;
            }
            const QString units = QString::fromUcs4(&cp, 1);
            for (QChar unit : units) {
                const int n = unit.unicode() <= 0x7FFF ? unit.unicode() : unit.unicode() - 0x10000;
                out += "\\u" + std::to_string(n) + "?";
            }
        }
    }

    const QTextDocument& document;
    std::vector<Paragraph> paragraphs;
    std::vector<QString> fonts;
    std::vector<QRgb> colours;
    std::string out;
    bool delimit = false; // a control word was written; text needs a space first
};

// Plain text keeps the characters RTF text keeps, so what is saved of it
// reads back the same; a line feed ends a paragraph.
QString plainText(std::string_view utf8)
{
    QString out;
    for (char32_t cp : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4()) {
        if (cp == U'\n')
            out += QChar(u'\n');
        else
            appendSafe(out, cp);
    }
    return out;
}

} // namespace

bool isRtf(std::string_view text) { return text.starts_with("{\\rtf"); }

void loadRtf(QTextDocument& document, std::string_view utf8)
{
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    if (!Reader(document).read(utf8)) {
        document.clear();
        document.setPlainText(plainText(utf8));
    }
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
}

std::string saveRtf(const QTextDocument& document) { return Writer(document).write(); }

} // namespace zalb::richtext
