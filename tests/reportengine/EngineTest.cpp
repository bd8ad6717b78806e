#include "reportengine/FR_Class.h"
#include "reportengine/FR_Shape.h"
#include "reportengine/Fr_const.h"
#include "reportengine/FR_State.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineTexts, ByNumber)
{
    struct Case {
        int number;
        const char* text;
    };
    const Case cases[] = {
        {53000, "Buscar texto"},
        {53005, "&1ª página"},
        {53040, "Imprimir"},
        {53048, "Introduzca los números de página y/o rangos, separados por comas. Por ejemplo, 1,3,5-12"},
        {55000, "Ok"},
        {55001, "Cancelar"},
        {55076, "[Ninguno]"},
        {55077, "Titulo del informe"},
        {55098, "Ninguno"},
        {55163, "15 noviembre 1998"},
        {55171, "No;Si"},
        {55182, "h:nn"},
        {55200, "Ha ocurrido un error en el cálculo"},
        {55209, "Sin título"},
        {55337, "0"},
        {55345, "Unsupported FRF format"},
        // absent numbers load as empty texts
        {55007, ""},
        {55008, ""},
        {55075, ""},
        {55110, ""},
        {55222, ""},
        {55225, ""},
        {53620, ""},
        {52999, ""},
        {55346, ""},
        {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frLoadStr(c.number), c.text) << c.number;
    EXPECT_EQ(frLoadStrCount(), 114);
}

class RecordingDesigner : public TfrReportDesigner {
public:
    void RegisterObject(std::shared_ptr<const QImage>, const std::string& hint, int tag) override
    {
        objects.push_back(hint + "#" + std::to_string(tag));
    }
    void RegisterTool(const std::string& caption, std::shared_ptr<const QImage>, std::function<void()>) override
    {
        tools.push_back(caption);
    }
    void BeforeChange() override {}
    void AfterChange() override {}
    void RedrawPage() override {}
    std::vector<std::string> objects, tools;
};

class DummyLibrary : public TfrFunctionLibrary {
public:
    DummyLibrary()
    {
        AddFunctionName("ZED");
        AddFunctionName("alpha");
        AddFunctionName("Alpha");
    }
    void DoFunction(int fno, const TfrVariant&, const TfrVariant&, const TfrVariant&, TfrVariant& val) override
    {
        val = TfrVariant(fno);
    }
};

TEST(EngineStartup, StatesAndRegistrationOrder)
{
    frShutdown();
    EXPECT_FALSE(frEngine().Started);
    frStartup();
    frStartup(); // twice is harmless
    TfrEngine& e = frEngine();
    ASSERT_TRUE(e.Started);
    EXPECT_EQ(e.frCharset, 0);
    ASSERT_EQ(e.frBandNames.size(), 22u);
    EXPECT_EQ(e.frBandNames[btReportTitle], "Titulo del informe");
    EXPECT_EQ(e.frBandNames[btCrossFooter], "Pie informe cruzado");
    EXPECT_EQ(e.frBandNames[btNone], "Ninguno");
    EXPECT_EQ(e.frSpecArr, std::vector<std::string>(9));
    EXPECT_EQ(e.BoolTexts, (std::vector<std::string>{"0;1", "No;Si", "-;x", "Falso;Verdadero"}));
    EXPECT_EQ(e.frDateFormats, (std::vector<std::string>{"mm-dd-yy", "mm-dd-yyyy", "d mmm yyyy", "d mmmm yyyy"}));
    EXPECT_EQ(e.frTimeFormats, (std::vector<std::string>{"hh:nn:ss", "h:nn:ss", "hh:nn", "h:nn"}));
    ASSERT_NE(e.frParser, nullptr);
    ASSERT_NE(e.frCompressor, nullptr);
    EXPECT_FALSE(e.frCompressor->Enabled);
    ASSERT_NE(e.Prn, nullptr);
    EXPECT_TRUE(e.Prn->IsVirtual());
    EXPECT_EQ(e.Prn->Printers(), std::vector<std::string>{""}) << "the virtual printer's name is an absent text";
    EXPECT_EQ(e.BandBrushBitmap[0], 0xFFFFFFu);
    EXPECT_EQ(e.BandBrushBitmap[1], 0xC0C0C0u);
    EXPECT_EQ(e.BandBrushBitmap[8], 0xC0C0C0u);
    EXPECT_EQ(e.BandBrushBitmap[9], 0xFFFFFFu);

    // The engine's own add-ins come first, once; later modules append.
    ASSERT_EQ(e.frAddIns.size(), 2u);
    EXPECT_EQ(e.frAddIns[0].ClassName, "TfrShapeView");
    EXPECT_EQ(e.frAddIns[0].Hint, "");
    EXPECT_EQ(e.frAddIns[1].ClassName, "TfrRichView") << "the rich-text object after the shape";
    EXPECT_EQ(e.frAddIns[1].Hint, "");
    ASSERT_NE(e.RichRenderer, nullptr);
    ASSERT_NE(e.TempBitmap, nullptr);
    RecordingDesigner designer;
    e.frDesigner = &designer;
    frRegisterObject("TfrSeriesView", [] { return std::make_unique<TfrShapeView>(); }, nullptr, "series", nullptr);
    frRegisterObject("TfrZALBView", [] { return std::make_unique<TfrShapeView>(); }, nullptr, "zalb", nullptr);
    frRegisterTool("tool", nullptr, [] {});
    e.frDesigner = nullptr;
    EXPECT_EQ(designer.objects, (std::vector<std::string>{"series#12", "zalb#13"}));
    EXPECT_EQ(designer.tools, std::vector<std::string>{"tool"});
    ASSERT_EQ(e.frAddIns.size(), 4u);
    EXPECT_EQ(e.frAddIns[2].ClassName, "TfrSeriesView");
    EXPECT_EQ(e.frAddIns[3].ClassName, "TfrZALBView");
    frRegisterExportFilter(nullptr, "Adobe PDF (*.pdf)", "*.pdf");
    ASSERT_EQ(e.frFilters.size(), 1u);
    EXPECT_EQ(e.frFilters[0].FileMask, "*.pdf");

    // Start-up registers the standard library first; later libraries append.
    ASSERT_EQ(e.frFunctions.size(), 1u);
    EXPECT_EQ(e.frFunctions[0]->List.size(), 13u);
    frRegisterFunctionLibrary([] { return std::make_unique<DummyLibrary>(); });
    ASSERT_EQ(e.frFunctions.size(), 2u);
    EXPECT_EQ(e.frFunctions[1]->List, (TfrStrings{"alpha", "ZED"}));
    TfrVariant v;
    EXPECT_TRUE(e.frFunctions[1]->OnFunction("zed", {}, {}, {}, v));
    EXPECT_EQ(v, TfrVariant(1));
    EXPECT_FALSE(e.frFunctions[1]->OnFunction("other", {}, {}, {}, v));

    frShutdown();
    EXPECT_TRUE(e.frAddIns.empty());
    EXPECT_TRUE(e.frFilters.empty());
    EXPECT_TRUE(e.frFunctions.empty());
    EXPECT_EQ(e.Prn, nullptr);
    EXPECT_EQ(e.RichRenderer, nullptr);
    EXPECT_EQ(e.TempBitmap, nullptr);
    frStartup();
    ASSERT_EQ(e.frAddIns.size(), 2u) << "a new start-up registers once again";
}

TEST(EngineStartup, RegistriesGrowPastThirtyTwoEntries)
{
    frShutdown();
    frStartup();
    for (int i = 0; i < 40; ++i)
        frRegisterObject("TfrAddIn" + std::to_string(i), [] { return std::make_unique<TfrShapeView>(); }, nullptr, "",
                         nullptr);
    for (int i = 0; i < 40; ++i)
        frRegisterExportFilter(nullptr, "filter " + std::to_string(i), "*.x");
    TfrEngine& e = frEngine();
    EXPECT_EQ(e.frAddIns.size(), 42u);
    EXPECT_EQ(e.frFilters.size(), 40u);
    const auto last = frCreateObject(gtAddIn, "TfrAddIn39");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->ObjectType, gtAddIn);
    frShutdown();
    frStartup();
}

TEST(EngineState, ScopesRestoreTheCurrentState)
{
    frStartup();
    TfrReport outer;
    frCur().CurReport = &outer;
    frCur().DocMode = dmPrinting;
    frCur().PageNo = 4;
    {
        TfrStateScope clean(TfrStateScope::Start::Clean);
        EXPECT_EQ(frCur().CurReport, nullptr);
        EXPECT_EQ(frCur().DocMode, dmDesigning);
        EXPECT_EQ(frCur().frVersion, 23);
        TfrReport inner;
        frCur().CurReport = &inner;
        {
            TfrStateScope nested;
            EXPECT_EQ(frCur().CurReport, &inner) << "an inheriting scope starts from the state it finds";
            frCur().ErrorFlag = true;
        }
        EXPECT_FALSE(frCur().ErrorFlag);
    }
    EXPECT_EQ(frCur().CurReport, &outer);
    EXPECT_EQ(frCur().DocMode, dmPrinting);
    EXPECT_EQ(frCur().PageNo, 4);
    frCur() = TfrCurrentState{};
}

TEST(EngineState, ScopeRestoresOnError)
{
    frCur().PageNo = 1;
    try {
        TfrStateScope scope;
        frCur().PageNo = 9;
        throw zalb::Failure("x");
    } catch (const zalb::Failure&) {
    }
    EXPECT_EQ(frCur().PageNo, 1);
    frCur() = TfrCurrentState{};
}

} // namespace

TEST(EngineStartup, DefaultFormatTakesTheRegionalDecimalSeparator)
{
    const std::string comma = zalb::test::commaDecimalLocale();
    if (comma.empty())
        GTEST_SKIP() << "no comma-decimal C locale can be made here";
    {
        zalb::test::ScopedCLocale scoped(comma);
        ASSERT_TRUE(scoped.active());
        frShutdown();
        frStartup();
        EXPECT_EQ(frEngine().DecimalSeparator, ',');
    }
    frShutdown();
    frStartup();
    EXPECT_EQ(frEngine().DecimalSeparator, '.');
}
