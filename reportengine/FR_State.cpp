#include "reportengine/FR_State.h"

#include <clocale>

#include "platform/DateTime.h"
#include "reportengine/FR_Canvas.h"
#include "reportengine/FR_Class.h"
#include "reportengine/FR_Intrp.h"
#include "reportengine/FR_Pars.h"
#include "reportengine/FR_progr.h"
#include "reportengine/FR_Prntr.h"
#include "reportengine/FR_Rich.h"
#include "reportengine/FR_Shape.h"
#include "reportengine/Fr_const.h"

#include <QTextDocument>

#include <locale>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kSilver = 0xC0C0C0;

std::vector<std::string> loadTexts(int first, int count)
{
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        texts.push_back(frLoadStr(first + i));
    return texts;
}

// The user's regional separator: the program sets the C library's locale from the
// environment at start-up (the C++ global locale stays classic).
char processDecimalSeparator()
{
    const std::lconv* conv = std::localeconv();
    if (conv && conv->decimal_point && conv->decimal_point[0] != '\0' && conv->decimal_point[1] == '\0')
        return conv->decimal_point[0];
    return '.';
}

} // namespace

TfrEngine::TfrEngine() = default;
TfrEngine::~TfrEngine() = default;

TfrEngine& frEngine()
{
    static TfrEngine engine;
    return engine;
}

TfrStateScope::TfrStateScope(Start start) : saved_(frCur())
{
    if (start == Start::Clean)
        frCur() = TfrCurrentState{};
}

TfrStateScope::~TfrStateScope()
{
    frCur() = std::move(saved_);
}

void frStartup()
{
    TfrEngine& e = frEngine();
    if (e.Started)
        return;

    // 1. Scratch list and the band brush: white where x + y is even, silver where odd.
    e.SMemo.clear();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            e.BandBrushBitmap[static_cast<std::size_t>(y * 8 + x)] = (x + y) % 2 == 0 ? kWhite : kSilver;

    // 2. The standard function library.
    frRegisterFunctionLibrary([] { return std::make_unique<TfrStdFunctionLibrary>(); });
    // 3. The progress window: headless until the window target installs its dialog.
    e.frProgressForm = std::make_unique<TfrHeadlessProgressForm>();

    // 4. Default charset of old streams.
    e.frCharset = static_cast<std::int32_t>(frStrToInt(frLoadStr(55337)));

    // 5. Texts held for the run.
    e.frBandNames = loadTexts(55077, 22);
    e.frSpecArr = loadTexts(55110, 9);
    e.BoolTexts = loadTexts(55170, 4);
    e.frDateFormats = loadTexts(55175, 4);
    e.frTimeFormats = loadTexts(55179, 4);
    e.DecimalSeparator = processDecimalSeparator();

    // 6. Parser, interpreter, script variables, compressor, hook list.
    e.frParser = std::make_unique<TfrParser>();
    e.frInterpretator = frCreateInterpretator();
    e.frVariables = std::make_unique<TfrVariables>();
    if (!e.Now)
        e.Now = [] { return zalb::datetime::now(); };
    e.frCompressor = std::make_unique<TfrCompressor>();
    e.HookObjects.clear();

    // 7. The printer; system printers are bound by the window target.
    e.Prn = std::make_unique<TfrPrinter>();
    e.Prn->SetPrinter(nullptr);

    // 8. The measuring surface.
    e.TempBitmap = std::make_unique<TfrTempBitmap>();

    e.Started = true;

    // The engine's own add-in classes, in module order.
    frShapeStartup();
    frRichStartup();
}

void frShutdown()
{
    TfrEngine& e = frEngine();
    if (!e.Started)
        return;
    frRichShutdown();
    frShapeShutdown();

    e.BandBrushBitmap = {};
    e.SMemo.clear();
    e.frProgressForm.reset();
    e.TempBitmap.reset();
    e.frFunctions.clear();
    e.frParser.reset();
    e.ParserReport = nullptr;
    e.frInterpretator.reset();
    e.frVariables.reset();
    e.frCompressor.reset();
    e.HookObjects.clear();

    e.frBandNames.clear();
    e.frSpecArr.clear();
    e.BoolTexts.clear();
    e.frDateFormats.clear();
    e.frTimeFormats.clear();
    e.frAddIns.clear();
    e.frFilters.clear();
    e.frTools.clear();

    e.Prn.reset();
    e.Cur = TfrCurrentState{};
    e.Started = false;
}

void frRegisterObject(std::string className, TfrObjectFactory objectClass, std::shared_ptr<const QImage> buttonBitmap,
                      std::string hint, TfrObjEditorForm* editor)
{
    TfrEngine& e = frEngine();
    TfrAddInObjectInfo info;
    info.ClassName = std::move(className);
    info.ObjectClass = std::move(objectClass);
    info.Editor = editor;
    info.ButtonBitmap = buttonBitmap;
    info.Hint = hint;
    if (e.frDesigner)
        e.frDesigner->RegisterObject(buttonBitmap, hint, static_cast<int>(e.frAddIns.size()) + 10);
    e.frAddIns.push_back(std::move(info));
}

void frRegisterExportFilter(TfrFilterFactory filterClass, std::string description, std::string fileMask)
{
    frEngine().frFilters.push_back({std::move(filterClass), std::move(description), std::move(fileMask)});
}

void frRegisterFunctionLibrary(const TfrLibraryFactory& libraryClass)
{
    frEngine().frFunctions.push_back(libraryClass());
}

void frRegisterTool(std::string caption, std::shared_ptr<const QImage> buttonBitmap, std::function<void()> onClick)
{
    TfrEngine& e = frEngine();
    if (e.frDesigner)
        e.frDesigner->RegisterTool(caption, buttonBitmap, onClick);
    e.frTools.push_back({std::move(caption), std::move(buttonBitmap), std::move(onClick)});
}
