#pragma once
#include "platform/Errors.h"
#include "reportengine/FR_Comp.h"
#include "reportengine/FR_Pars.h"
#include "reportengine/FR_Prntr.h"
#include "reportengine/FR_State.h"
#include "reportengine/Fr_utils.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Report objects, template pages, report values and the report's template
// storage. Coordinates are page units (see FR_Prntr.h); colours 0x00BBGGRR.

class TDataSet;
class TfrDataset;

constexpr std::int32_t clNone = 0x1FFFFFFF;
constexpr std::int32_t clWhite = 0xFFFFFF;

enum TfrStreamMode : std::uint8_t { smDesigning = 0, smPrinting = 1 };
enum TfrDrawMode : std::uint8_t { drAll = 0, drCalcHeight = 1, drAfterCalcHeight = 2, drPart = 3 };

// Stored object type codes.
constexpr std::uint8_t gtMemo = 0, gtPicture = 1, gtBand = 2, gtSubReport = 3, gtLine = 4, gtAddIn = 10;

enum TfrBandType : std::uint8_t {
    btReportTitle, btReportSummary, btPageHeader, btPageFooter, btMasterHeader, btMasterData, btMasterFooter,
    btDetailHeader, btDetailData, btDetailFooter, btSubDetailHeader, btSubDetailData, btSubDetailFooter, btOverlay,
    btColumnHeader, btColumnFooter, btGroupHeader, btGroupFooter, btCrossHeader, btCrossData, btCrossFooter, btNone
};

// FrameTyp side bits.
constexpr std::uint16_t frbRight = 1, frbBottom = 2, frbLeft = 4, frbTop = 8;

struct TfrRect {
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TfrRect&) const = default;
};

struct TfrBounds {
    std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TfrBounds&) const = default;
};

struct TfrFont {
    std::string Name = "Arial";
    std::int32_t Size = 10; // points
    TfrFontStyles Style;
    std::int32_t Color = 0;
    std::uint8_t Charset = 0;
    bool operator==(const TfrFont&) const = default;
};

// Base of every report object.
class TfrView {
public:
    static constexpr const char* kClassName = "TfrView";
    TfrView();
    virtual ~TfrView();
    TfrView(const TfrView&) = delete;
    TfrView& operator=(const TfrView&) = delete;

    virtual const char* ClassName() const { return kClassName; }

    std::int32_t SavedLeft = 0, SavedTop = 0, SavedWidth = 0, SavedHeight = 0;
    float SavedFrameWidth = 1;
    std::string BaseName = "View";
    TfrRect DeviceRect;
    std::int32_t GapX = 0, GapY = 0;
    TfrStrings ExpandedMemo;
    TDataSet* DataSet = nullptr; // of the blob field DataField; not owned
    std::string DataField;
    TfrStreamMode StreamMode = smDesigning;
    TfrBand* ParentBand = nullptr;
    std::string Name;
    std::int32_t ObjectId = 0;
    std::uint8_t ObjectType = gtMemo;
    std::uint8_t Selected = 0;
    TfrBounds BreakBounds;
    double ScaleX = 1.0, ScaleY = 1.0;
    std::int32_t OffsetX = 0, OffsetY = 0;
    std::uint8_t IsPrinting = 0;
    std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    std::uint16_t Flags = 1;
    std::uint16_t FrameTyp = 0;
    float FrameWidth = 1;
    std::int32_t FrameColor = 0;
    std::uint16_t FrameStyle = 0;
    std::int32_t FillColor = clNone;
    std::int32_t Format = 0;
    std::string FormatString;
    std::int16_t Visible = -1;
    TfrStrings Memo;
    TfrStrings Script;

    virtual void OnHook(TfrView* /*view*/) {}
    // Copies the common properties (not ExpandedMemo, BaseName, ParentBand,
    // scales or offsets); subclasses copy their own after it.
    virtual void Assign(const TfrView& from);
    virtual void CalcGaps();
    virtual void RestoreCoord();
    // The record in the form StreamMode selects; reading follows frVersion.
    virtual void LoadFromStream(TfrStream& stream);
    virtual void SaveToStream(TfrStream& stream);
    virtual void Resized() {}

    void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
    void CreateUniqueName();
    // The scaled outer right and bottom edges of the saved bounds.
    std::int32_t ScaledRight() const;
    std::int32_t ScaledBottom() const;
};

class TfrStretcheable : public TfrView {
public:
    std::int32_t PrintedHeight = 0;
    TfrDrawMode DrawMode = drAll;
};

struct TfrHighlight {
    std::int16_t FontStyle = 2; // bold
    std::int32_t FontColor = 0;
    std::int32_t FillColor = clWhite;
    bool operator==(const TfrHighlight&) const = default;
};

class TfrMemoView : public TfrStretcheable {
public:
    static constexpr const char* kClassName = "TfrMemoView";
    TfrMemoView();
    const char* ClassName() const override { return kClassName; }

    TfrFont Font;
    bool Streaming = false;
    std::int32_t LineHeight = 0;
    std::int32_t LinesShown = 0;
    bool Exporting = false;
    std::int32_t Adjust = 0;
    TfrHighlight Highlight;
    std::string HighlightCondition;
    std::int32_t LineSpacing = 2;
    std::int32_t CharacterSpacing = 0;

    void Assign(const TfrView& from) override;
    void LoadFromStream(TfrStream& stream) override;
    void SaveToStream(TfrStream& stream) override;
    void SetFont(const TfrFont& font) { Font = font; }
};

class TfrBandView : public TfrView {
public:
    static constexpr const char* kClassName = "TfrBandView";
    TfrBandView();
    const char* ClassName() const override { return kClassName; }
    std::uint8_t GetBandType() const { return static_cast<std::uint8_t>(FrameTyp & 0xFF); }
    void SetBandType(int type) { FrameTyp = static_cast<std::uint16_t>(type & 0x7F); }
};

class TfrSubReportView : public TfrView {
public:
    static constexpr const char* kClassName = "TfrSubReportView";
    TfrSubReportView();
    const char* ClassName() const override { return kClassName; }
    std::int32_t SubPage = 0;
    void Assign(const TfrView& from) override;
    void LoadFromStream(TfrStream& stream) override;
    void SaveToStream(TfrStream& stream) override;
};

// The stored graphic classes of a picture object.
enum class TfrPictureKind : std::uint8_t { None = 0, Bitmap = 1, Metafile = 2, Icon = 3, Jpeg = 4 };

// A picture: its graphic's own file bytes (written back unchanged) and, for
// bitmaps, icons and JPEG images, the decoded image.
class TfrPicture {
public:
    TfrPicture();
    ~TfrPicture();
    TfrPicture(const TfrPicture& other);
    TfrPicture& operator=(const TfrPicture& other);

    TfrPictureKind Kind() const { return kind_; }
    bool Empty() const { return kind_ == TfrPictureKind::None; }
    const std::string& Data() const { return data_; }
    // Size of the decoded image in pixels (0 x 0 for none and for metafiles).
    int Width() const;
    int Height() const;
    std::shared_ptr<const QImage> Image() const { return image_; }

    void Clear();
    // Decodes `bytes` as a graphic of `kind`; raises zalb::Failure when it does not decode.
    void LoadFromData(TfrPictureKind kind, std::string bytes);
    // Detects the kind from the bytes (BMP, ICO, JPEG, enhanced or placeable metafile).
    void LoadFromBytes(std::string bytes);
    static TfrPictureKind DetectKind(std::string_view bytes);

private:
    TfrPictureKind kind_ = TfrPictureKind::None;
    std::string data_;
    std::shared_ptr<const QImage> image_;
};

class TfrPictureView : public TfrView {
public:
    static constexpr const char* kClassName = "TfrPictureView";
    TfrPictureView();
    const char* ClassName() const override { return kClassName; }
    TfrPicture Picture;
    void Assign(const TfrView& from) override;
    void LoadFromStream(TfrStream& stream) override;
    void SaveToStream(TfrStream& stream) override;
    // Where the picture goes inside `r` (DeviceRect) for a graphic of
    // pictureWidth x pictureHeight, by the stretch, centre and aspect bits.
    TfrRect PictureRect(const TfrRect& r, int pictureWidth, int pictureHeight) const;
};

class TfrLineView : public TfrView {
public:
    static constexpr const char* kClassName = "TfrLineView";
    TfrLineView();
    const char* ClassName() const override { return kClassName; }
    // Makes the line horizontal (along its top) when Height < Width, else
    // vertical (along its left side), as every drawing does.
    void Orient();
};

// Creates the object of a stored type code (0..4, or 10 with a registered
// class name, matched exactly); other codes give none. Raises EClassNotFound
// for an unregistered name. Every created object gets the next ObjectId.
std::unique_ptr<TfrView> frCreateObject(std::uint8_t type, std::string_view className);

// A function library of the expression language.
class TfrFunctionLibrary {
public:
    virtual ~TfrFunctionLibrary() = default;
    // Function names, sorted without regard to case; the position is the
    // number passed to DoFunction.
    TfrStrings List;
    void AddFunctionName(const std::string& name);
    bool OnFunction(const std::string& name, const TfrVariant& p1, const TfrVariant& p2, const TfrVariant& p3,
                    TfrVariant& val);
    virtual void DoFunction(int fno, const TfrVariant& p1, const TfrVariant& p2, const TfrVariant& p3,
                            TfrVariant& val) = 0;
};

// ---- template pages, values and the report's template -----------------------

struct TfrMargins {
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TfrMargins&) const = default;
};

// A run-time band, as far as the dataset lookups need it: its kind, its page
// and the report dataset it iterates.
class TfrBand {
public:
    TfrBand(TfrBandType bandType, TfrPage* page) : Page(page), BandType(bandType) {}
    // Ends the dataset's iteration and frees it when the band made it.
    ~TfrBand();
    TfrBand(const TfrBand&) = delete;
    TfrBand& operator=(const TfrBand&) = delete;

    TfrPage* Page;
    TfrBandView* View = nullptr;
    TfrBandType BandType;
    TfrDataset* DataSet = nullptr;
    bool OwnsDataSet = false;
};

class TfrPage {
public:
    TfrPage(int paperSize, std::int32_t width, std::int32_t height, int orientation);
    ~TfrPage();

    std::int32_t PaperSize = frPaperA4;
    std::int32_t PaperWidth = 0, PaperHeight = 0;
    std::uint8_t Orientation = 0;
    TfrPrnInfo PrinterInfo;
    TfrMargins Margins;
    std::int16_t MarginsEnabled = -1;
    std::int16_t PrintOnPreviousPage = 0;
    std::int32_t ColumnCount = 1;
    std::int32_t ColumnGap = 0;
    std::vector<std::unique_ptr<TfrView>> Objects;
    // One slot per band kind, each the first band of its kind (none before
    // the bands are built).
    std::array<std::unique_ptr<TfrBand>, btNone + 1> Bands;

    // Selects the paper on the engine's printer and takes what it holds; a
    // paper it refuses falls back to a custom size.
    void ChangePaper(int paperSize, std::int32_t width, std::int32_t height, int orientation);
    void Clear();
    void Delete(std::size_t index);
    int FindObjectByID(std::int32_t id) const;
    TfrView* FindObject(std::string_view name) const;
    // The page record (after its 0xFF tag); reading follows frVersion.
    void LoadFromStream(TfrStream& stream);
    void SaveToStream(TfrStream& stream) const;
};

class TfrPages {
public:
    explicit TfrPages(TfrReport* report) : report_(report) {}
    void Clear() { pages_.clear(); }
    TfrPage& Add();
    void Delete(std::size_t index);
    std::size_t Count() const { return pages_.size(); }
    TfrPage& operator[](std::size_t index) const;
    TfrReport* Report() const { return report_; }
    // The template body after the version byte.
    void LoadFromStream(TfrStream& stream);
    void SaveToStream(TfrStream& stream) const;

private:
    TfrReport* report_;
    std::vector<std::unique_ptr<TfrPage>> pages_;
};

enum TfrValueType : std::uint8_t { vtNotAssigned = 0, vtDBField = 1, vtOther = 2, vtFRVar = 3 };

struct TfrValue {
    TfrValueType Typ = vtNotAssigned;
    std::int32_t OtherKind = 0;
    std::string DSet;  // dataset name
    std::string Field; // field name
    bool operator==(const TfrValue&) const = default;
};

class TfrValues {
public:
    std::size_t AddValue(); // a new value with an empty name
    std::size_t Count() const { return items_.size(); }
    TfrValue& Items(std::size_t index);
    const TfrValue& Items(std::size_t index) const;
    std::string& Names(std::size_t index);
    const std::string& Names(std::size_t index) const;
    TfrValue* FindVariable(std::string_view name);
    void Clear() { items_.clear(); sorted_ = false; }
    // Sorted (names without regard to case) for the duration of a build.
    void SetSorted(bool sorted);
    bool Sorted() const { return sorted_; }
    void ReadBinaryData(TfrStream& stream);
    void WriteBinaryData(TfrStream& stream) const;

private:
    struct Item {
        std::string Name;
        TfrValue Value;
    };
    std::vector<Item> items_;
    bool sorted_ = false;
};

// The report component's template: pages, values, variable list and the two
// header flags, with their storage in template streams and in the form
// property "ReportForm". Its owner is the form whose components (datasets)
// the template names.
class TfrReport : public TfrComponent {
public:
    explicit TfrReport(TfrComponent* owner = nullptr, std::string name = {});
    ~TfrReport() override;
    const char* ClassName() const override { return "TfrReport"; }

    TfrPages Pages{this};
    TfrValues Values;
    TfrStrings Variables;
    std::int16_t UseDefaultPrinter = 0;
    std::int16_t TwoPass = 0;
    bool StoreInDFM = false;

    TfrView* FindObject(std::string_view name) const;
    // A template that cannot be read raises zalb::Failure: a version above 23
    // leaves the pages untouched; any other fault leaves one empty A4 page.
    void LoadFromStream(TfrStream& stream);
    void SaveToStream(TfrStream& stream);
    // The form property "ReportForm".
    void ReadBinaryData(TfrStream& stream);
    void WriteBinaryData(TfrStream& stream);
    void SetPrinterTo(const std::string& name);
};

// ---- datasets of bands ---------------------------------------------------------

// The data-access dataset of the data band that governs CurBand on CurPage
// (master data for the report summary, master data and footer and group
// bands; detail, sub-detail and cross data for their data and footer bands),
// when that band iterates a TfrDBDataSet; else none.
TDataSet* GetDefaultDataSet();

// A band's data-source text: "1".."9" followed by digits makes an owned user
// dataset of that many records; any other text names a report dataset of
// the owner of CurReport ("Form.Name" for another form's). A component of
// another class raises; a name that finds nothing gives none. The dataset's
// Init runs before it is handed out.
void ResolveBandDataset(std::string_view text, TfrDataset*& dataSet, bool& owned);

// ---- value formatting, functions and script access ----------------------------

// Display format codes: bits 0-7 the decimal separator, 8-15 the decimals,
// 16-23 the preset (4: the format string), 24-27 the category.
enum TfrFormatCategory : std::int32_t { fcText = 0, fcNumber = 1, fcDate = 2, fcTime = 3, fcBoolean = 4 };
constexpr std::int32_t frFormatCode(int category, int preset, int decimals = 0, char separator = 0)
{
    return (category << 24) | ((preset & 0xFF) << 16) | ((decimals & 0xFF) << 8) |
           static_cast<unsigned char>(separator);
}

// The text of a value in a format: one blank for an empty value; a value the
// format cannot take gives its plain text. The separators are arguments of
// the formatter, so nothing process-wide changes.
std::string frFormatValue(const TfrVariant& value, std::int32_t code, const std::string& pattern);
// The plain text of a value as a person reads it (reals with the regional
// decimal separator).
std::string frValueText(const TfrVariant& value);

// Splits a bracketed text at its first " #" into the name and a format
// suffix ("N10,2", "3", "Ddd/mm/yyyy", "Thh:nn", "BNo;Si"); code and pattern
// keep their values when there is no suffix the reader knows. A fixed-form
// separator without decimals ("N10.") raises zalb::Failure.
void frReadFormatSuffix(const std::string& text, std::string& name, std::int32_t& code, std::string& pattern);

// The standard functions: AVG COUNT FORMATDATETIME FORMATFLOAT INPUT LOWERCASE
// MAX MIN NAMECASE STRTODATE STRTOTIME SUM UPPERCASE (in that order). Texts are
// returned between quotes; the parser doubles the quotes inside them when it
// puts the result back into the expression.
class TfrStdFunctionLibrary : public TfrFunctionLibrary {
public:
    TfrStdFunctionLibrary();
    void DoFunction(int fno, const TfrVariant& p1, const TfrVariant& p2, const TfrVariant& p3,
                    TfrVariant& val) override;
};

// The engine's script interpreter (made at start-up).
std::unique_ptr<TfrInterpretator> frCreateInterpretator();
