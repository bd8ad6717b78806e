#pragma once
#include "platform/Errors.h"
#include "reportengine/FR_Comp.h"
#include "reportengine/FR_Pars.h"
#include "reportengine/FR_Prntr.h"
#include "reportengine/FR_State.h"
#include "reportengine/Fr_utils.h"

#include <array>
#include <exception>
#include <functional>
#include <initializer_list>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Report objects, template pages, report values and the report's template
// storage; run-time bands, page formation, prepared pages and the build pass
// (code in FR_Band, FR_Cross, FR_Page, FR_EMFPages, FR_Report). Coordinates
// are page units (see FR_Prntr.h); colours 0x00BBGGRR.

class TDataSet;
class TField;
class TfrCanvas;
class TfrDataset;
class TfrExportFilter;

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

// Real to integer as the engine converts: nearest, ties to even, saturating at the int32 range.
std::int32_t frRound(double v);
// A sum formed in 64 bits, back in the int32 range, saturating.
constexpr std::int32_t frClampInt(std::int64_t v)
{
    return static_cast<std::int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// The geometry a template or prepared-page stream may hold; a value outside
// refuses the stream. Paper sides up to 10 m (tenths of a millimetre); margins,
// column gaps and object bounds within a million page units (a page is about a
// thousand), so every sum the engine forms of them stays far inside 32 bits.
constexpr std::int32_t frMaxPaperSize = 100000;
constexpr std::int32_t frMaxCoordinate = 1000000;
constexpr std::int32_t frMaxColumns = 1000;

// A region as the union of its rectangles (right and bottom exclusive).
using TfrRegion = std::vector<TfrRect>;
enum TfrRegionType : std::uint8_t { rtNormal = 0, rtExtended = 1 };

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
    TfrCanvas* Canvas = nullptr; // of the current drawing; not owned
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

    // Fill and frame in device pixels at the current scale (after CalcGaps);
    // nothing with DisableDrawing set.
    virtual void ShowBackGround();
    virtual void ShowFrame();
    // Loads a blob field of DataSet into the object; the base has nothing to load.
    virtual void GetBlob(TField* /*field*/) {}
    virtual void OnHook(TfrView* /*view*/) {}
    // Copies the common properties (not ExpandedMemo, BaseName, ParentBand,
    // scales or offsets); subclasses copy their own after it.
    virtual void Assign(const TfrView& from);
    virtual void CalcGaps();
    virtual void RestoreCoord();
    // Draws the object on `canvas` at ScaleX/ScaleY and OffsetX/OffsetY.
    virtual void Draw(TfrCanvas& canvas) = 0;
    // Writes the object into a prepared page (type byte, class name of an
    // add-in, record); an invisible object writes nothing.
    virtual void Print(TfrStream& stream);
    // Hands the object to the current export filter.
    virtual void ExportData();
    // The record in the form StreamMode selects; reading follows frVersion.
    virtual void LoadFromStream(TfrStream& stream);
    virtual void SaveToStream(TfrStream& stream);
    virtual void Resized() {}
    // The region the object covers (designer use).
    virtual TfrRegion GetClipRgn(TfrRegionType type);

    // Canvas := canvas and CurView := this; every Draw, Print and CalcHeight starts here.
    void BeginDraw(TfrCanvas* canvas);
    // Runs Script through frInterpretator when one is installed.
    void RunScript();
    // The type byte, for an add-in its class name, then the record.
    void WriteObjectHeader(TfrStream& stream);

    void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
    void CreateUniqueName();
    // The scaled outer right and bottom edges of the saved bounds.
    std::int32_t ScaledRight() const;
    std::int32_t ScaledBottom() const;
};

// An object whose height follows its content. The band drives the cycle:
// CalcHeight (DrawMode becomes drAfterCalcHeight), optionally drPart before a
// page split, then Print, which resets DrawMode to drAll. After a drPart
// Print the object holds what is still to print and RemainHeight measures it.
class TfrStretcheable : public TfrView {
public:
    std::int32_t PrintedHeight = 0;
    TfrDrawMode DrawMode = drAll;

    // Height in page units the content needs at the object's width (0 when invisible).
    virtual std::int32_t CalcHeight() = 0;
    // The smallest part worth printing (one line).
    virtual std::int32_t MinHeight() = 0;
    // Height of what a split left to print.
    virtual std::int32_t RemainHeight() = 0;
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
    // ExpandedMemo := the field's text.
    void GetBlob(TField* field) override;

    void Draw(TfrCanvas& canvas) override;
    void Print(TfrStream& stream) override;
    void ExportData() override;
    std::int32_t CalcHeight() override;
    std::int32_t MinHeight() override { return LineHeight; }
    std::int32_t RemainHeight() override;

    // Memo -> ExpandedMemo with every bracketed expression replaced by its value.
    void ExpandVariables();
    // ExpandedMemo -> SMemo in the wrapped line format (text, byte 1 at a
    // paragraph end, two width bytes high first); sets LineHeight and WrappedHeight.
    void WrapMemo();
    // Draws (or, when Exporting, reports) the pre-wrapped lines of ExpandedMemo; sets LinesShown.
    void ShowMemo();
    // The object width the longest of `lines` needs.
    std::int32_t CalcWidth(const TfrStrings& lines);
    // The memo font on `canvas` at the drawing scale.
    void AssignFont(TfrCanvas& canvas);
};

// Hyphenation points of a word (1-based positions after which it may break),
// in increasing order; words of 4 characters or fewer have none.
std::vector<int> frHyphenationPoints(std::string_view word);

// A pre-wrapped line split into its text, its paragraph-end mark and its stored width.
struct TfrWrappedLine {
    std::string Text;
    bool ParagraphEnd = false;
    std::int32_t Width = 0;
};
TfrWrappedLine frSplitWrappedLine(const std::string& line);
std::string frMakeWrappedLine(std::string_view text, bool paragraphEnd, std::int32_t width);

class TfrBandView : public TfrView {
public:
    static constexpr const char* kClassName = "TfrBandView";
    TfrBandView();
    const char* ClassName() const override { return kClassName; }
    std::uint8_t GetBandType() const { return static_cast<std::uint8_t>(FrameTyp & 0xFF); }
    void SetBandType(int type) { FrameTyp = static_cast<std::uint16_t>(type & 0x7F); }
    // The designer's look of a band; with no designer installed it draws nothing.
    void Draw(TfrCanvas& canvas) override;
    TfrRegion GetClipRgn(TfrRegionType type) override;
};

class TfrSubReportView : public TfrView {
public:
    static constexpr const char* kClassName = "TfrSubReportView";
    TfrSubReportView();
    const char* ClassName() const override { return kClassName; }
    std::int32_t SubPage = 0;
    void Assign(const TfrView& from) override;
    // The designer's look: an outlined white box with its caption.
    void Draw(TfrCanvas& canvas) override;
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
    // Decodes `bytes` as a graphic of `kind`; raises zalb::Failure when it does not
    // decode or its header claims more than zalb::kMaxPicturePixels.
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
    // A null field empties the picture; otherwise its bytes are the picture.
    void GetBlob(TField* field) override;
    // Metafile pictures are kept (and written back) but not drawn.
    void Draw(TfrCanvas& canvas) override;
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
    void Draw(TfrCanvas& canvas) override;
    TfrRegion GetClipRgn(TfrRegionType type) override;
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

// ---- export filter -------------------------------------------------------------

// Base of export filters: every call is empty here; a filter overrides what it needs.
class TfrExportFilter {
public:
    // A filter fed by hand, outside an export, has no output stream.
    TfrExportFilter() = default;
    explicit TfrExportFilter(std::ostream& stream) : OutputStream(&stream) {}
    virtual ~TfrExportFilter();
    TfrExportFilter(const TfrExportFilter&) = delete;
    TfrExportFilter& operator=(const TfrExportFilter&) = delete;

    // Where the filter writes: a temporary file beside the target (not owned).
    std::ostream* OutputStream = nullptr;

    // Line chains for filters that collect text before writing it; each entry
    // is the first record of a chain, whose records the filter derives.
    struct TfrLineRecord {
        virtual ~TfrLineRecord() = default;
        std::unique_ptr<TfrLineRecord> Next;
    };
    std::vector<std::unique_ptr<TfrLineRecord>> Lines;
    void ClearLines();

    virtual void OnBeginDoc() {}
    virtual void OnEndDoc() {}
    virtual void OnBeginPage() {}
    virtual void OnEndPage() {}
    virtual void OnData(std::int32_t /*x*/, std::int32_t /*y*/, TfrView* /*view*/) {}
    virtual void OnText(std::int32_t /*x*/, std::int32_t /*y*/, const std::string& /*text*/, TfrView* /*view*/) {}
    // Writes what the filter holds to OutputStream; called once after the
    // last page and before the filter is destroyed. Errors raise.
    virtual void Finish() {}
};

// ---- template pages, values and the report's template -----------------------

struct TfrMargins {
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TfrMargins&) const = default;
};

// Band flag bits (copied from the band object's Flags).
constexpr std::uint16_t bfStretches = 0x01, bfNewPageAfter = 0x02, bfPrintIfSubsetEmpty = 0x04,
                        bfSplitAcrossPages = 0x08, bfOnFirstPage = 0x10, bfOnLastPage = 0x20, bfRepeatHeader = 0x40;

// Record counters of a band: within the upper record or group, and over the run.
constexpr int psLocal = 0, psGlobal = 1;

// A run-time band: one showing per record or page of a band of the template,
// with copies of the objects lying on it (owned by the page's RunObjects).
// Bands of one kind form a chain ordered by y; a band owns its Next.
class TfrBand {
public:
    TfrBand(TfrBandType bandType, TfrPage* page);
    // Frees the rest of the chain first, then ends (and frees, when owned)
    // its datasets.
    ~TfrBand();
    TfrBand(const TfrBand&) = delete;
    TfrBand& operator=(const TfrBand&) = delete;

    TfrPage* Page;
    TfrBandView* View = nullptr; // none for an empty placeholder
    std::uint16_t Flags = 0;
    TfrBandType BandType;
    std::unique_ptr<TfrBand> Next;
    TfrBand* Prev = nullptr;
    TfrBand* ChainLast = nullptr; // on the first band of a chain
    TfrBand* Header = nullptr;
    TfrBand* Footer = nullptr;
    std::int32_t x = 0, y = 0, dx = 0, dy = 0;
    std::int32_t UsedHeight = 0;
    std::int32_t ComputedHeight = -1;
    bool Stretches = false;
    bool StartNewPageAfter = false;
    bool PrintWhenSubsetEmpty = false;
    bool SplitAcrossPages = false;
    bool Visible = true;
    bool NewPageRequested = false;
    bool NewColumnRequested = false;
    std::vector<TfrView*> Objects; // y relative to the band's top
    TfrStrings Memo;
    TfrStrings Script;
    TfrDataset* DataSet = nullptr;
    bool OwnsDataSet = false;
    TfrDataset* CrossDataSet = nullptr;
    bool OwnsCrossDataSet = false;
    std::string GroupExpression;
    TfrVariant GroupValue;
    std::array<std::int32_t, 2> RecordNo{1, 1};
    // Aggregate lines: name, "=", a flag character, the accumulated value.
    TfrStrings Aggregates;
    std::int32_t AggregateCount = 0;
    bool KeepAggregates = false;
    std::size_t FirstSubReport = 0;
    std::int32_t SubReportBottom = 0;
    bool SubReportsDone = false;
    std::vector<bool> SubReportDone; // per sub-report from FirstSubReport; grows as needed

    bool IsDataBand() const { return BandType == btMasterData || BandType == btDetailData || BandType == btSubDetailData; }
    // Header bands of data, group and cross kinds: flag 0x40 repeats them.
    void InitDataSet(const std::string& description);
    // Shows the band once at the page's current position; true when it did
    // not fit where it was to start or its sub-reports did not finish.
    bool Draw();
    std::int32_t CalcHeight();
    std::int32_t DoCalcHeight();
    void StretchObjects(std::int32_t height);
    void UnStretchObjects();
    void DrawObject(TfrView* view);
    bool DrawObjects();
    bool CheckPageBreak(std::int32_t atY, std::int32_t height, bool testOnly);
    std::int32_t DrawPageBreak();
    bool HasCross() const;
    void InitValues();
    void DoAggregate();
    // Records a calculation error (ErrorStr, with `detail` as a line of its
    // own when given) and stops the run; tolerates a missing current object.
    void DoError(std::string_view detail = {});
    void DrawCross();
    void DrawCrossCell(TfrBand* parent, std::int32_t atX);
    void PrepareSubReports();
    void DoSubReports();

private:
    void DoDraw();
    void AggregateIntoFooters();
    std::int32_t MeasureObjects(bool crossColumns);
    std::vector<std::int32_t> savedHeights_;
    bool drewSubReports_ = false;
    bool brokeBefore_ = false; // Draw already moved it to a new column or page
};

enum TfrBandRecType : std::uint8_t { rtShowBand = 0, rtFirst = 1, rtNext = 2 };

struct TfrBandRec {
    TfrBand* Band = nullptr;
    TfrBandRecType Action = rtShowBand;
};

enum TfrPageMode : std::uint8_t { pmNormal = 0, pmBuildList = 1 };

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
    std::int32_t ColumnWidth = 0;
    std::vector<std::unique_ptr<TfrView>> Objects;
    // Run-time copies of Objects for one run (InitReport .. DoneReport).
    std::vector<std::unique_ptr<TfrView>> RunObjects;
    // One slot per band kind, each the first band of its chain (an empty
    // placeholder when the template has none of that kind; none outside a run).
    std::array<std::unique_ptr<TfrBand>, btNone + 1> Bands;
    bool IsSubReport = false;
    bool BandsCreated = false;

    // Forming state, reset by FormPage.
    std::int32_t CurY = 0;
    std::int32_t CurBottomY = 0;
    std::int32_t CurColumn = 0;
    std::int32_t ColumnTopY = 0;
    std::int32_t ColumnLeft = 0;
    std::int32_t LineNo = 1;
    std::int32_t ColumnNo = 1;
    TfrPageMode Mode = pmNormal;
    std::vector<TfrBandRec> BandRecords;
    std::size_t ReplayPos = 0;
    TfrBand* SuspendedBand = nullptr;
    // A page or column break is under way: the bands it shows do not break again.
    bool Breaking = false;

    // Margins from PrinterInfo; BottomMargin stops above the page footer
    // while a report is prepared or printed.
    std::int32_t LeftMargin() const;
    std::int32_t TopMargin() const;
    std::int32_t RightMargin() const;
    std::int32_t BottomMargin() const;

    // Band building of a run: run-time objects, bands, links.
    void InitReport();
    void DoneReport();
    void TossObjects();
    void PrepareObjects();
    TfrView* FindRTObject(std::string_view name) const;
    void ShowBand(TfrBand* band);
    void ShowBandByName(std::string_view name);
    void ShowBandByType(TfrBandType kind);
    static bool BandExists(const TfrBand* band);
    void AfterPrint();

    // Page formation.
    void FormPage();
    void NewPage();
    void NewColumn(TfrBand* band);
    void DrawPageFooters();
    void DoAggregate(std::initializer_list<TfrBandType> kinds);
    void AddRecord(TfrBand* band, TfrBandRecType action);
    void ClearRecList();
    // Replays the recorded band sequence from ReplayPos; true when a band
    // did not fit and the replay waits for a new page.
    bool PlayRecList();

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
    // The data-access dataset DSet names, found for a run (PrepareDataSets); not stored.
    TDataSet* RunDataSet = nullptr;
    bool operator==(const TfrValue& o) const
    {
        return Typ == o.Typ && OtherKind == o.OtherKind && DSet == o.DSet && Field == o.Field;
    }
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

// ---- prepared pages ----------------------------------------------------------------

// The page stream's version byte, and the run's page limit: a run that
// reaches it stops with a calculation error.
constexpr std::uint8_t frPreparedVersion = 23;
constexpr std::size_t frMaxPreparedPages = 10000;

// One prepared page: the paper of its template page and the stream of the
// objects printed on it (version byte 23, then per object its type byte, the
// class name for add-ins, and its printing-mode record).
struct TfrPageInfo {
    TfrRect R;                       // its rectangle in a preview
    std::uint16_t PaperCode = 0;
    std::int32_t PaperWidth = 0, PaperHeight = 0;
    std::uint8_t Orientation = 0;
    std::uint8_t PageMarginsEnabled = 0;
    TfrPrnInfo PrinterInfo;
    std::uint8_t Visible = 0;        // 1 while its live objects are kept for drawing
    TfrStream Stream;
    std::unique_ptr<TfrPage> Page;   // live objects re-created from Stream
};

class TfrEMFPages {
public:
    explicit TfrEMFPages(TfrReport* report) : report_(report) {}
    ~TfrEMFPages();
    TfrEMFPages(const TfrEMFPages&) = delete;
    TfrEMFPages& operator=(const TfrEMFPages&) = delete;

    std::size_t Count() const { return pages_.size(); }
    TfrPageInfo& Pages(std::size_t index) const;
    void Clear() { pages_.clear(); }
    // Exchanges the pages of two lists (a preview borrows a report's pages
    // this way and hands them back); each keeps its own report.
    void Swap(TfrEMFPages& other) noexcept { pages_.swap(other.pages_); }
    void Delete(std::size_t index);
    // A new page with the paper of `page` at `index` (appended past the end).
    void Insert(std::size_t index, const TfrPage& page);
    // Appends a page and fires OnBeginPage of the current report (and of the
    // master report when that is another one).
    void Add(const TfrPage& page);
    // Draws page `index` into `rect` of the canvas, every object scaled by
    // the rectangle's size over the page's; off-canvas objects are skipped
    // unless printing. A page not marked Visible frees its live objects and
    // draws nothing.
    void Draw(std::size_t index, TfrCanvas& canvas, const TfrRect& rect);
    // Passes every object of the page to the current export filter.
    void ExportData(std::size_t index);
    // Re-creates the page's live objects from its stream; writes them back.
    void ObjectsToPage(std::size_t index);
    void PageToObjects(std::size_t index);
    // The prepared-report file (".frp"). Loading checks every count, offset
    // and object record; a file it cannot read raises zalb::Failure and
    // leaves no pages. Compressed and picture-based files are refused.
    void LoadFromStream(TfrStream& stream);
    void SaveToStream(TfrStream& stream);

private:
    TfrReport* report_;
    std::vector<std::unique_ptr<TfrPageInfo>> pages_;
};

// Reads the objects of a page stream from its start (after the version
// byte), handing each, read in printing mode, to `visit`.
void frReadPageObjects(TfrStream& stream, const std::function<void(std::unique_ptr<TfrView>)>& visit);

enum TfrReportType : std::uint8_t { rtSimple = 0, rtMultiple = 1 };

// The report component's template: pages, values, variable list and the two
// header flags, with their storage in template streams and in the form
// property "ReportForm". Its owner is the form whose components (datasets)
// the template names.
// The buttons of the preview window, as bits of TfrReport::PreviewButtons.
enum TfrPreviewButton : std::uint8_t {
    pbZoom = 1, pbLoad = 2, pbSave = 4, pbPrint = 8, pbFind = 16, pbHelp = 32, pbExit = 64
};
constexpr std::uint8_t pbAll = 0x7F;
enum TfrPreviewZoom : std::uint8_t { pzDefault = 0, pzPageWidth = 1, pzOnePage = 2, pzTwoPages = 3 };

// A preview panel that shows a report's prepared pages (the window target's
// TfrPreview): Connect takes the report's pages over for display.
class IfrPreview : public TfrComponent {
public:
    using TfrComponent::TfrComponent;
    virtual void Connect(TfrReport* report) = 0;
};

class TfrReport : public TfrComponent {
public:
    explicit TfrReport(TfrComponent* owner = nullptr, std::string name = {});
    ~TfrReport() override;
    const char* ClassName() const override { return "TfrReport"; }

    TfrPages Pages{this};
    TfrEMFPages EMFPages{this};
    TfrValues Values;
    TfrStrings Variables;
    std::int16_t UseDefaultPrinter = 0;
    std::int16_t TwoPass = 0;
    bool StoreInDFM = false;

    TfrReportType ReportType = rtSimple;
    bool ShowProgress = true;
    std::string Title;
    // Stop request of the running build; set by Cancel and by a band
    // calculation error.
    bool Terminated = false;
    // The prepared pages were built here (false after LoadPreparedReport).
    bool CanRebuild = false;
    bool FinalPass = false;
    // What a preview of the pages offers (the preview window and panel).
    bool GrayedButtons = false;
    TfrPreviewZoom InitialZoom = pzDefault;
    bool ModalPreview = true;
    bool ModifyPrepared = true;
    std::uint8_t PreviewButtons = pbAll;
    // The embedded panel that shows the prepared pages, else none; cleared
    // when the panel goes away.
    IfrPreview* Preview() const { return preview_; }
    void SetPreview(IfrPreview* preview);
    // Designer entry: without a designer (frDesigner) it does nothing.
    void EditPreparedReport(int pageIndex);
    // The filter of the export in progress, else none; the export run owns it.
    TfrExportFilter* ExportFilter = nullptr;

    // The dataset the whole report repeats over when ReportType is
    // rtMultiple; cleared when that dataset goes away.
    TfrDataset* Dataset() const { return dataset_; }
    void SetDataset(TfrDataset* dataset);
    void Notification(TfrComponent* component, TfrOperation operation) override;

    // Events, each called only when set.
    std::function<void()> OnBeginDoc;
    std::function<void()> OnEndDoc;
    std::function<void(std::int32_t pgNo)> OnBeginPage;
    std::function<void(std::int32_t pgNo)> OnEndPage;
    std::function<void(TfrBand* band)> OnBeginBand;
    std::function<void(TfrBand* band)> OnEndBand;
    std::function<void(const std::string& parName, TfrVariant& parValue)> OnGetValue;
    std::function<void(TfrStrings& memo, TfrView* view)> OnEnterRect;
    std::function<void(const std::string& name, const TfrVariant& p1, const TfrVariant& p2, const TfrVariant& p3,
                       std::string& val)>
        OnUserFunction;
    std::function<void(std::int32_t n)> OnProgress;
    std::function<void(TfrBand* band)> OnBeginColumn;
    std::function<void(std::int32_t colNo, std::int32_t& width)> OnPrintColumn;
    std::function<void(TfrPage* page)> OnManualBuild;

    // Forwarders through which bands and objects reach the events.
    // The text of a bracketed expression: its value (GetVariableValue) in
    // the object's format or the one the expression names after " #".
    void InternalOnGetValue(const std::string& text, std::string& result);
    void InternalOnEnterRect(TfrStrings& memo, TfrView* view);
    void InternalOnBeginColumn(TfrBand* band);
    void InternalOnPrintColumn(std::int32_t colNo, std::int32_t& width);
    void InternalOnProgress(std::int32_t n);
    void InternalOnExportData(TfrView* view);
    void InternalOnExportText(std::int32_t x, std::int32_t y, const std::string& text, TfrView* view);

    // One build pass: every template page formed into EMFPages, repeated
    // per record of Dataset for rtMultiple. A sub-report that names no page
    // or leads back to its own page is refused (zalb::Failure) before the
    // run starts.
    virtual void DoBuildReport();
    void PrepareDataSets();

    // The prepared pages as a ".frp" file, written atomically.
    void SavePreparedReport(const std::string& fileName);
    void LoadPreparedReport(const std::string& fileName);

    // ---- the run: preparation, lookup, output ----
    std::string FileName; // "Sin título" until a template file is loaded
    std::string PrintPageList;
    std::int32_t PrintCopies = 0;

    // One pass, or two when the template asks for them, under the progress
    // window unless ShowProgress is false or OnProgress is set. False when a
    // single-pass run under the window was cancelled. Any exception other
    // than a band calculation error closes the window, ends the run (pages
    // done, values unsorted, the engine's current state as before) and
    // reaches the caller.
    bool PrepareReport();
    // Prepares, then shows a calculation error in the error box (and clears
    // the pages) or the prepared pages.
    void ShowReport();
    // Hands the prepared pages to the preview hook, when there are any.
    void ShowPreparedReport();
    // No designer exists in this system: a report without pages gets one.
    void DesignReport();
    // Parser hooks of a run: every identifier and every function call.
    void BindParser();
    // The value of a name: the host's answer, report values, dataset fields,
    // VALUE and the special names, script variables, else the name as an
    // expression (a name that asks for itself is an "Undefined symbol").
    void GetVariableValue(const std::string& name, TfrVariant& value);
    void OnGetParsFunction(const std::string& name, const TfrVariant& p1, const TfrVariant& p2,
                           const TfrVariant& p3, std::string& val);

    // Writes every prepared page through a filter made on a temporary file
    // beside `fileName`; the file replaces the target only after the
    // filter's Finish, so a failed export leaves the old file (or none) and
    // raises. Cancel does not stop an export.
    void ExportTo(const TfrFilterFactory& filter, const std::string& fileName);
    template <class Filter>
    void ExportTo(const std::string& fileName)
    {
        ExportTo([](std::ostream& stream) { return std::make_unique<Filter>(stream); }, fileName);
    }

    // Prints the pages of the list ("1,3,5-7"; empty: all) `copies` times
    // each, page by page. A list piece that is no number raises before any
    // job starts; so does a missing system printer.
    void PrintPreparedReport(const std::string& pageList, std::int32_t copies);
    // Switches the engine's printer; on failure the error box tells the user,
    // the old printer stays and the result is false.
    bool ChangePrinter(int oldIndex, int newIndex);

    // The variable list: categories, and their variables after a blank.
    int FindVariable(const std::string& name) const;
    void SetVars(const TfrStrings& lines) { Variables = lines; }
    void GetCategoryList(TfrStrings& list) const;
    // Past the last category the list stays empty.
    void GetVarList(int category, TfrStrings& list) const;

    // Template files. A missing or unreadable file raises zalb::Failure;
    // saving writes atomically.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);
    // A template file with a description and an optional picture before the
    // body; with `load` false only the description and picture are read.
    void LoadTemplate(const std::string& fileName, TfrStrings& description, TfrPicture* picture, bool load);
    void SaveTemplate(const std::string& fileName, const TfrStrings& description, const TfrPicture* picture);

    TfrView* FindObject(std::string_view name) const;
    // A template that cannot be read raises zalb::Failure: a version above 23
    // leaves the pages untouched; any other fault leaves one empty A4 page.
    void LoadFromStream(TfrStream& stream);
    void SaveToStream(TfrStream& stream);
    // The form property "ReportForm".
    void ReadBinaryData(TfrStream& stream);
    void WriteBinaryData(TfrStream& stream);
    void SetPrinterTo(const std::string& name);

private:
    bool DoPrepareReport();
    void BuildBeforeModal();
    void PrintBeforeModal();
    void DoPrintReport(const std::string& pageList, std::int32_t copies);

    TfrDataset* dataset_ = nullptr;
    IfrPreview* preview_ = nullptr;
};

// Templates kept in a database table: an integer key in the first field and
// the template stream in the second (a blob).
class TfrTemplateTable {
public:
    virtual ~TfrTemplateTable() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    virtual std::int64_t Key() const = 0;
    virtual std::string Blob() const = 0;
    virtual void Edit() = 0;   // the current record
    virtual void Append() = 0; // a new record
    virtual void SetKey(std::int64_t key) = 0;
    virtual void SetBlob(const std::string& bytes) = 0;
    virtual void Post() = 0;
};

// The first record whose key is `number` replaces the template; none leaves it.
void frLoadFromDB(TfrReport& report, TfrTemplateTable& table, std::int64_t number);
// Edits the first record of that key, or appends one.
void frSaveToDB(TfrReport& report, TfrTemplateTable& table, std::int64_t number);

// Several reports prepared one after another into the composite's pages.
class TfrCompositeReport : public TfrReport {
public:
    using TfrReport::TfrReport;
    const char* ClassName() const override { return "TfrCompositeReport"; }
    std::vector<TfrReport*> Reports; // not owned
    void DoBuildReport() override;
};

// The registered export filters.
const std::vector<TfrExportFilterInfo>& frFilters();
int frFiltersCount();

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

// ---- the running build ------------------------------------------------------------------

// The report whose prepared pages the run fills (MasterReport, else
// CurReport), and its stop flag.
TfrReport* frRunReport();
bool frTerminated();
// Appends a prepared page with the paper of `page`; at the
// page limit the run stops with a calculation error instead.
bool frAddPreparedPage(const TfrPage& page);
// Runs a band's script through frInterpretator when one is installed.
void frRunScript(const TfrStrings& script);
// Records a calculation error of the run (ErrorFlag, ErrorStr naming the
// current object's lines, `detail`, the report and the band's kind) and
// stops the run. Either of band and current object may be missing.
void frCalcError(const TfrBand* band, std::string_view detail);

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
