#include "pdf/PdfFonts.h"

#include <iterator>

namespace {

const TPDF_STR_TBL_ROW TYPE1_FONT_STR_TABLE[] = {
    {"Type", "Font"},
    {"Subtype", "Type1"},
    {"Encoding", "WinAnsiEncoding"},
};
const TPDF_INT_TBL_ROW FIXED_WIDTH_INT_TABLE[] = {{"FirstChar", 32}, {"LastChar", 255}};
const TPDF_INT_TBL_ROW ARIAL_INT_TABLE[] = {{"FirstChar", 32}, {"LastChar", 255}};
const TPDF_INT_TBL_ROW TIMES_INT_TABLE[] = {{"FirstChar", 32}, {"LastChar", 255}};
const TPDF_INT_TBL_ROW SCRIPT_INT_TABLE[] = {{"FirstChar", 32}, {"LastChar", 255}};

const pdf::StandardFontFace* findFace(const std::string& name)
{
    for (const auto& face : pdf::StandardFontFaces)
        if (name == face.registeredName)
            return &face;
    return nullptr;
}

TPdfArray* widthsArray(TPdfXref* xref, const TPdfWidthTable& widths) { return new TPdfArray(xref, widths); }

template <typename T>
std::unique_ptr<TPdfFont> create(TPdfXref* xref, const std::string& name)
{
    return std::make_unique<T>(xref, name);
}

} // namespace

// No caller can reach the script font by name; its widths are a plain placeholder set.
const TPdfWidthTable SCRIPT_W_ARRAY = [] {
    TPdfWidthTable widths{};
    widths.fill(500);
    return widths;
}();

namespace pdf {

const std::array<StandardFontFace, 12> StandardFontFaces = {{
    {"FixedWidth", "Courier", &FIXED_WIDTH_W_ARRAY},
    {"FixedWidth-Bold", "Courier-Bold", &FIXED_WIDTH_BOLD_W_ARRAY},
    {"FixedWidth-Italic", "Courier-Oblique", &FIXED_WIDTH_ITALIC_W_ARRAY},
    {"FixedWidth-BoldItalic", "Courier-BoldOblique", &FIXED_WIDTH_BOLDITALIC_W_ARRAY},
    {"Arial", "Helvetica", &ARIAL_W_ARRAY},
    {"Arial-Bold", "Helvetica-Bold", &ARIAL_BOLD_W_ARRAY},
    {"Arial-Italic", "Helvetica-Oblique", &ARIAL_ITALIC_W_ARRAY},
    {"Arial-BoldItalic", "Helvetica-BoldOblique", &ARIAL_BOLDITALIC_W_ARRAY},
    {"Times-Roman", "Times-Roman", &TIMES_ROMAN_W_ARRAY},
    {"Times-Bold", "Times-Bold", &TIMES_BOLD_W_ARRAY},
    {"Times-Italic", "Times-Italic", &TIMES_ITALIC_W_ARRAY},
    {"Times-BoldItalic", "Times-BoldItalic", &TIMES_BOLDITALIC_W_ARRAY},
}};

void RegisterStandardFonts()
{
    for (const auto& face : StandardFontFaces)
        RegisterFontClass(face.registeredName, &create<TPdfStandardType1Font>);
}

} // namespace pdf

void TPdfType1Font::SetData(TPdfDictionary* data)
{
    TPdfFont::SetData(data);
    TPdfNumber* missing = data->PdfNumberByName("MissingWidth");
    FWidths.fill(static_cast<std::int16_t>(missing ? missing->Value() : 0));
    TPdfNumber* first = data->PdfNumberByName("FirstChar");
    TPdfNumber* last = data->PdfNumberByName("LastChar");
    FFirstChar = first ? first->Value() : 0;
    FLastChar = last ? last->Value() : 0;
    TPdfArray* widths = data->PdfArrayByName("Widths");
    if (!widths)
        return;
    for (int k = 0; k < widths->ItemCount(); ++k) {
        const int code = FFirstChar + k;
        auto* number = dynamic_cast<TPdfNumber*>(widths->Items(k));
        if (number && code >= 0 && code < 256)
            FWidths[static_cast<std::size_t>(code)] = static_cast<std::int16_t>(number->Value());
    }
}

int TPdfType1Font::GetCharWidth(std::string_view text, int index) const
{
    if (index < 1 || index > static_cast<int>(text.size()))
        return 0;
    return FWidths[static_cast<unsigned char>(text[static_cast<std::size_t>(index - 1)])];
}

TPdfStandardType1Font::TPdfStandardType1Font(TPdfXref* xref, const std::string& name) : TPdfType1Font(xref, name)
{
    const pdf::StandardFontFace* face = findFace(name);
    if (!face)
        throw EPdfClassNotFound("Class " + name + " not found");
    auto* dictionary = new TPdfDictionary(xref);
    xref->AddObject(dictionary);
    AddStrElements(*dictionary, TYPE1_FONT_STR_TABLE, std::size(TYPE1_FONT_STR_TABLE));
    const std::string family = name.substr(0, name.find('-'));
    if (family == "FixedWidth")
        AddIntElements(*dictionary, FIXED_WIDTH_INT_TABLE, std::size(FIXED_WIDTH_INT_TABLE));
    else if (family == "Arial")
        AddIntElements(*dictionary, ARIAL_INT_TABLE, std::size(ARIAL_INT_TABLE));
    else
        AddIntElements(*dictionary, TIMES_INT_TABLE, std::size(TIMES_INT_TABLE));
    dictionary->AddNameItem("BaseFont", face->baseFont);
    dictionary->AddInternalItem("Widths", widthsArray(xref, *face->widths));
    SetData(dictionary);
}

TPdfScript::TPdfScript(TPdfXref* xref, const std::string& name) : TPdfType1Font(xref, name)
{
    auto* dictionary = new TPdfDictionary(xref);
    xref->AddObject(dictionary);
    AddStrElements(*dictionary, TYPE1_FONT_STR_TABLE, std::size(TYPE1_FONT_STR_TABLE));
    AddIntElements(*dictionary, SCRIPT_INT_TABLE, std::size(SCRIPT_INT_TABLE));
    dictionary->AddNameItem("BaseFont", "Script");
    auto* descriptor = new TPdfDictionary(xref);
    xref->AddObject(descriptor);
    descriptor->AddNameItem("Type", "FontDescriptor");
    descriptor->AddNameItem("FontName", "Type1");
    descriptor->AddNameItem("Encoding", "WinAnsiEncoding");
    descriptor->AddNumberItem("Ascent", 758);
    descriptor->AddNumberItem("CapHeight", 758);
    descriptor->AddNumberItem("Descent", -363);
    descriptor->AddNumberItem("Flags", 96);
    descriptor->AddNumberItem("ItalicAngle", 0);
    descriptor->AddNumberItem("StemV", 78);
    descriptor->AddNumberItem("MissingWidth", 202);
    descriptor->AddItem("FontBBox", new TPdfArray(xref, {-184, -363, 505, 758}));
    dictionary->AddItem("FontDescriptor", descriptor);
    dictionary->AddItem("Widths", widthsArray(xref, SCRIPT_W_ARRAY));
    SetData(dictionary);
}
