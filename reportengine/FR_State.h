#pragma once
#include "reportengine/FR_Pars.h"
#include "reportengine/Fr_utils.h"

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// The engine-wide state, gathered in one object: what the engine creates at
// start-up (texts, parser, printer, registries) and the "current" state that a
// load, a preparation or a drawing works on. The current state is set and
// restored by scope (TfrStateScope), so nested work and tests start clean.

class QImage;
class TDataSet;
class TfrBand;
class TfrExportFilter;
class TfrFunctionLibrary;
class TfrInterpretator;
class TfrVariables;
class IfrProgressForm;
class TfrObjEditorForm;
class TfrPage;
class TfrParser;
class TfrPrinter;
class TfrReport;
class TfrView;
class TfrDataManager;
class TfrForm;
class TfrReportDesigner;
class TfrTempBitmap;
class QTextDocument;

enum TfrDocMode : std::uint8_t { dmDesigning = 0, dmPrinting = 1 };

struct TfrCurrentState {
    TfrReport* CurReport = nullptr;
    TfrReport* MasterReport = nullptr;
    TfrPage* CurPage = nullptr;
    TfrBand* CurBand = nullptr;
    TfrView* CurView = nullptr;
    TfrDocMode DocMode = dmDesigning;
    bool DisableDrawing = false;
    std::int32_t PageNo = 0;
    std::uint8_t frVersion = 23;
    bool ErrorFlag = false;
    std::string ErrorStr;
    TfrBand* AggrBand = nullptr;   // band the aggregate functions add to
    bool CrossDrawing = false;
    bool ContinueOnPrevious = false;
    bool FootersDrawn = false;
    std::int32_t PreviousY = 0;
    std::int32_t PreviousBottomY = 0;
    // The report after this one continues on its last prepared page (set
    // only by a composite report).
    bool NextReportAppends = false;
    // Height of the text last wrapped by a memo (page units, or device pixels
    // while it is drawn).
    std::int32_t WrappedHeight = 0;
};

using TfrObjectFactory = std::function<std::unique_ptr<TfrView>()>;
// A filter writes to the open output stream it is made with.
// A filter writes to the output stream it is made with.
using TfrFilterFactory = std::function<std::unique_ptr<TfrExportFilter>(std::ostream& stream)>;
using TfrLibraryFactory = std::function<std::unique_ptr<TfrFunctionLibrary>()>;

struct TfrAddInObjectInfo {
    std::string ClassName; // the class a stream names, matched exactly
    TfrObjectFactory ObjectClass;
    TfrObjEditorForm* Editor = nullptr;
    std::shared_ptr<const QImage> ButtonBitmap;
    std::string Hint;
};

struct TfrExportFilterInfo {
    TfrFilterFactory FilterClass;
    std::string Description;
    std::string FileMask;
};

struct TfrToolsInfo {
    std::string Caption;
    std::shared_ptr<const QImage> ButtonBitmap;
    std::function<void()> OnClick;
};

// Prepared-page compression hook: never enabled in this system.
class TfrCompressor {
public:
    virtual ~TfrCompressor() = default;
    bool Enabled = false;
    virtual void Compress(TfrStream& /*source*/, TfrStream& /*target*/) {}
    virtual void DeCompress(TfrStream& /*source*/, TfrStream& /*target*/) {}
};

// Colours are 0x00BBGGRR.
using TfrBitmap8x8 = std::array<std::uint32_t, 64>;

struct TfrEngine {
    TfrEngine();
    ~TfrEngine();

    TfrCurrentState Cur;

    bool Started = false;
    TfrStrings SMemo;
    TfrBitmap8x8 BandBrushBitmap{};
    std::int32_t frCharset = 0;
    // Decimal separator of the process, for display defaults only; streams
    // never depend on it.
    char DecimalSeparator = '.';
    std::vector<std::string> frBandNames;   // 22
    std::vector<std::string> frSpecArr;     // 9
    std::vector<std::string> BoolTexts;     // 4
    std::vector<std::string> frDateFormats; // 4
    std::vector<std::string> frTimeFormats; // 4

    std::unique_ptr<TfrParser> frParser;
    // The measuring surface (FR_Canvas.h) and the hidden rich-text document
    // in which rich objects expand and measure their text (FR_Rich.h).
    std::unique_ptr<TfrTempBitmap> TempBitmap;
    std::unique_ptr<QTextDocument> RichRenderer;
    std::unique_ptr<TfrCompressor> frCompressor;
    std::unique_ptr<TfrPrinter> Prn;
    std::vector<TfrView*> HookObjects;

    std::vector<TfrAddInObjectInfo> frAddIns;
    std::vector<TfrExportFilterInfo> frFilters;
    std::vector<std::unique_ptr<TfrFunctionLibrary>> frFunctions;
    std::vector<TfrToolsInfo> frTools;
    TfrReportDesigner* frDesigner = nullptr;
    TfrDataManager* frDataManager = nullptr;

    std::int32_t NextObjectId = 0;
    // Band titles in the designer's look of bands.
    bool ShowBandTitles = true;

    // Run state of a preparation, print or export (one report at a time).
    double ReportDate = 0; // date and time of day when the preparation started
    double ReportTime = 0;
    std::int32_t TotalPages = 0;
    bool FirstPassTerminated = false;
    TfrVariant LastValue;        // the value of the latest bracketed expression
    std::string EvaluatingName;  // the name being evaluated as an expression
    int ValueNesting = 0;        // report-value expressions being evaluated
    TfrReport* ParserReport = nullptr; // the report frParser's hooks call
    // Objects and bands run their scripts through it (FR_Intrp.h).
    std::unique_ptr<TfrInterpretator> frInterpretator;
    std::unique_ptr<TfrVariables> frVariables;
    // Headless by default; the window target installs the dialog.
    std::unique_ptr<IfrProgressForm> frProgressForm;

    // What the engine asks of the user, filled by the window target; headless
    // runs keep the defaults (an input gives its default text, an error box
    // shows nothing, a preview opens nothing).
    std::function<std::string(const std::string& caption, const std::string& prompt, const std::string& text)>
        InputQuery;
    std::function<void(const std::string& text, const std::string& caption)> ErrorBox;
    std::function<void(TfrReport& report, const std::string& caption)> ShowPreview;
    // The wall clock of DATE and TIME (tests put their own).
    std::function<double()> Now;

    // The program's forms and data modules that "Form.Component" names reach
    // (see FR_Comp.h); they enter and leave the list themselves, so shut-down
    // leaves it alone.
    std::vector<TfrForm*> GlobalComponents;
};

TfrEngine& frEngine();
inline TfrCurrentState& frCur() { return frEngine().Cur; }

// Saves the whole current state and puts it back when the scope ends; with
// Start::Clean the scope begins from the defaults.
class TfrStateScope {
public:
    enum class Start { Inherit, Clean };
    explicit TfrStateScope(Start start = Start::Inherit);
    ~TfrStateScope();
    TfrStateScope(const TfrStateScope&) = delete;
    TfrStateScope& operator=(const TfrStateScope&) = delete;

private:
    TfrCurrentState saved_;
};

// Start-up and shut-down of the engine, in the engine's order. frStartup is
// safe to call twice; frShutdown frees what frStartup made and empties the
// registries.
void frStartup();
void frShutdown();

// Registries, appended in registration order and never shrunk while running.
void frRegisterObject(std::string className, TfrObjectFactory objectClass, std::shared_ptr<const QImage> buttonBitmap,
                      std::string hint, TfrObjEditorForm* editor);
void frRegisterExportFilter(TfrFilterFactory filterClass, std::string description, std::string fileMask);
void frRegisterFunctionLibrary(const TfrLibraryFactory& libraryClass);
void frRegisterTool(std::string caption, std::shared_ptr<const QImage> buttonBitmap, std::function<void()> onClick);

// Designer and data-manager hooks; no implementation exists in this system.
class TfrReportDesigner {
public:
    virtual ~TfrReportDesigner() = default;
    virtual void RegisterObject(std::shared_ptr<const QImage> bitmap, const std::string& hint, int tag) = 0;
    virtual void RegisterTool(const std::string& caption, std::shared_ptr<const QImage> bitmap,
                              std::function<void()> onClick) = 0;
    virtual void BeforeChange() = 0;
    virtual void AfterChange() = 0;
    virtual void RedrawPage() = 0;
    // Size of the page being designed, in page units (band objects span it).
    virtual std::int32_t PageWidth() const { return 0; }
    virtual std::int32_t PageHeight() const { return 0; }
};

class TfrDataManager {
public:
    virtual ~TfrDataManager() = default;
    virtual void LoadData(TfrStream& stream) = 0;
    virtual void SaveData(TfrStream& stream) = 0;
    virtual void BeginPreparing() = 0;
    virtual void EndPreparing() = 0;
    // The data-access dataset a report dataset wraps, for its query parameters.
    virtual void PrepareDataSet(TDataSet* dataSet) = 0;
    virtual bool BeforePreparing() = 0;
    virtual void AfterPreparing() = 0;
};

// Object editor of a designer (none in this system).
class TfrObjEditorForm {
public:
    virtual ~TfrObjEditorForm() = default;
    virtual void ShowEditor(TfrView* view) = 0;
};
