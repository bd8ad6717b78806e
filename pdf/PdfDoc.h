#pragma once
// One PDF document under construction (numbering, catalog, information, page
// tree, fonts, image XObjects, cross-reference table, trailer) and its page
// canvas. Texts handed to the document and the canvas are UTF-8; they are
// written and measured as WinAnsi (Windows-1252) bytes.
#include "pdf/PdfTypes.h"
#include "pdf/PdfWorkers.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TPdfDoc;
class TPdfCanvas;
class TPdfDestination;
class TPdfOutlineRoot;

// ---------------------------------------------------------------- cross-reference table

struct TPdfXrefEntry {
    std::string EntryType = "n";
    std::int32_t ByteOffset = -1;
    std::int32_t GenerationNumber = 0;
    std::unique_ptr<TPdfObject> Value;
    std::string GetAsString() const;
};

class TPdfXref : public TPdfObjectMgr {
public:
    TPdfXref();
    ~TPdfXref() override;
    void AddObject(TPdfObject* object) override;
    TPdfObject* GetObject(std::int32_t objectNumber) const override;
    TPdfXrefEntry& GetItem(int index) { return *FEntries.at(static_cast<std::size_t>(index)); }
    int GetItemCount() const { return static_cast<int>(FEntries.size()); }
    void WriteToStream(TPdfByteStream& out) const;

private:
    std::vector<std::unique_ptr<TPdfXrefEntry>> FEntries;
};

class TPdfHeader {
public:
    void WriteToStream(TPdfByteStream& out) const;
};

class TPdfTrailer {
public:
    explicit TPdfTrailer(TPdfObjectMgr* objectMgr);
    TPdfDictionary& Attributes() { return *FAttributes; }
    std::int32_t XrefAddress = 0;
    void WriteToStream(TPdfByteStream& out);

private:
    std::unique_ptr<TPdfDictionary> FAttributes;
};

// ---------------------------------------------------------------- dictionary wrappers

class TPdfDictionaryWrapper {
public:
    virtual ~TPdfDictionaryWrapper() = default;
    virtual void SetData(TPdfDictionary* data) { FData = data; }
    TPdfDictionary* Data() const { return FData; }
    bool HasData() const { return FData != nullptr; }

protected:
    TPdfDictionary* FData = nullptr; // an indirect object owned by the cross-reference table
};

class TPdfInfo : public TPdfDictionaryWrapper {
public:
    void SetAuthor(std::string_view utf8);
    void SetCreator(std::string_view utf8);
    void SetTitle(std::string_view utf8);
    void SetSubject(std::string_view utf8);
    void SetKeywords(std::string_view utf8);
    void SetCreationDate(TDateTime value);
    void SetModDate(TDateTime value);
    std::string GetAuthor() const;
    std::string GetCreator() const;
    std::string GetTitle() const;
    std::string GetSubject() const;
    std::string GetKeywords() const;
    TDateTime GetCreationDate() const; // 0 when absent or unreadable
    TDateTime GetModDate() const;

private:
    void setText(std::string_view key, std::string_view utf8);
    std::string getText(std::string_view key) const;
    TDateTime getDate(std::string_view key) const;
};

enum TPdfPageLayout { plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };
enum TPdfPageMode { pmUseNone, pmUseOutlines, pmUseThumbs, pmFullScreen };
enum TPdfViewerPreference : std::uint8_t {
    vpHideToolbar = 1,
    vpHideMenubar = 2,
    vpHideWindowUI = 4,
    vpFitWindow = 8,
    vpCenterWindow = 16
};
using TPdfViewerPreferences = std::uint8_t; // a set of TPdfViewerPreference bits

extern const std::array<const char*, 4> PDF_PAGE_LAYOUT_NAMES;
extern const std::array<const char*, 4> PDF_PAGE_MODE_NAMES;
extern const std::array<const char*, 8> PDF_DESTINATION_TYPE_NAMES;
extern const std::array<const char*, 13> PDF_ANNOTATION_TYPE_NAMES;

class TPdfCatalog : public TPdfDictionaryWrapper {
public:
    void SetPages(TPdfDictionary* pages);
    TPdfDictionary* GetPages() const;
    void SetPageLayout(TPdfPageLayout layout);
    TPdfPageLayout GetPageLayout() const;
    void SetPageMode(TPdfPageMode mode);
    TPdfPageMode GetPageMode() const;
    void SetNonFullScreenPageMode(TPdfPageMode mode);
    TPdfPageMode GetNonFullScreenPageMode() const;
    void SetViewerPreference(TPdfViewerPreferences preferences);
    TPdfViewerPreferences GetViewerPreference() const;
    // Not owned: destinations belong to the document.
    TPdfDestination* OpenAction = nullptr;
    void SaveOpenAction();
};

// ---------------------------------------------------------------- fonts

struct TPDF_STR_TBL_ROW {
    const char* Key;
    const char* Value;
};
struct TPDF_INT_TBL_ROW {
    const char* Key;
    std::int32_t Value;
};

class TPdfFont : public TPdfDictionaryWrapper {
public:
    TPdfFont(TPdfXref* xref, std::string name);
    const std::string& Name() const { return FName; }
    // Width of the WinAnsi byte at the 1-based index, in thousandths of the text size.
    virtual int GetCharWidth(std::string_view text, int index) const;

protected:
    static void AddStrElements(TPdfDictionary& dictionary, const TPDF_STR_TBL_ROW* rows, std::size_t count);
    static void AddIntElements(TPdfDictionary& dictionary, const TPDF_INT_TBL_ROW* rows, std::size_t count);
    TPdfXref* FXref;

private:
    std::string FName;
};

using TPdfFontFactory = std::unique_ptr<TPdfFont> (*)(TPdfXref* xref, const std::string& name);

// ---------------------------------------------------------------- outlines and destinations

enum TPdfDestinationType { dtXYZ, dtFit, dtFitH, dtFitV, dtFitR, dtFitB, dtFitBH, dtFitBV };
enum TPdfAnnotationSubType { asTextNotes, asLink };

class TPdfDestination {
public:
    explicit TPdfDestination(TPdfDoc* doc);
    TPdfDoc* Doc() const { return FDoc; }
    TPdfDictionary* Page() const { return FPage; }
    TPdfDestinationType DestinationType = dtXYZ;
    std::int32_t GetElement(int index) const { return FElements.at(static_cast<std::size_t>(index)); }
    void SetElement(int index, std::int32_t value);
    float Zoom() const { return FZoom; }
    void SetZoom(float zoom);
    int GetPageWidth() const;
    int GetPageHeight() const;
    // A new direct array; the caller owns it (or hands it to a container).
    TPdfArray* GetValue() const;

private:
    TPdfDoc* FDoc;
    TPdfDictionary* FPage;
    std::array<std::int32_t, 4> FElements{}; // Left, Top, Right, Bottom
    float FZoom = 1.0f;
};

class TPdfOutlineEntry : public TPdfDictionaryWrapper {
public:
    explicit TPdfOutlineEntry(TPdfOutlineEntry* parent);
    TPdfOutlineEntry* AddChild();
    virtual void Save();

    TPdfOutlineEntry* Parent = nullptr;
    TPdfOutlineEntry* Next = nullptr;
    TPdfOutlineEntry* Prev = nullptr;
    TPdfOutlineEntry* First = nullptr;
    TPdfOutlineEntry* Last = nullptr;
    TPdfDestination* Dest = nullptr; // not owned
    TPdfDoc* Doc = nullptr;
    std::string Title; // UTF-8
    bool Opened = false;
    std::int32_t Count = 0;

protected:
    TPdfOutlineEntry() = default;
};

class TPdfOutlineRoot : public TPdfOutlineEntry {
public:
    explicit TPdfOutlineRoot(TPdfDoc* doc);
    void Save() override;
};

// ---------------------------------------------------------------- canvas

using TPdfColor = std::int32_t; // 0x00BBGGRR
enum TLineCapStyle { lcButt_End, lcRound_End, lcProjectingSquareEnd };
enum TLineJoinStyle { ljMiterJoin, ljRoundJoin, ljBevelJoin };
enum TTextRenderingMode {
    trFill,
    trStroke,
    trFillThenStroke,
    trInvisible,
    trFillClipping,
    trStrokeClipping,
    trFillStrokeClipping,
    trClipping
};

class TPdfCanvasAttribute {
public:
    float WordSpace() const { return FWordSpace; }
    float CharSpace() const { return FCharSpace; }
    float FontSize() const { return FFontSize; }
    TPdfFont* Font() const { return FFont; }
    float Leading() const { return FLeading; }
    std::uint16_t HorizontalScaling() const { return FHorizontalScaling; }
    void SetWordSpace(float value);
    void SetCharSpace(float value);
    void SetFontSize(float value);
    void SetFont(TPdfFont* font) { FFont = font; }
    void SetLeading(float value);
    void SetHorizontalScaling(std::uint16_t value);
    // WinAnsi bytes.
    float TextWidth(std::string_view text) const;
    // TextWidth, except that summing stops once start + the width so far reaches
    // limit: a result with start + result >= limit only says the text reaches it.
    float TextWidthUntil(std::string_view text, double start, double limit) const;
    int MeasureText(std::string_view text, float width) const;

private:
    float charWidth(std::string_view text, std::size_t i) const;
    float FWordSpace = 0, FCharSpace = 0, FFontSize = 0;
    TPdfFont* FFont = nullptr;
    float FLeading = 0;
    std::uint16_t FHorizontalScaling = 0;
};

class TPdfCanvas {
public:
    explicit TPdfCanvas(TPdfDoc* doc);
    TPdfCanvas(const TPdfCanvas&) = delete;
    TPdfCanvas& operator=(const TPdfCanvas&) = delete;

    void SetPage(TPdfDictionary* page);
    TPdfDictionary* GetPage() const;
    TPdfDoc* GetDoc() const;
    int GetPageWidth() const;
    int GetPageHeight() const;
    void SetPageWidth(int width);
    void SetPageHeight(int height);
    const TPdfCanvasAttribute& Attribute() const { return FAttribute; }
    bool IsVirtual = false;
    TPdfStream* Contents() const { return FContents; }

    // Special graphics state.
    void GSave();
    void GRestore();
    void Concat(float a, float b, float c, float d, float e, float f);
    // General graphics state.
    void SetFlat(std::uint8_t flatness);
    void SetLineCap(TLineCapStyle style);
    void SetLineJoin(TLineJoinStyle style);
    void SetMiterLimit(std::uint8_t limit);
    void SetLineWidth(float width);
    void SetDash(const std::vector<std::uint8_t>& dashes, std::uint8_t phase);
    // Paths.
    void MoveTo(float x, float y);
    void LineTo(float x, float y);
    void CurveToC(float x1, float y1, float x2, float y2, float x3, float y3);
    void CurveToV(float x2, float y2, float x3, float y3);
    void CurveToY(float x1, float y1, float x3, float y3);
    void Rectangle(float x, float y, float w, float h);
    void Closepath();
    void NewPath();
    void Stroke();
    void ClosePathStroke();
    void Fill();
    void Eofill();
    void FillStroke();
    void ClosepathFillStroke();
    void EofillStroke();
    void ClosepathEofillStroke();
    void Clip();
    void Eoclip();
    // Text.
    void BeginText();
    void EndText();
    void MoveTextPoint(float x, float y);
    void SetTextMatrix(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d, std::uint16_t x,
                       std::uint16_t y);
    void MoveToNextLine();
    void ShowText(std::string_view utf8);
    void ShowTextNextLine(std::string_view utf8);
    void ShowTextWinAnsi(std::string_view winAnsi);
    void SetFontAndSize(std::string_view resource, float size);
    void SetCharSpace(float value);
    void SetWordSpace(float value);
    void SetHorizontalScaling(std::uint16_t value);
    void SetLeading(float value);
    void SetTextRenderingMode(TTextRenderingMode mode);
    void SetTextRise(std::uint16_t rise);
    void ExecuteXObject(std::string_view name);
    // Colours.
    void SetRGBFillColor(TPdfColor color);
    void SetRGBStrokeColor(TPdfColor color);

    void SetFont(std::string_view name, float size);
    void TextOut(float x, float y, std::string_view utf8);
    void TextRect(const TPdfRect& rect, std::string_view utf8, TPdfAlignment alignment, bool clipping);
    void MultilineTextRect(const TPdfRect& rect, std::string_view utf8, bool wordwrap);
    float TextWidth(std::string_view utf8) const;
    int MeasureText(std::string_view utf8, float width) const; // characters that fit
    float TextWidthWinAnsi(std::string_view winAnsi) const { return FAttribute.TextWidth(winAnsi); }
    float TextWidthUntilWinAnsi(std::string_view winAnsi, double start, double limit) const
    {
        return FAttribute.TextWidthUntil(winAnsi, start, limit);
    }
    int MeasureTextWinAnsi(std::string_view winAnsi, float width) const
    {
        return FAttribute.MeasureText(winAnsi, width);
    }
    // WinAnsi bytes; index is 1-based, read and advanced.
    static std::string GetNextWord(std::string_view text, int& index);

    void DrawXObject(float x, float y, float w, float h, std::string_view name);
    void DrawXObjectEx(float x, float y, float w, float h, float clipX, float clipY, float clipW, float clipH,
                       std::string_view name);
    void Ellipse(float x, float y, float w, float h);

private:
    friend class TPdfDoc;
    void WriteString(std::string_view text);
    // The page's content stream to append to; none in virtual mode or without a page.
    TPdfByteStream* output();
    // Operands, one space each, then the operator and a line end.
    void writeLine(std::initializer_list<double> values, std::string_view op);
    void writeLine(long long value, std::string_view op);
    // A literal string of WinAnsi bytes, then the operator.
    void writeText(std::string_view winAnsi, std::string_view op);
    void writeColor(TPdfColor color, std::string_view op);
    void addXObjectResource(std::string_view name, const char* operation);
    void detach(); // the document's objects are gone

    TPdfStream* FContents = nullptr;
    TPdfDictionary* FPage = nullptr;
    TPdfDoc* FDoc;
    TPdfCanvasAttribute FAttribute;
};

// ---------------------------------------------------------------- document

enum TPdfCompressionMethod { cmNone, cmFlateDecode };

class TPdfDoc {
public:
    TPdfDoc();
    ~TPdfDoc();
    TPdfDoc(const TPdfDoc&) = delete;
    TPdfDoc& operator=(const TPdfDoc&) = delete;

    void NewDoc();
    void AddPage();
    // Writes the whole file into `out` (replacing what it held).
    void SaveToStream(TPdfByteStream& out);
    // The finish step: the file is written whole to a temporary name and renamed
    // into place; on an error no file, or the old one, remains.
    void SaveToFile(const std::filesystem::path& path);
    void FreeDoc();

    TPdfCanvas* GetCanvas() const;
    TPdfInfo* GetInfo() const;
    TPdfCatalog* GetRoot() const;
    TPdfOutlineRoot* GetOutlineRoot() const;
    TPdfFont* GetFont(std::string_view name);
    // Takes ownership of the image (a direct stream with /XObject /Image).
    void AddXObject(std::string_view name, TPdfImage* image);
    void RegisterXObject(TPdfXObject* xobject, std::string_view name);
    // The image made later for a name registered before: it takes that
    // image's number (so the pages that draw the name show it) and gets the
    // name; the image registered before goes. For a picture made on a worker
    // while the pages go on.
    void ReplaceXObject(std::string_view name, std::unique_ptr<TPdfImage> image);
    TPdfXObject* GetXObject(std::string_view name) const;
    TPdfDestination* CreateDestination();
    TPdfDictionary* CreateAnnotation(TPdfAnnotationSubType subtype, const TPdfRect& rect);
    void SetVirtualMode();

    bool HasDoc() const { return FHasDoc; }
    TPdfXref* Xref() const { return FXref.get(); }
    // The document's workers (WorkerCount threads, made at the first use):
    // saving deflates every stream on them, and a caller may give them work
    // of its own for the document (pictures), finished before it saves.
    TPdfWorkers& Workers();
    unsigned WorkerCount = TPdfWorkers::DefaultCount();
    std::uint16_t DefaultPageWidth = 596;
    std::uint16_t DefaultPageHeight = 842;
    TPdfCompressionMethod CompressionMethod = cmNone;
    bool UseOutlines = false;

private:
    friend class TPdfOutlineEntry;
    friend class TPdfOutlineRoot;
    TPdfDictionary* CreatePages(TPdfDictionary* parent);
    void registerOutlineEntry(std::unique_ptr<TPdfOutlineEntry> entry);
    // Compresses the indirect streams not yet compressed, side by side.
    void encodeStreams();

    std::unique_ptr<TPdfCatalog> FRoot;
    TPdfDictionary* FCurrentPages = nullptr;
    std::unique_ptr<TPdfCanvas> FCanvas;
    std::unique_ptr<TPdfHeader> FHeader;
    std::unique_ptr<TPdfTrailer> FTrailer;
    std::unique_ptr<TPdfXref> FXref;
    std::unique_ptr<TPdfInfo> FInfo;
    bool FHasDoc = false;
    std::vector<std::unique_ptr<TPdfFont>> FFontList;
    std::vector<std::unique_ptr<TPdfOutlineEntry>> FOutlineEntries;
    std::vector<std::unique_ptr<TPdfDestination>> FDestinations;
    TPdfOutlineRoot* FOutlineRoot = nullptr;
    std::unique_ptr<TPdfArray> FXObjectList;
    // The list's images by name: a report may hold thousands of them.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, TPdfXObject*, NameHash, std::equal_to<>> FXObjectNames;
    // Last: its threads end before anything they may work on goes.
    std::unique_ptr<TPdfWorkers> FWorkers;
};

// ---------------------------------------------------------------- class registry

// The writer's registry of font classes and image converters by name, filled by
// pdfStartup(). Raises EPdfClassNotFound for a name nobody registered (its own
// class: the report engine has an EClassNotFound of its own, and the report
// links both).
class EPdfClassNotFound : public zalb::Failure {
public:
    using zalb::Failure::Failure;
};

class TPdfImageCreator;
using TPdfImageCreatorFactory = std::unique_ptr<TPdfImageCreator> (*)();

namespace pdf {
void RegisterFontClass(const std::string& name, TPdfFontFactory factory);
TPdfFontFactory FindFontClass(const std::string& name);
void RegisterImageCreator(const std::string& name, TPdfImageCreatorFactory factory);
TPdfImageCreatorFactory FindImageCreator(const std::string& name);
} // namespace pdf

// Registers the standard fonts and the two image converters; safe to call twice.
void pdfStartup();
