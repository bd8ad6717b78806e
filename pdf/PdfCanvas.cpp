// The page canvas of PdfDoc.h: every operation appends one LF-terminated line
// of operators to the current page's content stream.
#include "pdf/PdfDoc.h"

#include "platform/TextCodec.h"

#include <cmath>

namespace {

std::string toWinAnsi(std::string_view utf8) { return zalb::codec::utf8ToCp1252(utf8); }

} // namespace

// ---------------------------------------------------------------- attribute

void TPdfCanvasAttribute::SetWordSpace(float value)
{
    if (value < 0)
        throw EPdfInvalidValue("SetWordSpace --invalid word space");
    if (value != FWordSpace)
        FWordSpace = value;
}

void TPdfCanvasAttribute::SetCharSpace(float value)
{
    if (value < -30 || value > 300)
        throw EPdfInvalidValue("SetCharSpace --invalid char space");
    if (value != FCharSpace)
        FCharSpace = value;
}

void TPdfCanvasAttribute::SetFontSize(float value)
{
    if (value < 0 || value > 300)
        throw EPdfInvalidValue("SetFontSize --invalid font size");
    if (value != FFontSize)
        FFontSize = value;
}

void TPdfCanvasAttribute::SetLeading(float value)
{
    if (value < 0 || value > 300)
        throw EPdfInvalidValue("SetLeading --invalid leading");
    if (value != FLeading)
        FLeading = value;
}

void TPdfCanvasAttribute::SetHorizontalScaling(std::uint16_t value)
{
    if (value < 10 || value > 300)
        throw EPdfInvalidValue("SetHorizontalScaling --invalid horizontal scaling");
    if (value != FHorizontalScaling)
        FHorizontalScaling = value;
}

// Width of the character at 0-based i with its character and word spacing.
float TPdfCanvasAttribute::charWidth(std::string_view text, std::size_t i) const
{
    const int glyph = FFont ? FFont->GetCharWidth(text, static_cast<int>(i) + 1) : 0;
    float width = static_cast<float>(glyph * static_cast<double>(FFontSize) / 1000);
    if (FHorizontalScaling != 100)
        width = static_cast<float>(FHorizontalScaling * static_cast<double>(width) / 100);
    if (width > 0)
        width += FCharSpace;
    else
        width = 0;
    if (text[i] == ' ' && FWordSpace > 0 && i + 1 != text.size())
        width += FWordSpace;
    return width;
}

float TPdfCanvasAttribute::TextWidth(std::string_view text) const
{
    float sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        sum += charWidth(text, i);
    return sum - FCharSpace;
}

float TPdfCanvasAttribute::TextWidthUntil(std::string_view text, double start, double limit) const
{
    // With no negative character space every width is >= 0, so the partial sums
    // only grow: once one reaches the limit the whole text does too.
    if (FCharSpace < 0)
        return TextWidth(text);
    float sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        sum += charWidth(text, i);
        if (start + static_cast<double>(sum - FCharSpace) >= limit)
            return sum - FCharSpace;
    }
    return sum - FCharSpace;
}

int TPdfCanvasAttribute::MeasureText(std::string_view text, float width) const
{
    float sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        sum += charWidth(text, i);
        if (sum > width)
            return static_cast<int>(i);
    }
    return static_cast<int>(text.size());
}

// ---------------------------------------------------------------- canvas

TPdfCanvas::TPdfCanvas(TPdfDoc* doc) : FDoc(doc) {}

void TPdfCanvas::detach()
{
    FPage = nullptr;
    FContents = nullptr;
    FAttribute = TPdfCanvasAttribute();
}

void TPdfCanvas::WriteString(std::string_view text)
{
    if (IsVirtual || !FContents)
        return;
    FContents->Stream().append(text);
}

TPdfByteStream* TPdfCanvas::output()
{
    return IsVirtual || !FContents ? nullptr : &FContents->Stream();
}

void TPdfCanvas::writeLine(std::initializer_list<double> values, std::string_view op)
{
    TPdfByteStream* out = output();
    if (!out)
        return;
    for (double v : values) {
        pdf::AppendFloatR(*out, v);
        *out += ' ';
    }
    *out += op;
    *out += '\n';
}

void TPdfCanvas::writeLine(long long value, std::string_view op)
{
    TPdfByteStream* out = output();
    if (!out)
        return;
    pdf::AppendInt(*out, value);
    *out += ' ';
    *out += op;
    *out += '\n';
}

void TPdfCanvas::SetPage(TPdfDictionary* page)
{
    if (FPage) {
        FPage->AddInternalItem("_Font", new TPdfName(FAttribute.Font() ? FAttribute.Font()->Name() : std::string()));
        FPage->AddInternalItem("_Font_Size", new TPdfReal(FAttribute.FontSize()));
        FPage->AddInternalItem("_Word_Space", new TPdfReal(FAttribute.WordSpace()));
        FPage->AddInternalItem("_Char_Space", new TPdfReal(FAttribute.CharSpace()));
        FPage->AddInternalItem("_HScalling", new TPdfNumber(FAttribute.HorizontalScaling()));
        FPage->AddInternalItem("_Leading", new TPdfReal(FAttribute.Leading()));
    }
    FPage = page;
    FContents = page ? page->PdfStreamByName("Contents") : nullptr;
    if (!page)
        return;
    if (TPdfName* font = page->PdfNameByName("_Font")) {
        FAttribute.SetFont(font->Value().empty() ? nullptr : FDoc->GetFont(font->Value()));
        const auto real = [&](const char* key) {
            TPdfReal* value = page->PdfRealByName(key);
            return value ? static_cast<float>(value->Value()) : 0.0f;
        };
        FAttribute.SetFontSize(real("_Font_Size"));
        FAttribute.SetWordSpace(real("_Word_Space"));
        FAttribute.SetCharSpace(real("_Char_Space"));
        TPdfNumber* scaling = page->PdfNumberByName("_HScalling");
        FAttribute.SetHorizontalScaling(static_cast<std::uint16_t>(scaling ? scaling->Value() : 100));
        FAttribute.SetLeading(real("_Leading"));
        return;
    }
    FAttribute.SetFont(nullptr);
    SetFont("Arial", 10);
    FAttribute.SetCharSpace(0);
    FAttribute.SetWordSpace(0);
    FAttribute.SetHorizontalScaling(100);
    FAttribute.SetLeading(0);
}

TPdfDictionary* TPdfCanvas::GetPage() const
{
    if (!FPage)
        throw EPdfInvalidOperation("GetPage --the Page is nil");
    return FPage;
}

TPdfDoc* TPdfCanvas::GetDoc() const
{
    if (!FDoc)
        throw EPdfInvalidOperation("ERROR: GetDoc documant is nil.");
    return FDoc;
}

int TPdfCanvas::GetPageWidth() const
{
    TPdfArray* box = GetPage()->PdfArrayByName("MediaBox");
    auto* width = box ? dynamic_cast<TPdfNumber*>(box->Items(2)) : nullptr;
    return width ? width->Value() : GetDoc()->DefaultPageWidth;
}

int TPdfCanvas::GetPageHeight() const
{
    TPdfArray* box = GetPage()->PdfArrayByName("MediaBox");
    auto* height = box ? dynamic_cast<TPdfNumber*>(box->Items(3)) : nullptr;
    return height ? height->Value() : GetDoc()->DefaultPageHeight;
}

void TPdfCanvas::SetPageWidth(int width)
{
    TPdfArray* box = GetPage()->PdfArrayByName("MediaBox");
    auto* number = box ? dynamic_cast<TPdfNumber*>(box->Items(2)) : nullptr;
    if (!number)
        throw EPdfInvalidOperation("Can not chenge width of this page..");
    number->SetValue(width);
}

void TPdfCanvas::SetPageHeight(int height)
{
    TPdfArray* box = GetPage()->PdfArrayByName("MediaBox");
    auto* number = box ? dynamic_cast<TPdfNumber*>(box->Items(3)) : nullptr;
    if (!number)
        throw EPdfInvalidOperation("Can not chenge height of this page..");
    number->SetValue(height);
}

void TPdfCanvas::GSave() { WriteString("q\n"); }
void TPdfCanvas::GRestore() { WriteString("Q\n"); }
void TPdfCanvas::Concat(float a, float b, float c, float d, float e, float f) { writeLine({a, b, c, d, e, f}, "cm"); }
void TPdfCanvas::SetFlat(std::uint8_t flatness) { writeLine(flatness, "i"); }
void TPdfCanvas::SetLineCap(TLineCapStyle style) { writeLine(int(style), "J"); }
void TPdfCanvas::SetLineJoin(TLineJoinStyle style) { writeLine(int(style), "j"); }
void TPdfCanvas::SetMiterLimit(std::uint8_t limit) { writeLine(limit, "M"); }
void TPdfCanvas::SetLineWidth(float width) { writeLine({width}, "w"); }

void TPdfCanvas::SetDash(const std::vector<std::uint8_t>& dashes, std::uint8_t phase)
{
    TPdfByteStream* out = output();
    if (!out)
        return;
    *out += '[';
    if (!dashes.empty() && dashes.front() != 0)
        for (std::uint8_t dash : dashes) {
            pdf::AppendInt(*out, dash);
            *out += ' ';
        }
    *out += "] ";
    writeLine(phase, "d");
}

void TPdfCanvas::MoveTo(float x, float y) { writeLine({x, y}, "m"); }
void TPdfCanvas::LineTo(float x, float y) { writeLine({x, y}, "l"); }
void TPdfCanvas::CurveToC(float x1, float y1, float x2, float y2, float x3, float y3)
{
    writeLine({x1, y1, x2, y2, x3, y3}, "c");
}
void TPdfCanvas::CurveToV(float x2, float y2, float x3, float y3) { writeLine({x2, y2, x3, y3}, "v"); }
void TPdfCanvas::CurveToY(float x1, float y1, float x3, float y3) { writeLine({x1, y1, x3, y3}, "y"); }
void TPdfCanvas::Rectangle(float x, float y, float w, float h) { writeLine({x, y, w, h}, "re"); }
void TPdfCanvas::Closepath() { WriteString("h\n"); }
void TPdfCanvas::NewPath() { WriteString("n\n"); }
void TPdfCanvas::Stroke() { WriteString("S\n"); }
void TPdfCanvas::ClosePathStroke() { WriteString("s\n"); }
void TPdfCanvas::Fill() { WriteString("f\n"); }
void TPdfCanvas::Eofill() { WriteString("f*\n"); }
void TPdfCanvas::FillStroke() { WriteString("B\n"); }
void TPdfCanvas::ClosepathFillStroke() { WriteString("b\n"); }
void TPdfCanvas::EofillStroke() { WriteString("B*\n"); }
void TPdfCanvas::ClosepathEofillStroke() { WriteString("b*\n"); }
void TPdfCanvas::Clip() { WriteString("W\n"); }
void TPdfCanvas::Eoclip() { WriteString("W*\n"); }
void TPdfCanvas::BeginText() { WriteString("BT\n"); }
void TPdfCanvas::EndText() { WriteString("ET\n"); }
void TPdfCanvas::MoveTextPoint(float x, float y) { writeLine({x, y}, "Td"); }

void TPdfCanvas::SetTextMatrix(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d, std::uint16_t x,
                               std::uint16_t y)
{
    TPdfByteStream* out = output();
    if (!out)
        return;
    for (std::uint16_t v : {a, b, c, d, x}) {
        pdf::AppendInt(*out, v);
        *out += ' ';
    }
    writeLine(y, "Tm");
}

void TPdfCanvas::MoveToNextLine() { WriteString("T*\n"); }

void TPdfCanvas::writeText(std::string_view winAnsi, std::string_view op)
{
    TPdfByteStream* out = output();
    if (!out)
        return;
    *out += '(';
    pdf::AppendEscapedText(*out, winAnsi);
    *out += ") ";
    *out += op;
    *out += '\n';
}

void TPdfCanvas::ShowTextWinAnsi(std::string_view winAnsi) { writeText(winAnsi, "Tj"); }

void TPdfCanvas::ShowText(std::string_view utf8) { ShowTextWinAnsi(toWinAnsi(utf8)); }

void TPdfCanvas::ShowTextNextLine(std::string_view utf8) { writeText(toWinAnsi(utf8), "'"); }

void TPdfCanvas::SetFontAndSize(std::string_view resource, float size)
{
    TPdfByteStream* out = output();
    if (!out)
        return;
    *out += resource;
    *out += ' ';
    writeLine({size}, "Tf");
}

void TPdfCanvas::SetCharSpace(float value)
{
    if (value == FAttribute.CharSpace())
        return;
    FAttribute.SetCharSpace(value);
    writeLine({value}, "Tc");
}

void TPdfCanvas::SetWordSpace(float value)
{
    if (value == FAttribute.WordSpace())
        return;
    FAttribute.SetWordSpace(value);
    writeLine({value}, "Tw");
}

void TPdfCanvas::SetHorizontalScaling(std::uint16_t value)
{
    if (value == FAttribute.HorizontalScaling())
        return;
    FAttribute.SetHorizontalScaling(value);
    writeLine(value, "Tz");
}

void TPdfCanvas::SetLeading(float value)
{
    if (value == FAttribute.Leading())
        return;
    FAttribute.SetLeading(value);
    writeLine({value}, "TL");
}

void TPdfCanvas::SetTextRenderingMode(TTextRenderingMode mode) { writeLine(int(mode), "Tr"); }
void TPdfCanvas::SetTextRise(std::uint16_t rise) { writeLine(rise, "Ts"); }

void TPdfCanvas::ExecuteXObject(std::string_view name)
{
    TPdfByteStream* out = output();
    if (!out)
        return;
    *out += '/';
    *out += name;
    *out += " Do\n";
}

void TPdfCanvas::writeColor(TPdfColor color, std::string_view op)
{
    if (color < 0)
        color = 0;
    const auto channel = [&](int shift) { return ((color >> shift) & 0xFF) / 255.0; };
    writeLine({channel(0), channel(8), channel(16)}, op);
}

void TPdfCanvas::SetRGBFillColor(TPdfColor color) { writeColor(color, "rg"); }
void TPdfCanvas::SetRGBStrokeColor(TPdfColor color) { writeColor(color, "RG"); }

void TPdfCanvas::SetFont(std::string_view name, float size)
{
    TPdfFont* font = GetDoc()->GetFont(name);
    if (font == FAttribute.Font() && size == FAttribute.FontSize())
        return;
    TPdfName* resourceName = font->Data()->PdfNameByName("Name");
    const std::string resource = resourceName ? resourceName->Value() : std::string();
    TPdfDictionary* resources = GetPage()->PdfDictionaryByName("Resources");
    TPdfDictionary* fonts = resources ? resources->PdfDictionaryByName("Font") : nullptr;
    if (fonts && !fonts->ValueByName(resource))
        fonts->AddItem(resource, font->Data());
    if (FContents)
        SetFontAndSize("/" + pdf::EscapeName(resource), size);
    FAttribute.SetFont(font);
    FAttribute.SetFontSize(size);
}

void TPdfCanvas::TextOut(float x, float y, std::string_view utf8)
{
    BeginText();
    MoveTextPoint(x, y);
    ShowText(utf8);
    EndText();
}

void TPdfCanvas::TextRect(const TPdfRect& rect, std::string_view utf8, TPdfAlignment alignment, bool clipping)
{
    const std::string text = toWinAnsi(utf8);
    const float w = FAttribute.TextWidth(text);
    float offset = 0;
    // Halves go to the even integer.
    if (alignment == paRightJustify)
        offset = (rect.Right - rect.Left) - static_cast<float>(std::nearbyint(w));
    else if (alignment == paCenter)
        offset = static_cast<float>(std::nearbyint((rect.Right - rect.Left - w) / 2));
    if (clipping) {
        GSave();
        MoveTo(rect.Left, rect.Top);
        LineTo(rect.Left, rect.Bottom);
        LineTo(rect.Right, rect.Bottom);
        LineTo(rect.Right, rect.Top);
        Closepath();
        Clip();
        NewPath();
    }
    BeginText();
    MoveTextPoint(rect.Left + offset, static_cast<float>(rect.Top - FAttribute.FontSize() * 0.85));
    ShowTextWinAnsi(text);
    EndText();
    if (clipping)
        GRestore();
}

std::string TPdfCanvas::GetNextWord(std::string_view text, int& index)
{
    const int length = static_cast<int>(text.size());
    if (index < 1 || index > length)
        return std::string();
    int pos = index;
    for (; pos < length; ++pos) {
        const char c = text[static_cast<std::size_t>(pos - 1)];
        if (c == ' ')
            break;
        if (c == '\n' && pos > 1 && text[static_cast<std::size_t>(pos - 2)] == '\r')
            break;
    }
    std::string word(text.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(pos - index + 1)));
    index = pos + 1;
    return word;
}

void TPdfCanvas::MultilineTextRect(const TPdfRect& rect, std::string_view utf8, bool wordwrap)
{
    const std::string text = toWinAnsi(utf8);
    const int length = static_cast<int>(text.size());
    float top = rect.Top;
    const auto endsWithSpace = [](const std::string& s) { return !s.empty() && s.back() == ' '; };
    const auto showCut = [&](const std::string& line) {
        const int fit = FAttribute.MeasureText(line, rect.Right - rect.Left);
        ShowTextWinAnsi(std::string_view(line).substr(0, static_cast<std::size_t>(fit)));
    };

    BeginText();
    MoveTextPoint(rect.Left, static_cast<float>(top - FAttribute.FontSize() * 0.85));
    int index = 1;
    std::string line = GetNextWord(text, index);
    float x = rect.Left + FAttribute.TextWidth(line);
    if (endsWithSpace(line))
        x += FAttribute.WordSpace();
    while (index <= length) {
        bool forceBreak = false;
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
            line.resize(line.size() - 2);
            forceBreak = true;
        }
        const std::string word = GetNextWord(text, index);
        const float ww = FAttribute.TextWidth(word);
        if ((wordwrap && x + ww > rect.Right) || forceBreak) {
            if (!line.empty())
                showCut(line);
            line.clear();
            MoveToNextLine();
            top -= FAttribute.Leading();
            if (rect.Bottom + FAttribute.FontSize() > top) {
                EndText();
                return;
            }
            x = rect.Left;
        }
        x += ww;
        if (endsWithSpace(word))
            x += FAttribute.WordSpace();
        line += word;
    }
    if (!line.empty())
        showCut(line);
    EndText();
}

float TPdfCanvas::TextWidth(std::string_view utf8) const { return FAttribute.TextWidth(toWinAnsi(utf8)); }

int TPdfCanvas::MeasureText(std::string_view utf8, float width) const
{
    return FAttribute.MeasureText(toWinAnsi(utf8), width);
}

void TPdfCanvas::addXObjectResource(std::string_view name, const char* operation)
{
    TPdfXObject* xobject = GetDoc()->GetXObject(name);
    if (!xobject)
        throw EPdfInvalidValue(std::string(operation) + " --XObject not found: " + std::string(name));
    TPdfDictionary* resources = GetPage()->PdfDictionaryByName("Resources");
    TPdfDictionary* xobjects = resources ? resources->PdfDictionaryByName("XObject") : nullptr;
    if (xobjects && !xobjects->ValueByName(name))
        xobjects->AddItem(name, xobject);
}

void TPdfCanvas::DrawXObject(float x, float y, float w, float h, std::string_view name)
{
    addXObjectResource(name, "DrawXObject");
    GSave();
    Concat(w, 0, 0, h, x, y);
    ExecuteXObject(pdf::EscapeName(std::string(name)));
    GRestore();
}

void TPdfCanvas::DrawXObjectEx(float x, float y, float w, float h, float clipX, float clipY, float clipW, float clipH,
                               std::string_view name)
{
    addXObjectResource(name, "DrawXObjectEx");
    GSave();
    Rectangle(clipX, clipY, clipW, clipH);
    Clip();
    NewPath();
    Concat(w, 0, 0, h, x, y);
    ExecuteXObject(pdf::EscapeName(std::string(name)));
    GRestore();
}

void TPdfCanvas::Ellipse(float x, float y, float w, float h)
{
    const double k = 11.0 / 20.0;
    const double hw = w / 2.0, hh = h / 2.0;
    MoveTo(x, static_cast<float>(y + hh));
    const auto curve = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
        writeLine({static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
                   static_cast<float>(x3), static_cast<float>(y3)},
                  "c");
    };
    curve(x, y + hh - k * hh, x + hw - k * hw, y, x + hw, y);
    curve(x + hw + k * hw, y, x + w, y + hh - k * hh, x + w, y + hh);
    curve(x + w, y + hh + k * hh, x + hw + k * hw, y + h, x + hw, y + h);
    curve(x + hw - k * hw, y + h, x, y + hh + k * hh, x, y + hh);
}
