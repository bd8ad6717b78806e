#include "reportengine/FR_Rich.h"

#include "platform/RichText.h"
#include "reportengine/FR_Canvas.h"
#include "reportengine/FR_DBSet.h"
#include "reportengine/FR_Pars.h"
#include "reportengine/Fr_const.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPicture>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <cmath>

namespace {

// One laid-out line: its first character and its vertical extent.
struct LaidLine {
    int start;
    double top, bottom;
};

// Laid out at `width` page units on the measuring surface, no margin.
void layOut(QTextDocument& doc, double width)
{
    doc.setDefaultFont(frQtFont(TfrCanvasFont{}));
    doc.setDocumentMargin(0);
    doc.documentLayout()->setPaintDevice(&frTempBitmap().Image());
    doc.setTextWidth(std::max(1.0, width));
}

std::vector<LaidLine> linesOf(QTextDocument& doc)
{
    std::vector<LaidLine> lines;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QRectF box = layout->blockBoundingRect(b);
        const QTextLayout* l = b.layout();
        if (!l)
            continue;
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            const double top = box.top() + line.y();
            lines.push_back({b.position() + line.textStart(), top, top + line.height()});
        }
    }
    return lines;
}

int textLength(const QTextDocument& doc)
{
    return std::max(0, doc.characterCount() - 1);
}

// The index of the line holding `position` (the last line before it).
std::size_t lineAt(const std::vector<LaidLine>& lines, int position)
{
    std::size_t k = 0;
    while (k + 1 < lines.size() && lines[k + 1].start <= position)
        ++k;
    return k;
}

// The lines from `from` that fit `height`, at least one: [first, end) and
// the first position after them (the text length when all fit).
struct Fit {
    std::size_t first = 0, end = 0;
    int next = 0;
};

Fit fitFrom(const std::vector<LaidLine>& lines, int from, double height, int length)
{
    Fit f;
    if (lines.empty() || from >= length) {
        f.next = length;
        return f;
    }
    f.first = lineAt(lines, from);
    const double top = lines[f.first].top;
    f.end = f.first + 1;
    while (f.end < lines.size() && lines[f.end].bottom - top <= height + 1e-6)
        ++f.end;
    f.next = f.end < lines.size() ? lines[f.end].start : length;
    return f;
}

void copyDocument(const QTextDocument& from, QTextDocument& to)
{
    to.clear();
    if (from.isEmpty())
        return;
    QTextCursor c(&to);
    c.insertFragment(QTextDocumentFragment(&from));
    // The fragment leaves the first block's format behind; carry it over.
    QTextCursor first(&to);
    first.setBlockFormat(from.begin().blockFormat());
}

std::string rtfOf(const QTextDocument& doc)
{
    return zalb::richtext::saveRtf(doc);
}

} // namespace

QTextDocument& frRichRenderer()
{
    TfrEngine& e = frEngine();
    if (!e.RichRenderer)
        e.RichRenderer = std::make_unique<QTextDocument>();
    return *e.RichRenderer;
}

TfrRichView::TfrRichView() : RichEdit(std::make_unique<QTextDocument>())
{
    ObjectType = gtAddIn;
    BaseName = "Rich";
}

TfrRichView::~TfrRichView() = default;

void TfrRichView::Assign(const TfrView& from)
{
    TfrView::Assign(from);
    const auto* r = dynamic_cast<const TfrRichView*>(&from);
    if (!r)
        return;
    zalb::richtext::loadRtf(*RichEdit, rtfOf(*r->RichEdit));
    KeepExpressions = r->KeepExpressions;
}

void TfrRichView::GetBlob(TField* field)
{
    if (!field)
        return;
    zalb::richtext::loadRtf(*RichEdit, field->AsString());
}

// ---- the record --------------------------------------------------------------------

void TfrRichView::SaveToStream(TfrStream& stream)
{
    TfrView::SaveToStream(stream);
    const QTextDocument& source = StreamMode == smDesigning ? *RichEdit : frRichRenderer();
    const bool hasText = !source.isEmpty();
    stream.WriteU8(hasText ? 1 : 0);
    const std::size_t placeholder = stream.Position();
    stream.WriteI32(0);
    if (hasText)
        stream.WriteBytes(frToStreamText(rtfOf(source)));
    const std::size_t end = stream.Position();
    if (end > 0x7FFFFFFF)
        throw zalb::Failure("rich text ends beyond the reach of a stream position");
    stream.PatchI32(placeholder, static_cast<std::int32_t>(end));
}

void TfrRichView::LoadFromStream(TfrStream& stream)
{
    TfrView::LoadFromStream(stream);
    const std::uint8_t hasText = stream.ReadU8("rich text flag");
    const std::int32_t end = stream.ReadI32("rich text end position");
    if (end < 0 || static_cast<std::size_t>(end) < stream.Position() || static_cast<std::size_t>(end) > stream.Size())
        throw zalb::Failure("bad rich text end position " + std::to_string(end) + " at offset " +
                            std::to_string(stream.Position() - 4));
    RichEdit->clear();
    if (hasText) {
        const std::string bytes = stream.ReadBytes(static_cast<std::size_t>(end) - stream.Position(), "rich text");
        zalb::richtext::loadRtf(*RichEdit, frFromStreamText(bytes));
    }
    stream.Seek(static_cast<std::size_t>(end));
}

// ---- expansion ---------------------------------------------------------------------

void TfrRichView::GetRichData(int line)
{
    QTextDocument& doc = frRichRenderer();
    QTextBlock block = doc.findBlockByNumber(line);
    if (!block.isValid())
        return;
    TfrReport* report = frCur().CurReport;
    const int base = block.position();
    std::string s = block.text().toStdString();
    std::size_t from = 0;
    for (;;) {
        std::size_t start = from, end = 0;
        std::string expression;
        if (!GetBrackedVariable(s, start, end, expression))
            break;
        std::string value;
        if (report)
            report->InternalOnGetValue(expression, value);
        // Byte offsets of the UTF-8 line to the document's character positions.
        const int p = base + static_cast<int>(QString::fromUtf8(s.data(), static_cast<qsizetype>(start)).size());
        const int n = static_cast<int>(
            QString::fromUtf8(s.data() + start, static_cast<qsizetype>(end - start + 1)).size());
        QTextCursor c(&doc);
        c.setPosition(p + 1);
        const QTextCharFormat format = c.charFormat();
        c.setPosition(p);
        c.setPosition(p + n, QTextCursor::KeepAnchor);
        c.insertText(QString::fromStdString(value), format);
        s.replace(start, end - start + 1, value);
        from = start + value.size();
    }
}

void TfrRichView::PrepareText()
{
    ExpandedMemo = Memo;
    if (TfrReport* report = frCur().CurReport)
        report->InternalOnEnterRect(ExpandedMemo, this);
    QTextDocument& renderer = frRichRenderer();
    copyDocument(*RichEdit, renderer);
    ExpandRenderer();
}

void TfrRichView::ExpandRenderer()
{
    if (KeepExpressions)
        return;
    // From the last line up: a value with line breaks splits its own line
    // only, and what it brought in is never scanned again.
    for (int i = frRichRenderer().blockCount() - 1; i >= 0; --i)
        GetRichData(i);
}

// ---- measuring and drawing ---------------------------------------------------------

std::int32_t TfrRichView::DoCalcHeight()
{
    QTextDocument& doc = frRichRenderer();
    if (doc.isEmpty())
        return 8;
    layOut(doc, Width);
    const std::vector<LaidLine> lines = linesOf(doc);
    const int length = textLength(doc);
    if (lines.empty() || TextStart >= length)
        return 8;
    const double top = lines[lineAt(lines, TextStart)].top;
    const std::int32_t hi = static_cast<std::int32_t>(std::ceil(lines.back().bottom - top - 1e-6));
    return hi < 2 ? 8 : hi;
}

void TfrRichView::ShowRich(bool render)
{
    QTextDocument& doc = render ? *RichEdit : frRichRenderer();
    const double width = render ? SavedWidth : Width;
    const double height = render ? SavedHeight : Height;
    layOut(doc, width);
    const std::vector<LaidLine> lines = linesOf(doc);
    const int length = textLength(doc);
    TextEnd = TextStart;
    const Fit fit = fitFrom(lines, TextEnd, height, length);
    TextEnd = fit.next;
    if (!render || !Canvas || doc.isEmpty() || fit.end <= fit.first)
        return;
    // Recorded at page units and replayed stretched into DeviceRect, so every
    // device shows the same lines.
    const double top = lines[fit.first].top;
    const double bottom = lines[fit.end - 1].bottom;
    TfrMetafile meta(std::max(1, SavedWidth), std::max(1, SavedHeight));
    {
        QPainter p(&meta.Picture());
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.translate(0, -top);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, top, width, bottom - top);
        context.palette.setColor(QPalette::Text, Qt::black);
        p.setClipRect(context.clip);
        doc.documentLayout()->draw(&p, context);
    }
    Canvas->StretchDraw(DeviceRect, meta);
}

void TfrRichView::Draw(TfrCanvas& canvas)
{
    BeginDraw(&canvas);
    CalcGaps();
    ShowBackGround();
    canvas.Brush.Style = bsClear;
    TextStart = 0;
    ShowRich(true);
    ShowFrame();
    RestoreCoord();
}

std::int32_t TfrRichView::CalcHeight()
{
    PrintedChars = 0;
    // Measuring starts the text again: a split after it begins at the start.
    TextEnd = 0;
    BeginDraw(&frTempCanvas());
    RunScript();
    if (!Visible)
        return 0;
    PrepareText();
    TextStart = 0;
    return DoCalcHeight();
}

std::int32_t TfrRichView::RemainHeight()
{
    PrepareText();
    TextStart = TextEnd;
    return DoCalcHeight();
}

void TfrRichView::Print(TfrStream& stream)
{
    BeginDraw(Canvas ? Canvas : &frTempCanvas());
    ExpandedMemo = Memo;
    if (TfrReport* report = frCur().CurReport)
        report->InternalOnEnterRect(ExpandedMemo, this);
    RunScript();
    if (!Visible)
        return;
    QTextDocument& renderer = frRichRenderer();
    copyDocument(*RichEdit, renderer);
    ExpandRenderer();
    if (DrawMode == drPart) {
        TextStart = TextEnd;
        ShowRich(false);
        const int length = textLength(renderer);
        // The paragraph break between two parts belongs to neither.
        int cut = std::clamp(TextEnd, 0, length);
        if (cut > PrintedChars && cut < length && renderer.characterAt(cut - 1) == QChar::ParagraphSeparator)
            --cut;
        QTextCursor c(&renderer);
        c.setPosition(cut);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.setPosition(0);
        c.setPosition(std::clamp(PrintedChars, 0, textLength(renderer)), QTextCursor::KeepAnchor);
        c.removeSelectedText();
        PrintedChars = TextEnd;
    }
    WriteObjectHeader(stream);
    SaveToStream(stream);
}

// ---- module -------------------------------------------------------------------------

void frRichStartup()
{
    frRichRenderer();
    // The rich-text editor form belongs to a designer, which this system lacks.
    frRegisterObject(TfrRichView::kClassName, [] { return std::make_unique<TfrRichView>(); }, nullptr,
                     frLoadStr(55222), nullptr);
}

void frRichShutdown()
{
    frEngine().RichRenderer.reset();
}
