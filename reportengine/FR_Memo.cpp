// The memo object's measuring, printing and drawing, and its text layout:
// wrapping into the wrapped line format and drawing wrapped lines.
#include "reportengine/FR_Canvas.h"
#include "reportengine/FR_Class.h"
#include "reportengine/FR_DBSet.h"
#include "reportengine/FR_Pars.h"

#include <QString>

#include <algorithm>

namespace {

constexpr char kParagraphEnd = '\x01';

bool isBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool isDelimiter(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

bool isVowel(unsigned char c)
{
    switch (c) {
    case 0xA8: case 0xC0: case 0xC5: case 0xC8: case 0xCE: case 0xD3: case 0xDB: case 0xDD: case 0xDE: case 0xDF:
        return true;
    default: return false;
    }
}

bool isSign(unsigned char c)
{
    return c == 0xDA || c == 0xDC;
}

// Lines of a text as a string list takes it: CR LF, CR or LF each end a
// line, and a final break adds no empty line.
void appendLines(TfrStrings& list, const std::string& text)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        list.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        list.push_back(text.substr(start));
}

std::int32_t spaceCount(std::string_view s)
{
    return static_cast<std::int32_t>(std::count(s.begin(), s.end(), ' '));
}

// Saves the font and fill of a memo and applies its highlight when the
// condition holds; puts both back when the scope ends.
class HighlightScope {
public:
    explicit HighlightScope(TfrMemoView& memo) : memo_(memo), font_(memo.Font), fill_(memo.FillColor)
    {
        if (memo.HighlightCondition.empty() || !frEngine().frParser)
            return;
        const TfrVariant v = frEngine().frParser->Calc(memo.HighlightCondition);
        if (v.isEmpty() || v.toDouble() == 0)
            return;
        memo.Font.Style = frSetFontStyle(memo.Highlight.FontStyle);
        memo.Font.Color = memo.Highlight.FontColor;
        memo.FillColor = memo.Highlight.FillColor;
    }
    ~HighlightScope()
    {
        memo_.Font = font_;
        memo_.FillColor = fill_;
    }
    HighlightScope(const HighlightScope&) = delete;
    HighlightScope& operator=(const HighlightScope&) = delete;

private:
    TfrMemoView& memo_;
    TfrFont font_;
    std::int32_t fill_;
};

// Lines of a pre-wrapped list as plain text (for measuring).
TfrStrings plainLines(const TfrStrings& lines)
{
    if (!frIsPreWrapped(lines))
        return lines;
    TfrStrings plain;
    plain.reserve(lines.size());
    for (const auto& l : lines)
        if (l != "\x01")
            plain.push_back(frSplitWrappedLine(l).Text);
    return plain;
}

} // namespace

// ---- wrapped line format --------------------------------------------------------

std::string frMakeWrappedLine(std::string_view text, bool paragraphEnd, std::int32_t width)
{
    const std::int32_t w = std::clamp(width, 0, 0xFFFF);
    std::string line(text);
    if (paragraphEnd)
        line += kParagraphEnd;
    line += static_cast<char>(w / 256);
    line += static_cast<char>(w % 256);
    return line;
}

TfrWrappedLine frSplitWrappedLine(const std::string& line)
{
    TfrWrappedLine r;
    if (line.size() < 2) {
        r.Text = line;
        r.ParagraphEnd = line.empty();
        return r;
    }
    const auto hi = static_cast<unsigned char>(line[line.size() - 2]);
    const auto lo = static_cast<unsigned char>(line[line.size() - 1]);
    r.Width = hi * 256 + lo;
    std::size_t n = line.size() - 2;
    if (n > 0 && line[n - 1] == kParagraphEnd) {
        r.ParagraphEnd = true;
        --n;
    }
    r.Text = line.substr(0, n);
    if (r.Text.empty())
        r.ParagraphEnd = true;
    return r;
}

std::vector<int> frHyphenationPoints(std::string_view word)
{
    const std::string w = frToStreamText(frUpperCase(word));
    std::vector<int> points;
    const int n = static_cast<int>(w.size());
    if (n <= 4)
        return points;
    const auto at = [&](int k) { return static_cast<unsigned char>(w[static_cast<std::size_t>(k - 1)]); };
    for (int k = 2; k <= n - 2; ++k) {
        const unsigned char c = at(k), c1 = at(k + 1), c2 = at(k + 2);
        const bool point = isVowel(c) ? (isVowel(c1) || isVowel(c2)) : (!isVowel(c1) && !isSign(c1) && isVowel(c2));
        if (point)
            points.push_back(k);
    }
    return points;
}

// ---- wrapping ------------------------------------------------------------------------

namespace {

// Wraps one source line at `maxWidth` into wrapped lines.
class LineWrapper {
public:
    LineWrapper(TfrCanvas& canvas, std::int32_t maxWidth, bool wordBreak, TfrStrings& out)
        : canvas_(canvas), w_(maxWidth), wordBreak_(wordBreak), out_(out)
    {
    }

    void Wrap(const QString& s)
    {
        s_ = s;
        const int n = static_cast<int>(s.size());
        const bool hasBreaks = s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
        if (!hasBreaks) {
            const std::int32_t whole = canvas_.TextWidthQt(s);
            if (n <= 1 || whole <= w_) {
                out_.push_back(frMakeWrappedLine(s.toStdString(), true, whole));
                return;
            }
        }
        int b = 1, d = 1, i = 1;
        while (i <= n) {
            const QChar c = at(i);
            if (isBreak(c)) {
                output(b, i - 1, false, true);
                while (i < n && isBreak(at(i)))
                    ++i;
                b = d = i;
                if (isBreak(at(i)))
                    return;
                continue;
            }
            if (c != QLatin1Char(' ') && width(b, i) > w_) {
                cut(b, d, i);
                // The new piece is measured again from its first character.
                i = b;
                continue;
            }
            if (isDelimiter(c))
                d = i;
            ++i;
        }
        if (i != b)
            output(b, n, false, true);
    }

private:
    QChar at(int i) const { return s_[i - 1]; }

    std::int32_t width(int from, int to) const
    {
        return to < from ? 0 : canvas_.TextWidthQt(s_.mid(from - 1, to - from + 1));
    }

    void output(int from, int to, bool hyphen, bool paragraphEnd)
    {
        QString t = to < from ? QString() : s_.mid(from - 1, to - from + 1);
        if (hyphen)
            t += QLatin1Char('-');
        const std::string text = t.toStdString();
        out_.push_back(frMakeWrappedLine(text, paragraphEnd, canvas_.TextWidthQt(t)));
    }

    // The piece b..i does not fit: ends a line before it and starts the next.
    void cut(int& b, int& d, int i)
    {
        if (wordBreak_ && tryHyphen(b, d, i))
            return;
        if (d == b) {
            // A word wider than the object breaks by characters: the longest
            // start of the piece that fits, at least one character.
            int k = b;
            while (k + 1 < i && width(b, k + 1) <= w_)
                ++k;
            output(b, k, false, false);
            b = d = k + 1;
            return;
        }
        if (at(d) == QLatin1Char(' '))
            output(b, d - 1, false, false);
        else
            output(b, d, false, false);
        b = d = d + 1;
    }

    bool tryHyphen(int& b, int& d, int i)
    {
        const int n = static_cast<int>(s_.size());
        int e = i;
        while (e <= n && !isDelimiter(at(e)))
            ++e;
        // The word after the last break candidate, or from the piece's start
        // when the piece began inside a word.
        const int wordStart = isDelimiter(at(d)) ? d + 1 : d;
        if (e - wordStart <= 0)
            return false;
        const std::vector<int> points = frHyphenationPoints(s_.mid(wordStart - 1, e - wordStart).toStdString());
        int chosen = 0;
        for (const int p : points) {
            const int end = wordStart - 1 + p;
            if (end < b)
                continue;
            QString candidate = s_.mid(b - 1, end - b + 1) + QLatin1Char('-');
            if (canvas_.TextWidthQt(candidate) > w_)
                break;
            chosen = end;
        }
        if (chosen == 0)
            return false;
        output(b, chosen, true, false);
        b = d = chosen + 1;
        return true;
    }

    TfrCanvas& canvas_;
    std::int32_t w_;
    bool wordBreak_;
    TfrStrings& out_;
    QString s_;
};

} // namespace

void TfrMemoView::WrapMemo()
{
    TfrCanvas& c = frTempCanvas();
    const std::int32_t pixels = frFontPixels(Font.Size, TfrTempBitmap::kPixelsPerInch);
    const bool rotated = (Adjust & 4) != 0;
    c.Font = frCanvasFont(Font, pixels, rotated ? 900 : 0);
    c.SetTextCharacterExtra(CharacterSpacing);
    TfrStrings& out = frEngine().SMemo;
    out.clear();
    const std::int32_t maxWidth = frClampInt(rotated ? std::int64_t{Height} - 2 * std::int64_t{GapY}
                                                      : std::int64_t{Width} - 2 * std::int64_t{GapX});
    LineHeight = LineSpacing + pixels;
    LineWrapper wrapper(c, maxWidth, (Flags & 4) != 0, out);
    for (const auto& line : ExpandedMemo) {
        if (Flags & 2) {
            wrapper.Wrap(QString::fromStdString(line));
            continue;
        }
        out.push_back(frMakeWrappedLine(line, !rotated, c.TextWidth(line)));
    }
    frCur().WrappedHeight = frClampInt(static_cast<std::int64_t>(out.size()) * LineHeight +
                                       2 * std::int64_t{rotated ? GapX : GapY});
    c.SetTextCharacterExtra(0);
    c.Font.Orientation = 0;
}

std::int32_t TfrMemoView::CalcWidth(const TfrStrings& lines)
{
    TfrCanvas& c = Canvas ? *Canvas : frTempCanvas();
    c.Font = frCanvasFont(Font, frFontPixels(Font.Size, TfrTempBitmap::kPixelsPerInch));
    c.SetTextCharacterExtra(frRound(CharacterSpacing * ScaleX));
    std::string text;
    const TfrStrings plain = plainLines(lines);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (i)
            text += "\r\n";
        text += plain[i];
    }
    const std::int32_t measured = c.MeasureTextBlock(text, 0).first;
    c.SetTextCharacterExtra(0);
    return frClampInt(std::int64_t{frRound(FrameWidth * 2)} + measured + 2);
}

void TfrMemoView::AssignFont(TfrCanvas& canvas)
{
    canvas.Brush.Style = bsClear;
    const std::int32_t pixels = IsPrinting ? frFontPixels(Font.Size, canvas.PixelsPerInchY())
                                           : std::clamp(frRound(Font.Size * 96.0 / 72.0 * ScaleY), -kMaxFontPixels,
                                                        kMaxFontPixels);
    canvas.Font = frCanvasFont(Font, pixels);
}

// ---- drawing wrapped lines --------------------------------------------------------

void TfrMemoView::ShowMemo()
{
    if (!Canvas)
        return;
    TfrCanvas& c = *Canvas;
    AssignFont(c);
    c.SetTextCharacterExtra(frRound(CharacterSpacing * ScaleX));
    const TfrRect clip{frClampInt(std::int64_t{DeviceRect.Left} + 1), DeviceRect.Top,
                       frClampInt(std::int64_t{DeviceRect.Right} - 2), frClampInt(std::int64_t{DeviceRect.Bottom} - 1)};
    TfrCurrentState& cur = frCur();
    cur.WrappedHeight = frRound(cur.WrappedHeight * ScaleY);

    const std::int32_t savedLeft = Left, savedTop = Top, savedAdjust = Adjust;
    const std::int32_t vertical = Adjust & 0x18;
    Adjust &= 7;
    const bool rotated = (Adjust & 4) != 0;
    std::int32_t& along = rotated ? Left : Top;
    const std::int32_t extent = rotated ? Width : Height;
    if (vertical == 8)
        along = frClampInt(along + (std::int64_t{extent} - cur.WrappedHeight) / 2);
    else if (vertical == 16)
        along = frClampInt(std::int64_t{along} + extent - cur.WrappedHeight);

    // Positions in 64 bits: a hostile size cannot overflow them.
    const std::int64_t left = Left, top = Top, width = Width, height = Height, gapX = GapX, gapY = GapY;
    const std::int64_t step = std::int64_t{frRound(LineSpacing * ScaleY)} + c.Font.PixelHeight;
    LinesShown = 0;
    TfrReport* report = cur.CurReport;
    const auto exportText = [&](std::int32_t x, std::int32_t y, const std::string& t) {
        if (report)
            report->InternalOnExportText(x, y, t, this);
    };

    if (!rotated) {
        std::int64_t y = top + gapY;
        for (const std::string& line : ExpandedMemo) {
            if (Streaming && y + step > clip.Bottom)
                break;
            const TfrWrappedLine t = frSplitWrappedLine(line);
            std::int64_t x = left + gapX;
            if ((Adjust & 3) == 3) {
                if (!Exporting) {
                    const std::int32_t spaces = spaceCount(t.Text);
                    if (spaces > 0 && !t.ParagraphEnd)
                        c.SetTextJustification(frClampInt(width - 2 * gapX - c.TextWidth(t.Text)), spaces);
                    c.TextRect(clip, frClampInt(x), frClampInt(y), t.Text);
                    c.SetTextJustification(0, 0);
                }
            } else {
                AssignFont(c);
                const std::int32_t ext = frRound(t.Width * ScaleX);
                frShrinkFontToFit(c, t.Text, ext);
                switch (Adjust & 3) {
                case 1: x = left + width - gapX - ext - 1; break;
                case 2: x = left + gapX + (width - 2 * gapX - ext) / 2; break;
                default: break;
                }
                if (!Exporting) {
                    if (c.TextWidth(t.Text) == ext)
                        c.TextRect(clip, frClampInt(x), frClampInt(y), t.Text);
                    else
                        c.TextOutExtent(&clip, frClampInt(x), frClampInt(y), t.Text, ext);
                }
            }
            if (Exporting)
                exportText(frClampInt(x), frClampInt(y), t.Text);
            ++LinesShown;
            y += step;
        }
    } else {
        c.Font.Orientation = 900;
        std::int64_t x = left + gapX;
        for (const std::string& line : ExpandedMemo) {
            const TfrWrappedLine t = frSplitWrappedLine(line);
            const std::int64_t tw = c.TextWidth(t.Text);
            std::int64_t y = top + height - gapY;
            if ((Adjust & 7) == 5)
                y = top + gapY + tw;
            else if ((Adjust & 7) == 6)
                y = top + height - 1 - gapY - (height - 2 * gapY - tw) / 2;
            if (!Exporting) {
                const std::int32_t spaces = spaceCount(t.Text);
                if ((Adjust & 7) == 7 && spaces > 0 && !t.ParagraphEnd)
                    c.SetTextJustification(frClampInt(height - 2 * gapY - tw), spaces);
                c.TextRect(clip, frClampInt(x), frClampInt(y), t.Text);
                c.SetTextJustification(0, 0);
            } else {
                exportText(frClampInt(x), frClampInt(y), t.Text);
            }
            ++LinesShown;
            x += step;
        }
        c.Font.Orientation = 0;
    }
    c.SetTextCharacterExtra(0);
    Left = savedLeft;
    Top = savedTop;
    Adjust = savedAdjust;
}

// ---- the memo in a run -------------------------------------------------------------

void TfrMemoView::GetBlob(TField* field)
{
    ExpandedMemo.clear();
    if (field && !field->IsNull())
        appendLines(ExpandedMemo, field->AsString());
}

void TfrMemoView::ExpandVariables()
{
    ExpandedMemo.clear();
    TfrReport* report = frCur().CurReport;
    for (const std::string& line : Memo) {
        if (line.empty()) {
            ExpandedMemo.emplace_back();
            continue;
        }
        std::string s = line;
        std::size_t from = 0;
        for (;;) {
            std::size_t start = from, end = 0;
            std::string expression;
            if (!GetBrackedVariable(s, start, end, expression))
                break;
            std::string value;
            if (report)
                report->InternalOnGetValue(expression, value);
            s.replace(start, end - start + 1, value);
            from = start + value.size();
        }
        appendLines(ExpandedMemo, s);
    }
}

std::int32_t TfrMemoView::CalcHeight()
{
    DrawMode = drAfterCalcHeight;
    BeginDraw(&frTempCanvas());
    RunScript();
    if (!Visible)
        return 0;
    ExpandedMemo = Memo;
    const TfrStrings before = ExpandedMemo;
    if (TfrReport* report = frCur().CurReport)
        report->InternalOnEnterRect(ExpandedMemo, this);
    if (ExpandedMemo == before)
        ExpandVariables();
    HighlightScope highlight(*this);
    if ((Flags & 8) && !ExpandedMemo.empty() && frCur().DocMode == dmPrinting)
        Width = CalcWidth(ExpandedMemo);
    CalcGaps();
    if (ExpandedMemo.empty())
        return 0;
    WrapMemo();
    return frCur().WrappedHeight;
}

std::int32_t TfrMemoView::RemainHeight()
{
    return static_cast<std::int32_t>(ExpandedMemo.size()) * LineHeight;
}

void TfrMemoView::Print(TfrStream& stream)
{
    BeginDraw(&frTempCanvas());
    Streaming = true;
    if (DrawMode == drAll)
        RunScript();
    bool expand = false;
    if (DrawMode == drAll) {
        TfrReport* report = frCur().CurReport;
        const bool handler = report && report->OnEnterRect;
        const bool blob = DataSet && !DataField.empty();
        if (handler || blob) {
            ExpandedMemo = Memo;
            const TfrStrings before = ExpandedMemo;
            if (report)
                report->InternalOnEnterRect(ExpandedMemo, this);
            expand = ExpandedMemo == before;
        } else {
            expand = true;
        }
    } else if (DrawMode == drCalcHeight) {
        expand = true;
    }
    if (expand)
        ExpandVariables();
    if (!Visible) {
        DrawMode = drAll;
        return;
    }
    HighlightScope highlight(*this);
    TfrStrings rest;
    if (DrawMode == drPart) {
        CalcGaps();
        // The part is cut from wrapped lines: wrap them when the object
        // was not measured at this width.
        if (!frIsPreWrapped(ExpandedMemo)) {
            WrapMemo();
            ExpandedMemo = frEngine().SMemo;
        }
        ShowMemo();
        // Every part advances by at least one line.
        if (LinesShown == 0 && !ExpandedMemo.empty())
            LinesShown = 1;
        const auto shown = static_cast<std::size_t>(std::min<std::int32_t>(
            LinesShown, static_cast<std::int32_t>(ExpandedMemo.size())));
        rest.assign(ExpandedMemo.begin() + static_cast<std::ptrdiff_t>(shown), ExpandedMemo.end());
        ExpandedMemo.resize(shown);
        if (!frIsPreWrapped(ExpandedMemo))
            ExpandedMemo.emplace_back("\x01");
    }
    WriteObjectHeader(stream);
    SaveToStream(stream);
    if (DrawMode == drPart)
        ExpandedMemo = std::move(rest);
    DrawMode = drAll;
}

void TfrMemoView::Draw(TfrCanvas& canvas)
{
    BeginDraw(&canvas);
    if ((Flags & 8) && !Memo.empty() && frCur().DocMode == dmPrinting) {
        const std::int32_t w = CalcWidth(Memo);
        if (Adjust & 1)
            Left = frClampInt(std::int64_t{Left} + Width - w);
        Width = w;
    }
    Streaming = false;
    ExpandedMemo = Memo;
    const double sx = ScaleX, sy = ScaleY;
    ScaleX = ScaleY = 1.0;
    CalcGaps();
    ScaleX = sx;
    ScaleY = sy;
    RestoreCoord();
    if (!ExpandedMemo.empty()) {
        const bool preWrapped = frIsPreWrapped(ExpandedMemo);
        if (ExpandedMemo.back() == "\x01")
            ExpandedMemo.pop_back();
        if (!preWrapped) {
            WrapMemo();
            ExpandedMemo = frEngine().SMemo;
        } else {
            // Lines wrapped on an earlier page part: their own height aligns them.
            LineHeight = LineSpacing + frFontPixels(Font.Size, TfrTempBitmap::kPixelsPerInch);
            frCur().WrappedHeight = frClampInt(static_cast<std::int64_t>(ExpandedMemo.size()) * LineHeight +
                                               2 * std::int64_t{(Adjust & 4) ? GapX : GapY});
        }
    }
    CalcGaps();
    if (!Exporting) {
        ShowBackGround();
        ShowFrame();
    }
    if (!ExpandedMemo.empty())
        ShowMemo();
    RestoreCoord();
}

void TfrMemoView::ExportData()
{
    TfrView::ExportData();
    Exporting = true;
    Draw(frTempCanvas());
    Exporting = false;
}
