// The report run: value lookup, aggregates, script access, preparation under
// the progress window, composite reports, template storage and export.
#include "RunSupport.h"
#include "platform/DateTime.h"
#include "platform/Folders.h"
#include "reportengine/FR_DSet.h"
#include "reportengine/FR_Intrp.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <QBuffer>
#include <cstring>

using namespace fixture;
using runtest::ProgressScope;

namespace {

namespace fs = std::filesystem;

class Prepare : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        drawtest::ensureGui();
        frStartup();
    }
    void SetUp() override { frEngine().frVariables->Clear(); }
    void TearDown() override { frEngine().Now = [] { return zalb::datetime::now(); }; }
    TfrStateScope scope{TfrStateScope::Start::Clean};
    TfrForm form{TfrFormKind::Form, "PrepareForm"};
    TfrReport report{&form, "Informe"};
    ProgressScope progress;

    // [ROW] is the current band's global record number.
    void answerRows()
    {
        report.OnGetValue = [](const std::string& name, TfrVariant& value) {
            if (name == "ROW" && frCur().CurBand)
                value = frCur().CurBand->RecordNo[psGlobal];
        };
    }
    std::string dump(const TfrReport& r) const
    {
        std::string s;
        for (std::size_t p = 0; p < r.EMFPages.Count(); ++p) {
            s += "#";
            for (const auto& t : textsOn(r, p))
                s += t + ";";
        }
        return s;
    }
    // A report of `rows` data rows of 20 units under a page footer.
    void tableReport(TfrReport& r, int rows, const std::string& footer)
    {
        TfrPage& page = addPage(r);
        addBand(page, btMasterData, 100, 20, 0, std::to_string(rows));
        addMemo(page, 20, 100, 300, 18, {"Fila"});
        addBand(page, btPageFooter, 1000, 30, bfOnFirstPage | bfOnLastPage);
        addMemo(page, 20, 1005, 300, 20, {footer});
    }
};

// ---- value lookup ---------------------------------------------------------------------

class Lookup : public Prepare {
protected:
    TfrMemoView memo;
    void SetUp() override
    {
        Prepare::SetUp();
        frCur().CurReport = frCur().MasterReport = &report;
        frCur().CurView = &memo;
        report.BindParser();
        report.OnGetValue = [](const std::string& name, TfrVariant& value) {
            if (name == "x")
                value = TfrVariant(1234.5);
            else if (name == "d")
                value = TfrVariant::DateTime(zalb::datetime::encodeDateTime(2024, 3, 7, 9, 5, 0));
            else if (name == "flag")
                value = TfrVariant(1);
            else if (name == "off")
                value = TfrVariant(0);
            else if (name == "WON")
                value = TfrVariant("host");
        };
    }
    std::string text(const std::string& bracket)
    {
        std::string result;
        report.InternalOnGetValue(bracket, result);
        return result;
    }
    std::string error(const std::string& bracket)
    {
        try {
            text(bracket);
        } catch (const zalb::Failure& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(Lookup, NamesAndSuffixesUnderBothSeparators)
{
    const std::string comma = zalb::test::commaDecimalLocale();
    for (const bool commaLocale : {false, true}) {
        if (commaLocale && comma.empty())
            GTEST_SKIP() << "no comma-decimal C locale can be made here";
        std::unique_ptr<zalb::test::ScopedCLocale> scoped;
        if (commaLocale)
            scoped = std::make_unique<zalb::test::ScopedCLocale>(comma);
        frEngine().DecimalSeparator = commaLocale ? ',' : '.';
        const std::pair<const char*, std::string> rows[] = {
            {"PAGE#", "1"},
            {"page#", "1"},
            {"x", commaLocale ? "1234,5" : "1234.5"},
            {"x #N10,2", "1234,50"},
            {"x #N10.2", "1234.50"},
            {"x #3", "1235"},
            {"x #N#,##0.00", "1,234.50"},
            {"d #Ddd/mm/yyyy", "07/03/2024"},
            {"d #Thh:nn", "09:05"},
            {"flag #BNo;Si", "Si"},
            {"off #BNo;Si", "No"},
            {"VALUE", " "},
            {"TOTALPAGES", "0"},
            {"x #", commaLocale ? "1234,5" : "1234.5"},
        };
        for (const auto& [bracket, expected] : rows)
            EXPECT_EQ(text(bracket), expected) << "[" << bracket << "] comma locale " << commaLocale;
    }
    frEngine().DecimalSeparator = '.';
}

TEST_F(Lookup, UndefinedNamesNameTheirUpperCaseForm)
{
    EXPECT_EQ(error("foo"), "Undefined symbol \"FOO\"");
    EXPECT_EQ(error(""), "Undefined symbol \"\"");
    EXPECT_EQ(error("foo #N10."), "'' is not a valid integer value") << "a separator without decimals";
}

TEST_F(Lookup, ChainOrderHostValuesDatasetsSpecialsScriptVariablesExpressions)
{
    frCur().PageNo = 4;
    frEngine().TotalPages = 9;
    auto add = [this](const char* name, TfrValueType type, const char* field, int kind = 0) {
        const std::size_t i = report.Values.AddValue();
        report.Values.Names(i) = name;
        report.Values.Items(i).Typ = type;
        report.Values.Items(i).Field = field;
        report.Values.Items(i).OtherKind = kind;
    };
    add("Suma", vtFRVar, "2 + 3");
    add("Otro", vtOther, "[Suma] * 2", 1);
    add("Paginas", vtOther, "", 8);
    add("Pagina", vtOther, "", 0);
    add("Nada", vtNotAssigned, "");
    add("A", vtFRVar, "[B]");
    add("B", vtFRVar, "[A]");
    add("WON", vtFRVar, "'report'");
    frEngine().frVariables->SetVariable("Edad", TfrVariant(42));
    const std::pair<const char*, std::string> rows[] = {
        {"Suma", "5"}, {"Otro", "10"}, {"Paginas", "9"}, {"Pagina", "5"}, {"Nada", ""},
        {"PAGE#", "5"}, {"WON", "host"}, {"edad", "42"}, {"Suma + 1", "6"}, {"TOTALPAGES", "9"},
    };
    for (const auto& [bracket, expected] : rows)
        EXPECT_EQ(text(bracket), expected) << "[" << bracket << "]";
    EXPECT_EQ(error("A"), "Undefined symbol \"A\"") << "report values that refer to each other stop";
    EXPECT_EQ(text("Suma"), "5") << "a cycle leaves nothing behind";
}

TEST_F(Lookup, FunctionsReachTheLibraryThenTheHost)
{
    std::vector<std::string> asked;
    report.OnUserFunction = [&asked](const std::string& name, const TfrVariant& p1, const TfrVariant&,
                                     const TfrVariant&, std::string& val) {
        asked.push_back(name + "(" + p1.toString() + ")");
        val = "'mine'";
    };
    EXPECT_EQ(text("UPPERCASE('a')"), "A");
    EXPECT_EQ(text("Mine(1)"), "0") << "no aggregate band: the host is not asked";
    TfrPage page(frPaperA4, 0, 0, 0);
    TfrBand band(btMasterData, &page);
    frCur().AggrBand = &band;
    EXPECT_EQ(text("Mine(1)"), "mine");
    EXPECT_EQ(asked, std::vector<std::string>{"MINE(1)"});
    band.Visible = false;
    EXPECT_EQ(text("Mine(1)"), "0") << "an accumulating band asks nobody";
    frCur().AggrBand = nullptr;
}

// ---- aggregates -------------------------------------------------------------------------

TEST_F(Prepare, AggregatesOverThreeRecords)
{
    answerRows();
    TfrPage& page = addPage(report);
    addBand(page, btMasterData, 50, 20, 0, "3", "Datos");
    addMemo(page, 20, 50, 300, 18, {"[ROW] [SUM([ROW])]"});
    addBand(page, btMasterFooter, 80, 200, 0, {}, "Pie");
    addMemo(page, 20, 80, 300, 18, {"[SUM([ROW])] [SUM([ROW])]"});
    addMemo(page, 20, 100, 300, 18, {"[AVG([ROW])] [COUNT(Datos)] [MIN([ROW])] [MAX([ROW])]"});
    addMemo(page, 20, 120, 300, 18, {"[MIN([ROW] + 0, Otra)]|[AVG([ROW] + 0, Otra)]"});
    addMemo(page, 20, 140, 300, 18, {"[sum([ROW] * 2)]"});
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_FALSE(frCur().ErrorFlag) << frCur().ErrorStr;
    EXPECT_EQ(dump(report), "#1 0;2 0;3 0;6 6;2 3 1 3; | ;12;")
        << "rows: not a footer (0); footer: SUM twice counts once, AVG, COUNT, MIN, MAX; "
           "a band that accumulated nothing prints blanks";
}

// ---- scripts --------------------------------------------------------------------------

TEST_F(Prepare, ScriptsReachObjectsColoursVariablesAndBands)
{
    answerRows();
    report.OnGetValue = [](const std::string& name, TfrVariant& value) {
        if (name == "ROW" && frCur().CurBand)
            value = frCur().CurBand->RecordNo[psGlobal];
        if (name == "NOTHING.LEFT")
            value = TfrVariant(77);
    };
    TfrPage& page = addPage(report);
    addBand(page, btReportTitle, 20, 40);
    TfrMemoView& first = addMemo(page, 20, 20, 100, 18, {"uno"});
    first.Name = "Memo1";
    first.Script = {"begin", "  Memo2.Visible := False;", "  x := clTransparent;", "  y := FREESPACE;",
                    "  z := Nothing.Left;", "  w := Memo3.Left;", "  Nothing.Left := 5;", "  FontColor := clRed",
                    "end"};
    TfrMemoView& second = addMemo(page, 130, 20, 100, 18, {"dos"});
    second.Name = "Memo2";
    TfrMemoView& third = addMemo(page, 240, 20, 100, 18, {"tres"});
    third.Name = "Memo3";
    third.Script = {"Visible := False"};
    auto picture = std::make_unique<TfrPictureView>();
    picture->SetBounds(400, 20, 20, 20);
    picture->Script = {"FontColor := clRed"};
    page.Objects.push_back(std::move(picture));
    TfrBandView& data = addBand(page, btMasterData, 100, 20, 0, "3", "Datos");
    data.Script = {"if [ROW] = 2 then Visible := False else Visible := True"};
    addMemo(page, 20, 100, 100, 18, {"Fila [ROW]"});

    ASSERT_TRUE(report.PrepareReport());
    ASSERT_FALSE(frCur().ErrorFlag) << frCur().ErrorStr;
    EXPECT_EQ(dump(report), "#uno;Fila 1;Fila 3;") << "Memo2 hidden by Memo1, Memo3 by itself, row 2 by its band";
    const TfrVariables& v = *frEngine().frVariables;
    EXPECT_EQ(v.GetVariable("x").toInt64(), 536870911);
    EXPECT_TRUE(v.GetVariable("y").isString()) << "FREESPACE is a text";
    EXPECT_GT(frStrToInt(v.GetVariable("y").toString()), 900);
    EXPECT_EQ(v.GetVariable("z").toInt64(), 77) << "Nothing.Left is a report value";
    EXPECT_EQ(v.GetVariable("w").toInt64(), 240);
    EXPECT_EQ(v.IndexOf("Nothing.Left"), -1) << "an assignment to a missing object is ignored";
    std::int32_t colour = -1;
    frReadPageObjects(report.EMFPages.Pages(0).Stream, [&colour](std::unique_ptr<TfrView> o) {
        if (auto* m = dynamic_cast<TfrMemoView*>(o.get()); m && m->Memo == TfrStrings{"uno"})
            colour = m->Font.Color;
    });
    EXPECT_EQ(colour, 0x0000FF);
}

TEST_F(Prepare, NewPageInABandScriptBreaksThePage)
{
    answerRows();
    TfrPage& page = addPage(report);
    TfrBandView& data = addBand(page, btMasterData, 100, 20, 0, "4", "Datos");
    data.Script = {"if [ROW] = 2 then NEWPAGE"};
    addMemo(page, 20, 100, 100, 18, {"Fila [ROW]"});
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_FALSE(frCur().ErrorFlag) << frCur().ErrorStr;
    EXPECT_EQ(dump(report), "#Fila 1;#Fila 2;Fila 3;Fila 4;") << "the new page starts before the band";

    // Outside a band the call does nothing.
    TfrStrings code, errors;
    frEngine().frInterpretator->PrepareScript({"NEWPAGE"}, code, errors);
    ASSERT_TRUE(errors.empty());
    frCur().CurBand = nullptr;
    EXPECT_NO_THROW(frEngine().frInterpretator->DoScript(code));
}

TEST_F(Prepare, AnEndlessScriptEndsTheRunAtItsFirstRun)
{
    // A hostile template over a week of records: the first run of the script
    // stops at the step limit and the preparation ends there.
    answerRows();
    for (const bool inBand : {false, true}) {
        SCOPED_TRACE(inBand ? "band script" : "memo script");
        TfrReport run{&form, "Bucle"};
        run.ShowProgress = false;
        run.OnGetValue = report.OnGetValue;
        int bands = 0;
        run.OnBeginBand = [&bands](TfrBand* band) { bands += band->BandType == btMasterData; };
        TfrPage& page = addPage(run);
        TfrBandView& data = addBand(page, btMasterData, 100, 20, 0, "2016", "Datos");
        TfrMemoView& memo = addMemo(page, 20, 100, 100, 18, {"Fila [ROW]"});
        (inBand ? data.Script : memo.Script) = {"while 1 do x := 1"};
        if (inBand)
            EXPECT_THROW(run.PrepareReport(), zalb::Failure);
        else {
            run.PrepareReport();
            EXPECT_TRUE(frCur().ErrorFlag);
        }
        EXPECT_EQ(bands, 1) << "no record after the first";
        frCur().ErrorFlag = false;
    }
}

TEST_F(Prepare, BandsThatABreakShowsDoNotBreakAgain)
{
    // Footers and headers taller than the page, or asking for a new page
    // themselves: each break would show them again, without end.
    const std::vector<std::string> tall(200, "Línea");
    const struct {
        const char* name;
        TfrBandType kind;
        std::vector<std::string> lines;
        TfrStrings script;
    } rows[] = {
        {"page footer taller than the page", btPageFooter, tall, {}},
        {"page header taller than the page", btPageHeader, tall, {}},
        {"column header taller than the page", btColumnHeader, tall, {}},
        {"page header asking for a new page", btPageHeader, {"Cabecera"}, {"NEWPAGE"}},
        {"page footer asking for a new page", btPageFooter, {"Pie"}, {"NEWPAGE"}},
    };
    answerRows();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TfrReport run{&form, "Salto"};
        run.ShowProgress = false;
        run.OnGetValue = report.OnGetValue;
        TfrPage& page = addPage(run);
        TfrBandView& band = addBand(page, row.kind, row.kind == btPageFooter ? 1000 : 20, 20, bfStretches);
        band.Script = row.script;
        addMemo(page, 20, band.Top, 300, 18, row.lines);
        addBand(page, btMasterData, 100, 20, 0, "60", "Datos");
        addMemo(page, 20, 100, 100, 18, {"Fila [ROW]"});
        ASSERT_NO_THROW(run.PrepareReport());
        EXPECT_FALSE(frCur().ErrorFlag) << frCur().ErrorStr;
        EXPECT_GE(run.EMFPages.Count(), 1u);
        EXPECT_LE(run.EMFPages.Count(), 62u) << "about a page a record";
        std::vector<std::string> rowsPrinted;
        for (std::size_t p = 0; p < run.EMFPages.Count(); ++p)
            for (const std::string& text : textsOn(run, p))
                if (text.starts_with("Fila "))
                    rowsPrinted.push_back(text);
        EXPECT_EQ(rowsPrinted.size(), 60u) << "every record printed once";
    }
}

// ---- preparation runs ---------------------------------------------------------------------

TEST_F(Prepare, SinglePassLabelsCountThePages)
{
    report.Title = "Paciente";
    tableReport(report, 120, "Hoja [PAGE#]");
    bool ended = false;
    report.OnEndDoc = [&ended] { ended = true; };
    ASSERT_TRUE(report.PrepareReport());
    const std::size_t pages = report.EMFPages.Count();
    ASSERT_GE(pages, 3u);
    EXPECT_EQ(progress.Window->Captions, std::vector<std::string>{"Preparando informe - Paciente"});
    ASSERT_GE(progress.Window->Labels.size(), 2u);
    EXPECT_EQ(progress.Window->Labels.front(), "Procesando página:  1");
    EXPECT_EQ(progress.Window->Labels.back(), "Procesando página:  " + std::to_string(pages));
    for (const std::string& label : progress.Window->Labels)
        EXPECT_EQ(label.find("desde"), std::string::npos) << label;
    EXPECT_FALSE(progress.Window->Visible()) << "the window closes by itself";
    EXPECT_TRUE(ended);
}

TEST_F(Prepare, WithoutProgressNoWindowAndOnProgressReplacesIt)
{
    tableReport(report, 120, "Hoja [PAGE#]");
    frEngine().TotalPages = 77;
    report.ShowProgress = false;
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(progress.Window->Shown, 0);
    EXPECT_EQ(frEngine().TotalPages, 77) << "TOTALPAGES keeps its last value";

    report.ShowProgress = true;
    std::vector<int> numbers;
    report.OnProgress = [&numbers](std::int32_t n) { numbers.push_back(n); };
    ASSERT_TRUE(report.PrepareReport());
    EXPECT_EQ(progress.Window->Shown, 0);
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers.back(), static_cast<int>(report.EMFPages.Count()));
}

TEST_F(Prepare, CancelStopsTheRunAndKeepsItsPages)
{
    tableReport(report, 400, "Hoja [PAGE#]");
    bool ended = false;
    report.OnEndDoc = [&ended] { ended = true; };
    progress.Window->OnLabel = [this](const std::string& label) {
        if (label == "Procesando página:  2")
            report.Terminated = true; // what the Cancel button does
    };
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_EQ(progress.Window->ModalResult(), mrCancel);
    EXPECT_GE(report.EMFPages.Count(), 1u);
    EXPECT_LT(report.EMFPages.Count(), 5u) << "the run stopped at its next check";
    EXPECT_TRUE(ended);
    EXPECT_FALSE(report.Terminated);
}

TEST_F(Prepare, TwoPassesKnowTheTotalOnEveryPage)
{
    report.TwoPass = 1;
    tableReport(report, 150, "Hoja [PAGE#] de [TOTALPAGES]");
    ASSERT_TRUE(report.PrepareReport());
    const std::size_t n = report.EMFPages.Count();
    ASSERT_GE(n, 3u);
    for (std::size_t p = 0; p < n; ++p)
        EXPECT_EQ(textsOn(report, p).back(), "Hoja " + std::to_string(p + 1) + " de " + std::to_string(n))
            << "page " << p + 1;
    const auto& labels = progress.Window->Labels;
    EXPECT_EQ(progress.Window->Shown, 1) << "both passes run inside one window";
    EXPECT_EQ(labels.front(), "Ejecutando 1er. paso:  1");
    const std::string last = "Procesando página:  " + std::to_string(n) + " desde " + std::to_string(n);
    EXPECT_NE(std::find(labels.begin(), labels.end(), last), labels.end()) << "second pass counts against N";
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Procesando página:  2 desde " + std::to_string(n)),
              labels.end());
    EXPECT_EQ(report.TwoPass, 1) << "the template flag survives the run";
}

TEST_F(Prepare, DateAndTimeStayFixedAcrossMidnight)
{
    double clock = zalb::datetime::encodeDateTime(2024, 3, 7, 23, 59, 0);
    frEngine().Now = [&clock] {
        const double now = clock;
        clock += 1.0 / 24; // an hour per reading
        return now;
    };
    tableReport(report, 120, "[DATE #Ddd/mm/yyyy] [TIME #Thh:nn]");
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_GE(report.EMFPages.Count(), 2u);
    for (std::size_t p = 0; p < report.EMFPages.Count(); ++p)
        EXPECT_EQ(textsOn(report, p).back(), "07/03/2024 23:59") << "page " << p + 1;
}

TEST_F(Prepare, MultipleReportRepeatsPerRecordAndOnceWhenEmpty)
{
    TfrUserDataset records(&form, "Registros");
    records.RangeEnd = reCount;
    for (const int count : {3, 0}) {
        records.RangeEndCount = count;
        TfrReport multi(&form, "Multi");
        multi.ReportType = rtMultiple;
        multi.SetDataset(&records);
        TfrPage& page = addPage(multi);
        addBand(page, btReportTitle, 20, 40);
        addMemo(page, 20, 20, 100, 18, {"Título"});
        ASSERT_TRUE(multi.PrepareReport());
        EXPECT_EQ(multi.EMFPages.Count(), static_cast<std::size_t>(std::max(count, 1))) << count << " records";
    }
}

TEST_F(Prepare, CompositeContinuesOnThePreviousPage)
{
    TfrReport first(&form, "Primero"), second(&form, "Segundo");
    TfrPage& a = addPage(first);
    addBand(a, btReportTitle, 20, 40);
    addMemo(a, 20, 20, 100, 18, {"Primero"});
    TfrPage& b = addPage(second);
    b.PrintOnPreviousPage = 1;
    addBand(b, btReportTitle, 20, 40);
    addMemo(b, 20, 20, 100, 18, {"Segundo"});
    std::vector<std::string> events;
    first.OnBeginDoc = [&events] { events.push_back("begin 1"); };
    first.OnEndDoc = [&events] { events.push_back("end 1"); };
    second.OnBeginDoc = [&events] { events.push_back("begin 2"); };
    second.OnEndDoc = [&events] { events.push_back("end 2"); };

    TfrCompositeReport composite(&form, "Todo");
    composite.Reports = {&first, &second};
    ASSERT_TRUE(composite.PrepareReport());
    EXPECT_EQ(dump(composite), "#Primero;Segundo;");
    EXPECT_EQ(events, (std::vector<std::string>{"begin 1", "end 1", "begin 2", "end 2"}));
    EXPECT_EQ(first.EMFPages.Count(), 0u) << "the pages are the composite's";

    b.PrintOnPreviousPage = 0;
    ASSERT_TRUE(composite.PrepareReport());
    EXPECT_EQ(dump(composite), "#Primero;#Segundo;");

    TfrCompositeReport empty(&form, "Vacío");
    ASSERT_TRUE(empty.PrepareReport());
    EXPECT_EQ(empty.EMFPages.Count(), 0u);
}

TEST_F(Prepare, CalculationErrorIsShownAndThePagesCleared)
{
    TfrPage& page = addPage(report);
    addBand(page, btReportTitle, 20, 40);
    addMemo(page, 20, 20, 100, 18, {"[foo]"});
    std::string shown, caption;
    frEngine().ErrorBox = [&](const std::string& text, const std::string& c) {
        shown = text;
        caption = c;
    };
    report.ShowReport();
    frEngine().ErrorBox = nullptr;
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(shown.rfind("Ha ocurrido un error en el cálculo", 0), 0u) << shown;
    EXPECT_NE(shown.find("[foo]"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Informe: Informe"), std::string::npos) << shown;
    EXPECT_EQ(report.EMFPages.Count(), 0u);
}

TEST_F(Prepare, OtherErrorsEndTheRunAndReachTheCaller)
{
    tableReport(report, 60, "Hoja");
    TfrReport* before = frCur().CurReport;
    report.OnEnterRect = [](TfrStrings&, TfrView*) { throw std::runtime_error("host failed"); };
    EXPECT_THROW(report.PrepareReport(), std::runtime_error);
    EXPECT_FALSE(progress.Window->Visible()) << "the window closed";
    EXPECT_FALSE(report.Values.Sorted());
    EXPECT_TRUE(report.Pages[0].RunObjects.empty()) << "the run's objects are gone";
    EXPECT_EQ(frCur().CurReport, before) << "the current state is as before";
    report.OnEnterRect = nullptr;
    EXPECT_TRUE(report.PrepareReport()) << "the next run starts clean";
}

// ---- storage ---------------------------------------------------------------------------------

TEST_F(Prepare, VariableListsFindCategoriesAndVariables)
{
    report.SetVars({"CAT1", " PAGE", " TOTAL", "CAT2", " X", "", " Y"});
    TfrStrings list;
    report.GetCategoryList(list);
    EXPECT_EQ(list, (TfrStrings{"CAT1", "CAT2"}));
    report.GetVarList(0, list);
    EXPECT_EQ(list, (TfrStrings{"PAGE", "TOTAL"}));
    report.GetVarList(1, list);
    EXPECT_EQ(list, TfrStrings{"X"}) << "an empty line ends the run";
    report.GetVarList(5, list);
    EXPECT_TRUE(list.empty()) << "past the last category";
    EXPECT_EQ(report.FindVariable("PAGE"), 1);
    EXPECT_EQ(report.FindVariable("page"), -1);

    EXPECT_EQ(report.Pages.Count(), 0u);
    report.DesignReport();
    EXPECT_EQ(report.Pages.Count(), 1u) << "a report without pages gets one";
    report.DesignReport();
    EXPECT_EQ(report.Pages.Count(), 1u);

    std::string caption;
    frEngine().ShowPreview = [&caption](TfrReport&, const std::string& c) { caption = c; };
    report.Title = "Paciente";
    report.ShowPreparedReport();
    EXPECT_EQ(caption, "") << "no prepared pages, no preview";
    ASSERT_TRUE(report.PrepareReport());
    report.ShowPreparedReport();
    EXPECT_EQ(caption, "Vista previa - Paciente");
    frEngine().ShowPreview = nullptr;
}

TEST_F(Prepare, TemplateFilesRoundTripAndRefuseBadOffsets)
{
    const fs::path folder = zalb::test::freshFolder("templates");
    const std::string file = (folder / "plantilla.frt").string();
    TfrPage& page = addPage(report);
    addBand(page, btReportTitle, 20, 40);
    addMemo(page, 20, 20, 100, 18, {"Título"});
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
    }
    TfrPicture picture;
    picture.LoadFromData(TfrPictureKind::Bitmap, bmp.toStdString());
    report.SaveTemplate(file, {"Informe de prueba", "dos"}, &picture);

    TfrReport loaded(&form, "Cargado");
    TfrStrings description;
    TfrPicture read;
    loaded.LoadTemplate(file, description, &read, false);
    EXPECT_EQ(description, (TfrStrings{"Informe de prueba", "dos"}));
    EXPECT_EQ(read.Width(), 4);
    EXPECT_EQ(loaded.Pages.Count(), 0u) << "load false leaves the template";
    loaded.LoadTemplate(file, description, nullptr, true);
    ASSERT_EQ(loaded.Pages.Count(), 1u);
    ASSERT_NE(loaded.FindObject(page.Objects[1]->Name), nullptr);

    std::string bytes = zalb::readFile(file);
    const std::size_t offsetAt = bytes.find("dos") + 3;
    for (const std::int32_t bad : {-1, 2, static_cast<std::int32_t>(bytes.size()) + 1}) {
        std::string broken = bytes;
        std::memcpy(broken.data() + offsetAt, &bad, 4);
        zalb::writeFileAtomically(file, broken);
        TfrReport other(&form, "Otro");
        EXPECT_THROW(other.LoadTemplate(file, description, nullptr, true), zalb::Failure) << "offset " << bad;
    }

    const std::string plain = (folder / "informe.frf").string();
    report.SaveToFile(plain);
    TfrReport again(&form, "Otra vez");
    EXPECT_EQ(again.FileName, "Sin título");
    again.LoadFromFile(plain);
    EXPECT_EQ(again.FileName, plain);
    EXPECT_EQ(again.Pages.Count(), 1u);
    EXPECT_THROW(again.LoadFromFile((folder / "none.frf").string()), zalb::Failure);
}

// Templates in a table of (key, blob) records.
class MemoryTemplateTable : public TfrTemplateTable {
public:
    std::vector<std::pair<std::int64_t, std::string>> Rows;
    void First() override { at_ = 0; }
    void Next() override { ++at_; }
    bool Eof() const override { return at_ >= Rows.size(); }
    std::int64_t Key() const override { return Rows[at_].first; }
    std::string Blob() const override { return Rows[at_].second; }
    void Edit() override { edit_ = at_; }
    void Append() override
    {
        Rows.emplace_back();
        edit_ = Rows.size() - 1;
    }
    void SetKey(std::int64_t key) override { pending_.first = key; }
    void SetBlob(const std::string& bytes) override { pending_.second = bytes; }
    void Post() override { Rows[edit_] = pending_; }

private:
    std::size_t at_ = 0, edit_ = 0;
    std::pair<std::int64_t, std::string> pending_;
};

TEST_F(Prepare, DatabaseTemplatesRoundTrip)
{
    MemoryTemplateTable table;
    table.Rows = {{1, "other"}};
    TfrPage& page = addPage(report);
    addBand(page, btReportTitle, 20, 40);
    addMemo(page, 20, 20, 100, 18, {"Guardado"});
    frSaveToDB(report, table, 7);
    ASSERT_EQ(table.Rows.size(), 2u);
    EXPECT_EQ(table.Rows[1].first, 7);
    frSaveToDB(report, table, 7);
    EXPECT_EQ(table.Rows.size(), 2u) << "the record of the key is edited";

    TfrReport loaded(&form, "Cargado");
    frLoadFromDB(loaded, table, 8);
    EXPECT_EQ(loaded.Pages.Count(), 0u) << "no record of that key leaves the template";
    frLoadFromDB(loaded, table, 7);
    ASSERT_EQ(loaded.Pages.Count(), 1u);
    ASSERT_TRUE(loaded.PrepareReport());
    EXPECT_EQ(dump(loaded), "#Guardado;");
}

// ---- export ---------------------------------------------------------------------------------

class CallFilter : public TfrExportFilter {
public:
    CallFilter(std::ostream& stream, std::vector<std::string>& calls, bool fail = false)
        : TfrExportFilter(stream), calls_(calls), fail_(fail)
    {
    }
    void OnBeginDoc() override { calls_.push_back("begin doc"); }
    void OnEndDoc() override { calls_.push_back("end doc"); }
    void OnBeginPage() override { calls_.push_back("page"); }
    void OnEndPage() override { calls_.push_back("end page"); }
    void OnData(std::int32_t, std::int32_t, TfrView* v) override
    {
        calls_.push_back("data " + std::to_string(v->ObjectType));
        if (fail_)
            throw zalb::Failure("disk full");
        *OutputStream << "object\n";
    }
    void OnText(std::int32_t, std::int32_t, const std::string& text, TfrView*) override
    {
        calls_.push_back("text " + text);
    }
    void Finish() override { calls_.push_back("finish"); }

private:
    std::vector<std::string>& calls_;
    bool fail_;
};

// Writes the number of pages it saw when it finishes.
class CountingFilter : public TfrExportFilter {
public:
    using TfrExportFilter::TfrExportFilter;
    void OnBeginPage() override { ++pages_; }
    void Finish() override { *OutputStream << pages_ << " page\n"; }

private:
    int pages_ = 0;
};

TEST_F(Prepare, RegisteredFiltersAreListed)
{
    const int before = frFiltersCount();
    frRegisterExportFilter([](std::ostream& s) { return std::make_unique<CountingFilter>(s); }, "Páginas (*.txt)",
                           "*.txt");
    ASSERT_EQ(frFiltersCount(), before + 1);
    EXPECT_EQ(frFilters().back().Description, "Páginas (*.txt)");
    const fs::path file = zalb::test::freshFolder("registered") / "p.txt";
    TfrPage& page = addPage(report);
    addBand(page, btReportTitle, 20, 40);
    ASSERT_TRUE(report.PrepareReport());
    report.ExportTo(frFilters().back().FilterClass, file.string());
    EXPECT_EQ(zalb::readFile(file), "1 page\n");
}

TEST_F(Prepare, ExportHandsThePagesToTheFilterInOrder)
{
    const fs::path folder = zalb::test::freshFolder("export");
    const std::string file = (folder / "informe.txt").string();
    TfrPage& page = addPage(report);
    addBand(page, btReportTitle, 20, 100);
    auto picture = std::make_unique<TfrPictureView>();
    picture->SetBounds(20, 20, 50, 50);
    page.Objects.push_back(std::move(picture));
    auto line = std::make_unique<TfrLineView>();
    line->SetBounds(20, 80, 200, 0);
    page.Objects.push_back(std::move(line));
    addMemo(page, 300, 20, 200, 40, {"uno", "dos"}, 0);
    ASSERT_TRUE(report.PrepareReport());
    progress.Window->Shown = 0;
    progress.Window->Labels.clear();

    std::vector<std::string> calls;
    report.ShowProgress = false;
    report.ExportTo([&calls](std::ostream& s) { return std::make_unique<CallFilter>(s, calls); }, file);
    EXPECT_EQ(calls, (std::vector<std::string>{"begin doc", "page", "data 1", "data 4", "data 0", "text uno",
                                               "text dos", "end page", "end doc", "finish"}));
    EXPECT_EQ(zalb::readFile(file), "object\nobject\nobject\n");
    EXPECT_EQ(report.ExportFilter, nullptr);
    EXPECT_EQ(progress.Window->Shown, 1) << "the window opens whatever ShowProgress says";
    EXPECT_EQ(progress.Window->Labels, std::vector<std::string>{"Procesando página:  1"});

    report.ShowProgress = true;
    progress.Window->Labels.clear();
    report.ExportTo([&calls](std::ostream& s) { return std::make_unique<CallFilter>(s, calls); }, file);
    EXPECT_EQ(progress.Window->Labels.back(), "Procesando página:  1 desde 1");

    // Cancel does not stop an export.
    progress.Window->OnLabel = [this](const std::string&) { report.Terminated = true; };
    calls.clear();
    report.ExportTo<CountingFilter>(file);
    EXPECT_EQ(progress.Window->ModalResult(), mrOk);
    EXPECT_EQ(zalb::readFile(file), "1 page\n") << "every page was exported";
    progress.Window->OnLabel = nullptr;

    // No pages: begin and end only.
    report.EMFPages.Clear();
    calls.clear();
    const std::string empty = (folder / "vacio.txt").string();
    report.ExportTo([&calls](std::ostream& s) { return std::make_unique<CallFilter>(s, calls); }, empty);
    EXPECT_EQ(calls, (std::vector<std::string>{"begin doc", "end doc", "finish"}));
    EXPECT_TRUE(fs::exists(empty));
}

TEST_F(Prepare, AFailingFilterLeavesTheOldFile)
{
    const fs::path folder = zalb::test::freshFolder("export-fail");
    const std::string file = (folder / "informe.txt").string();
    zalb::writeFileAtomically(file, "old report");
    TfrPage& page = addPage(report);
    addBand(page, btReportTitle, 20, 100);
    addMemo(page, 300, 20, 200, 40, {"uno"}, 0);
    ASSERT_TRUE(report.PrepareReport());
    std::vector<std::string> calls;
    EXPECT_THROW(
        report.ExportTo([&calls](std::ostream& s) { return std::make_unique<CallFilter>(s, calls, true); }, file),
        zalb::Failure);
    EXPECT_EQ(zalb::readFile(file), "old report");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1) << "no temporary file left";
    EXPECT_EQ(report.ExportFilter, nullptr);
    EXPECT_FALSE(progress.Window->Visible());
    EXPECT_THROW(report.ExportTo([&calls](std::ostream& s) { return std::make_unique<CallFilter>(s, calls); },
                                 (folder / "missing" / "x.txt").string()),
                 zalb::Failure)
        << "a file that cannot be created";
}

} // namespace
