#pragma once
#include "reportengine/FR_Class.h"

#include <memory>

// The rich-text object: formatted text held as RTF (platform/RichText.h) in a
// QTextDocument, with bracketed expressions replaced like a memo's, a height
// that follows the text laid out at the object's width, and page splits
// between lines. Page units are laid out as pixels at 96 per inch, the
// measuring surface's resolution.

class QTextDocument;

class TfrRichView : public TfrStretcheable {
public:
    static constexpr const char* kClassName = "TfrRichView";
    TfrRichView();
    ~TfrRichView() override;
    const char* ClassName() const override { return kClassName; }

    std::int32_t PrintedChars = 0; // characters printed on earlier page parts
    std::int32_t TextEnd = 0;      // position after the last character of the last ShowRich
    std::int32_t TextStart = 0;    // where the next formatting starts
    // The object's own rich text; the study report loads its conclusion here.
    std::unique_ptr<QTextDocument> RichEdit;
    bool KeepExpressions = false;

    void Assign(const TfrView& from) override;
    // The field's content read as RTF.
    void GetBlob(TField* field) override;
    void Draw(TfrCanvas& canvas) override;
    void Print(TfrStream& stream) override;
    void LoadFromStream(TfrStream& stream) override;
    void SaveToStream(TfrStream& stream) override;
    std::int32_t CalcHeight() override;
    std::int32_t MinHeight() override { return 8; }
    std::int32_t RemainHeight() override;

    // Replaces the bracketed expressions of one line of RichRenderer by their
    // values, at the document's own character positions; a value takes the
    // format of the expression's first character.
    void GetRichData(int line);
    // Height in page units of the text from TextStart to the end at the
    // object's width (8 for an empty text).
    std::int32_t DoCalcHeight();
    // Lays out from TextStart what fits the object's height (at least one
    // line) and sets TextEnd after it; with `render` draws it (RichEdit) into
    // DeviceRect on Canvas, else measures RichRenderer.
    void ShowRich(bool render);

private:
    void PrepareText();
    void ExpandRenderer();
};

// The engine's hidden document in which rich objects expand and measure.
QTextDocument& frRichRenderer();

// Module start-up (RichRenderer, registration after the shape) and shut-down.
void frRichStartup();
void frRichShutdown();
