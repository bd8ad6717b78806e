#pragma once
// The standard Type 1 fonts (Courier, Helvetica and Times families, registered
// as "FixedWidth", "Arial" and "Times-Roman" and their styles) with their
// WinAnsi width tables; no font program is embedded.
#include "pdf/PdfDoc.h"

#include <array>
#include <cstdint>

class TPdfType1Font : public TPdfFont {
public:
    using TPdfFont::TPdfFont;
    // Reads "MissingWidth", "FirstChar", "LastChar" and "Widths" of the dictionary.
    void SetData(TPdfDictionary* data) override;
    int GetCharWidth(std::string_view text, int index) const override;

protected:
    std::array<std::int16_t, 256> FWidths{};
    int FFirstChar = 0;
    int FLastChar = 0;
};

// One class serves the twelve standard faces; the face is chosen by its
// registered name.
class TPdfStandardType1Font : public TPdfType1Font {
public:
    TPdfStandardType1Font(TPdfXref* xref, const std::string& name);
};

// A font with a written "Widths" array and a font descriptor; reachable by no name.
class TPdfScript : public TPdfType1Font {
public:
    TPdfScript(TPdfXref* xref, const std::string& name);
};

// Widths of the codes 32 to 255 (PdfFontWidths.cpp, generated from AFM files).
using TPdfWidthTable = std::array<std::int16_t, 224>;
extern const TPdfWidthTable FIXED_WIDTH_W_ARRAY;
extern const TPdfWidthTable FIXED_WIDTH_BOLD_W_ARRAY;
extern const TPdfWidthTable FIXED_WIDTH_ITALIC_W_ARRAY;
extern const TPdfWidthTable FIXED_WIDTH_BOLDITALIC_W_ARRAY;
extern const TPdfWidthTable ARIAL_W_ARRAY;
extern const TPdfWidthTable ARIAL_BOLD_W_ARRAY;
extern const TPdfWidthTable ARIAL_ITALIC_W_ARRAY;
extern const TPdfWidthTable ARIAL_BOLDITALIC_W_ARRAY;
extern const TPdfWidthTable TIMES_ROMAN_W_ARRAY;
extern const TPdfWidthTable TIMES_BOLD_W_ARRAY;
extern const TPdfWidthTable TIMES_ITALIC_W_ARRAY;
extern const TPdfWidthTable TIMES_BOLDITALIC_W_ARRAY;
extern const TPdfWidthTable SCRIPT_W_ARRAY;

namespace pdf {

struct StandardFontFace {
    const char* registeredName;
    const char* baseFont;
    const TPdfWidthTable* widths;
};
// The twelve faces in registration order.
extern const std::array<StandardFontFace, 12> StandardFontFaces;

void RegisterStandardFonts();

} // namespace pdf
