#include "pdf/Rtf2pdf.h"

#include "pdf/PdfDoc.h"
#include "platform/TextCodec.h"

#include <algorithm>

TRTF2PDF::TRTF2PDF(std::string rtf, TPdfDoc* document_, double X_, double Y_, double W_, double H_)
    : parser(std::make_unique<TRTFParser>(std::move(rtf))), document(document_), X(X_), Y(Y_), W(W_), H(H_)
{
    parser->OnBeginGroup = [this] { OnRTFBeginGroup(); };
    parser->OnEndGroup = [this] { OnRTFEndGroup(); };
    parser->OnControlWord = [this](const std::string& name, bool hasParam, int param) {
        OnRTFControlWord(name, hasParam, param);
    };
    parser->OnContent = [this](const std::string& text) { OnRTFContent(text); };
}

TRTF2PDF::~TRTF2PDF() = default;

void TRTF2PDF::Execute()
{
    Init();
    parser->Parse();
    Done();
}

void TRTF2PDF::SetPDFFont(const TRTFTextAttributes& attributes)
{
    const char* name = attributes.Bold && attributes.Italic ? "Arial-BoldItalic"
                       : attributes.Bold                    ? "Arial-Bold"
                       : attributes.Italic                  ? "Arial-Italic"
                                                            : "Arial";
    TPdfCanvas* canvas = document->GetCanvas();
    const int points = attributes.Size / 2; // integer division toward zero
    canvas->SetFont(name, static_cast<float>(points));
    canvas->SetRGBFillColor(0);
    canvas->SetLeading(static_cast<float>(points));
}

void TRTF2PDF::Init()
{
    GroupType = RTF_GROUP;
    depth = 0;
    overflowDepth = 0;
    SetPDFFont(currentText);
    TPdfCanvas* canvas = document->GetCanvas();
    canvas->BeginText();
    canvas->MoveTextPoint(static_cast<float>(X), static_cast<float>(Y - canvas->Attribute().FontSize()));
}

void TRTF2PDF::Done()
{
    flushSurrogate();
    // Text after the last paragraph mark is written too.
    if (!Segments.empty())
        flushPara();
    document->GetCanvas()->EndText();
}

void TRTF2PDF::OnRTFBeginGroup()
{
    pendingSkip = 0;
    flushSurrogate();
    if (depth >= GroupStackSize) {
        ++overflowDepth;
        return;
    }
    GroupStack[static_cast<std::size_t>(depth)] = GroupType;
    ++depth;
}

void TRTF2PDF::OnRTFEndGroup()
{
    pendingSkip = 0;
    flushSurrogate();
    if (overflowDepth > 0) {
        --overflowDepth;
        return;
    }
    if (depth == 0)
        return; // the outermost group: nothing to restore
    --depth;
    GroupType = GroupStack[static_cast<std::size_t>(depth)];
}

void TRTF2PDF::appendSegment(std::string text)
{
    if (GroupType != RTF_GROUP)
        return;
    flushSurrogate();
    Segments.push_back(TRTFTextSegment{std::move(text), currentText, currentPara});
}

void TRTF2PDF::flushSurrogate()
{
    if (!highSurrogate)
        return;
    // A high surrogate without its low half is still one character.
    highSurrogate = 0;
    if (GroupType == RTF_GROUP)
        Segments.push_back(TRTFTextSegment{"?", currentText, currentPara});
}

void TRTF2PDF::appendCodePoint(char32_t cp)
{
    std::string character;
    zalb::codec::appendUtf8(character, cp);
    appendSegment(zalb::codec::utf8ToCp1252(character));
}

void TRTF2PDF::OnRTFControlWord(const std::string& name, bool hasParam, int param)
{
    if (name == "\\'") {
        if (pendingSkip > 0) {
            --pendingSkip; // the fallback of a \u escape
            return;
        }
        if (hasParam)
            appendSegment(std::string(1, static_cast<char>(param)));
        return;
    }
    pendingSkip = 0;
    if (name != "u")
        flushSurrogate();
    if (name == "fonttbl") {
        GroupType = FONTTBL_GROUP;
        return;
    }
    if (name == "colortbl") {
        GroupType = COLORTBL_GROUP;
        return;
    }
    if (name == "\\*" || name == "stylesheet" || name == "info" || name == "pict") {
        GroupType = SKIPPED_GROUP;
        return;
    }
    if (GroupType != RTF_GROUP)
        return; // destinations are skipped whole
    if (name == "plain") {
        currentText.Reset();
    } else if (name == "b") {
        currentText.Bold = !(hasParam && param == 0);
    } else if (name == "i") {
        currentText.Italic = !(hasParam && param == 0);
    } else if (name == "fs") {
        if (hasParam)
            currentText.Size = std::clamp(param, 1, 300);
    } else if (name == "par") {
        flushPara();
    } else if (name == "tab") {
        appendSegment("        ");
    } else if (name == "uc") {
        if (hasParam)
            unicodeSkip = std::clamp(param, 0, 10);
    } else if (name == "u") {
        if (!hasParam)
            return;
        // RTF writes a character beyond the 16-bit plane as a UTF-16 pair
        // of \u escapes; the pair is one character (one "?" in WinAnsi).
        const char32_t unit = static_cast<char32_t>(param < 0 ? param + 65536 : param) & 0xFFFF;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            flushSurrogate();
            highSurrogate = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            const char32_t high = highSurrogate;
            highSurrogate = 0;
            appendCodePoint(high ? 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00) : U'?');
        } else {
            appendCodePoint(unit);
        }
        pendingSkip = unicodeSkip;
    }
}

void TRTF2PDF::OnRTFContent(const std::string& text)
{
    if (GroupType != RTF_GROUP)
        return;
    std::size_t skip = std::min<std::size_t>(static_cast<std::size_t>(pendingSkip), text.size());
    pendingSkip = 0;
    if (skip < text.size())
        appendSegment(text.substr(skip));
}

void TRTF2PDF::showPart(const TRTFTextSegment& segment, std::size_t from, std::size_t to)
{
    // An empty part is shown too (after its font), as every part of a line is.
    SetPDFFont(segment.TextAttributes);
    const std::string_view text = segment.RunText;
    std::string_view part;
    if (from >= 1 && from <= text.size() && to >= from)
        part = text.substr(from - 1, std::min(to, text.size()) - from + 1);
    document->GetCanvas()->ShowTextWinAnsi(part);
}

void TRTF2PDF::flushPara()
{
    struct Position {
        std::size_t i;
        std::size_t p; // 1-based
        bool operator==(const Position&) const = default;
    };
    TPdfCanvas* canvas = document->GetCanvas();
    const double limit = W;
    // Every measurement selects the segment's font first, an empty piece's too.
    // A piece that fills the line is measured only as far as the line's end: its
    // full width is never used, and a long word in a narrow box stays linear.
    const auto widthOf = [&](const TRTFTextSegment& segment, std::size_t from, std::size_t to,
                             double before) -> double {
        SetPDFFont(segment.TextAttributes);
        if (from > to || from > segment.RunText.size())
            return canvas->TextWidthWinAnsi({});
        return canvas->TextWidthUntilWinAnsi(std::string_view(segment.RunText).substr(from - 1, to - from + 1),
                                             before, limit);
    };
    // Shows from `start` up to the character before `end`, part by part.
    const auto showLine = [&](Position start, Position end) {
        if (start.i == end.i) {
            showPart(Segments[start.i], start.p, end.p - 1);
            return;
        }
        showPart(Segments[start.i], start.p, Segments[start.i].RunText.size());
        for (std::size_t k = start.i + 1; k < end.i; ++k)
            showPart(Segments[k], 1, Segments[k].RunText.size());
        showPart(Segments[end.i], 1, end.p - 1);
    };

    Position lineStart{0, 1};
    Position breakPoint = lineStart;
    double w = 0;
    std::size_t i = 0, p = 1;
    std::size_t wordSegment = Segments.size(), wordFrom = 0, wordStop = 0;
    std::size_t spaceSegment = Segments.size(), spaceFrom = 0, spaceStop = 0;
    while (i < Segments.size()) {
        const TRTFTextSegment& segment = Segments[i];
        const std::string& text = segment.RunText;
        const std::size_t length = text.size();
        const std::size_t q = p;
        // After a split the rest of the same word is scanned again: remember where it ends.
        if (wordSegment == i && q >= wordFrom && q <= wordStop) {
            p = wordStop;
        } else {
            while (p <= length && text[p - 1] != ' ')
                ++p;
            wordSegment = i;
            wordFrom = q;
            wordStop = p;
        }
        std::size_t pieceEnd; // inclusive
        const double before = w;
        if (p <= length) {
            // Likewise for the spaces after it: a break inside a long run of
            // spaces must not scan the rest of the run again.
            if (spaceSegment == i && p >= spaceFrom && p <= spaceStop) {
                p = spaceStop;
            } else {
                spaceSegment = i;
                spaceFrom = p;
                while (p <= length && text[p - 1] == ' ')
                    ++p;
                spaceStop = p;
            }
            pieceEnd = std::min(p, length);
            w += widthOf(segment, q, pieceEnd, before);
            if (w < limit)
                breakPoint = {i, p};
        } else {
            pieceEnd = length;
            w += widthOf(segment, q, pieceEnd, before);
        }
        const bool emptyPiece = q > pieceEnd;
        if (w >= limit && !emptyPiece) {
            if (breakPoint == lineStart) {
                SetPDFFont(segment.TextAttributes);
                const std::string_view piece = std::string_view(text).substr(q - 1, pieceEnd - q + 1);
                std::size_t n = static_cast<std::size_t>(
                    std::max(0, canvas->MeasureTextWinAnsi(piece, static_cast<float>(limit - before))));
                breakPoint = {i, q + n};
                // A box narrower than one character still takes one per line.
                if (breakPoint == lineStart)
                    breakPoint = {i, q + 1};
            }
            i = breakPoint.i;
            p = breakPoint.p;
            showLine(lineStart, breakPoint);
            canvas->MoveToNextLine();
            w = 0;
            // A line start past its segment's end measures that segment's empty rest first.
            lineStart = {i, p};
            breakPoint = lineStart;
            continue;
        }
        ++p;
        if (p > length) {
            ++i;
            p = 1;
        }
    }
    if (!Segments.empty())
        showLine(lineStart, Position{Segments.size() - 1, Segments.back().RunText.size() + 1});
    canvas->MoveToNextLine();
    Segments.clear();
}
