// Page formation from templates written in code: bands, groups, columns,
// stretching, splitting, cross cells, sub-reports and the run's limits.
#include "DrawTestSupport.h"
#include "ReportBuilder.h"
#include "reportengine/FR_DBSet.h"
#include "reportengine/FR_DSet.h"
#include "reportengine/FR_Intrp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace fixture;

namespace {

TfrSubReportView& addSubReport(TfrPage& page, int y, int subPage)
{
    auto sub = std::make_unique<TfrSubReportView>();
    sub->SetBounds(10, y, 300, 40);
    sub->SubPage = subPage;
    sub->Name = "Sub" + std::to_string(page.Objects.size());
    TfrSubReportView& ref = *sub;
    page.Objects.push_back(std::move(sub));
    return ref;
}

class Bands : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        drawtest::ensureGui();
        frStartup();
    }
    TfrStateScope scope{TfrStateScope::Start::Clean};
    TfrReport report{nullptr, "Informe"};

    // Answers [PAGE#] with the page number and [ROW] with the band's
    // global record number.
    void answerPageAndRow()
    {
        report.OnGetValue = [](const std::string& name, TfrVariant& value) {
            if (name == "PAGE#")
                value = frCur().PageNo + 1;
            else if (name == "ROW" && frCur().CurBand)
                value = frCur().CurBand->RecordNo[psGlobal];
        };
    }

    std::size_t pages() const { return report.EMFPages.Count(); }
    std::vector<std::string> texts(std::size_t page) const { return textsOn(report, page); }
    std::string allTexts() const
    {
        std::string s;
        for (std::size_t p = 0; p < pages(); ++p) {
            s += "#";
            for (const auto& t : texts(p))
                s += t + ";";
        }
        return s;
    }
};

TEST_F(Bands, MultiPageReportRepeatsHeadingsAndNumbersEveryPage)
{
    constexpr int kRows = 150, kRowHeight = 20, kHeader = 30, kHeading = 25, kFooter = 30, kSummary = 40;
    TfrPage& page = addPage(report);
    addBand(page, btPageHeader, 20, kHeader, bfOnFirstPage);
    addMemo(page, 20, 22, 300, 20, {"Cabecera"});
    addBand(page, btMasterHeader, 100, kHeading, bfRepeatHeader);
    addMemo(page, 20, 102, 300, 20, {"Columna"});
    addBand(page, btMasterData, 200, kRowHeight, 0, std::to_string(kRows));
    addMemo(page, 20, 200, 300, 18, {"Fila [ROW]"});
    addBand(page, btReportSummary, 300, kSummary);
    addMemo(page, 20, 302, 300, 20, {"Resumen"});
    addBand(page, btPageFooter, 900, kFooter, bfOnFirstPage | bfOnLastPage);
    addMemo(page, 20, 905, 300, 20, {"Hoja [PAGE#]"});
    answerPageAndRow();

    build(report);
    ASSERT_FALSE(frCur().ErrorFlag) << frCur().ErrorStr;

    // The fit rule: a band starts only where y + its height stays within the
    // bottom limit, which lies above the page footer.
    const int top = 20, bottom = 1071 - 20 - kFooter;
    const int firstRowY = top + kHeader + kHeading;
    const int perPage = (bottom - firstRowY) / kRowHeight;
    const int fullPages = kRows / perPage;
    const int lastRows = kRows - fullPages * perPage;
    const int summaryY = firstRowY + lastRows * kRowHeight;
    const bool summaryFits = lastRows > 0 && summaryY + kSummary <= bottom;
    const int expectedPages = fullPages + (lastRows > 0 ? 1 : 0) + (summaryFits ? 0 : 1);
    ASSERT_EQ(pages(), static_cast<std::size_t>(expectedPages));

    int row = 1;
    for (std::size_t p = 0; p < pages(); ++p) {
        const auto printed = printedOn(report, p);
        const auto t = texts(p);
        SCOPED_TRACE("page " + std::to_string(p + 1));
        ASSERT_GE(t.size(), 3u);
        EXPECT_EQ(t.front(), "Cabecera");
        EXPECT_EQ(printed.front().Top, top + 2);
        EXPECT_EQ(t.back(), "Hoja " + std::to_string(p + 1));
        EXPECT_EQ(printed.back().Top, bottom + 5);
        const int rowsHere = std::min(perPage, kRows - row + 1);
        if (rowsHere <= 0)
            continue;
        EXPECT_EQ(t[1], "Columna");
        for (int i = 0; i < rowsHere; ++i, ++row) {
            EXPECT_EQ(t[2 + i], "Fila " + std::to_string(row));
            EXPECT_EQ(printed[2 + i].Top, firstRowY + i * kRowHeight);
        }
        if (row > kRows && summaryFits) {
            EXPECT_EQ(t[2 + rowsHere], "Resumen");
            EXPECT_EQ(printed[2 + rowsHere].Top, summaryY + 2);
        }
    }
    EXPECT_EQ(row, kRows + 1);
    const auto last = texts(pages() - 1);
    EXPECT_EQ(last[last.size() - 2], "Resumen");
}

} // namespace

namespace {

// Templates over datasets of a form: each case builds its template and
// returns what its prepared pages hold, page by page ("#" starts a page,
// every text followed by ";", positions as "@left,top" where they matter).
class BandCases : public Bands {
protected:
    TfrForm form{TfrFormKind::Form, "BandCasesForm"};
    TfrReport formReport{&form, "Informe"};
    std::vector<std::unique_ptr<TfrUserDataset>> datasets;

    TfrUserDataset& dataset(const std::string& name, int count)
    {
        datasets.push_back(std::make_unique<TfrUserDataset>(&form, name));
        datasets.back()->RangeEnd = reCount;
        datasets.back()->RangeEndCount = count;
        return *datasets.back();
    }

    std::string dump(bool positions = false) const
    {
        std::string s;
        for (std::size_t p = 0; p < formReport.EMFPages.Count(); ++p) {
            s += "#";
            for (const Printed& o : printedOn(formReport, p)) {
                if (o.Type != gtMemo)
                    continue;
                s += o.Text;
                if (positions)
                    s += "@" + std::to_string(o.Left) + "," + std::to_string(o.Top);
                s += ";";
            }
        }
        return s;
    }
};

TEST_F(BandCases, NestedGroupsBreakInnerFirst)
{
    TfrUserDataset& data = dataset("rows", 6);
    formReport.OnGetValue = [&data](const std::string& name, TfrVariant& value) {
        if (name == "OUT")
            value = data.RecNo / 4;
        else if (name == "IN")
            value = data.RecNo / 2;
        else if (name == "ROW")
            value = data.RecNo + 1;
    };
    TfrPage& page = addPage(formReport);
    addBand(page, btGroupHeader, 50, 20, 0, "OUT");
    addMemo(page, 20, 50, 100, 18, {"G1 [OUT]"});
    addBand(page, btGroupHeader, 80, 20, 0, "IN");
    addMemo(page, 20, 80, 100, 18, {"G2 [IN]"});
    addBand(page, btMasterHeader, 110, 20);
    addMemo(page, 20, 110, 100, 18, {"H"});
    addBand(page, btMasterData, 140, 20, 0, "rows");
    addMemo(page, 20, 140, 100, 18, {"R[ROW]"});
    addBand(page, btMasterFooter, 170, 20);
    addMemo(page, 20, 170, 100, 18, {"F"});
    addBand(page, btGroupFooter, 200, 20);
    addMemo(page, 20, 200, 100, 18, {"E2"});
    addBand(page, btGroupFooter, 230, 20);
    addMemo(page, 20, 230, 100, 18, {"E1"});
    build(formReport);
    EXPECT_EQ(dump(), "#G1 0;G2 0;H;R1;R2;F;E2;G2 1;H;R3;R4;F;E2;E1;G1 1;G2 2;H;R5;R6;F;E2;E1;");
}

TEST_F(BandCases, EmptySubsetsDropTheMasterRecordUnlessAsked)
{
    for (const bool printWhenEmpty : {false, true}) {
        SCOPED_TRACE(printWhenEmpty ? "with 0x04" : "without 0x04");
        datasets.clear();
        formReport.Pages.Clear();
        TfrUserDataset& master = dataset("master", 3);
        TfrUserDataset& detail = dataset("detail", 0);
        const int perMaster[] = {2, 0, 1};
        detail.RangeEnd = reLast;
        detail.OnCheckEOF = [&](TfrDataset* d, bool& eof) { eof = d->RecNo >= perMaster[master.RecNo]; };
        formReport.OnGetValue = [&](const std::string& name, TfrVariant& value) {
            if (name == "MR")
                value = master.RecNo + 1;
            else if (name == "DR")
                value = detail.RecNo + 1;
        };
        TfrPage& page = addPage(formReport);
        addBand(page, btMasterHeader, 50, 20);
        addMemo(page, 20, 50, 100, 18, {"MH"});
        addBand(page, btMasterData, 80, 20, printWhenEmpty ? bfPrintIfSubsetEmpty : 0, "master");
        addMemo(page, 20, 80, 100, 18, {"M[MR]"});
        addBand(page, btDetailHeader, 110, 20);
        addMemo(page, 20, 110, 100, 18, {"DH"});
        addBand(page, btDetailData, 140, 20, 0, "detail");
        addMemo(page, 20, 140, 100, 18, {"D[DR]"});
        addBand(page, btDetailFooter, 170, 20);
        addMemo(page, 20, 170, 100, 18, {"DF"});
        build(formReport);
        EXPECT_EQ(dump(), printWhenEmpty ? "#MH;M1;DH;D1;D2;DF;M2;M3;DH;D1;DF;" : "#MH;M1;DH;D1;D2;DF;M3;DH;D1;DF;");
    }
}

TEST_F(BandCases, EmptyMasterDatasetShowsNoneOfItsBands)
{
    dataset("none", 0);
    TfrPage& page = addPage(formReport);
    addBand(page, btReportTitle, 20, 20);
    addMemo(page, 20, 20, 100, 18, {"T"});
    addBand(page, btMasterHeader, 50, 20);
    addMemo(page, 20, 50, 100, 18, {"MH"});
    addBand(page, btMasterData, 80, 20, 0, "none");
    addMemo(page, 20, 80, 100, 18, {"M"});
    addBand(page, btMasterFooter, 110, 20);
    addMemo(page, 20, 110, 100, 18, {"MF"});
    addBand(page, btReportSummary, 140, 20);
    addMemo(page, 20, 140, 100, 18, {"S"});
    build(formReport);
    EXPECT_EQ(dump(true), "#T@20,20;S@20,40;");
}

TEST_F(BandCases, TwoColumnsFillTheSecondColumnThenANewPage)
{
    formReport.OnGetValue = [](const std::string& name, TfrVariant& value) {
        if (name == "ROW")
            value = frCur().CurBand->RecordNo[psGlobal];
    };
    TfrPage& page = addPage(formReport);
    page.ColumnCount = 2;
    page.ColumnGap = 10;
    addBand(page, btMasterData, 50, 20, 0, "110");
    addMemo(page, 20, 50, 100, 18, {"[ROW]"});
    build(formReport);
    const int perColumn = (1051 - 20) / 20;       // 51
    const int columnStep = (732 - 20) / 2 + 10;   // column width and gap
    ASSERT_EQ(formReport.EMFPages.Count(), 2u);
    const auto first = printedOn(formReport, 0);
    const auto second = printedOn(formReport, 1);
    ASSERT_EQ(first.size(), static_cast<std::size_t>(2 * perColumn));
    EXPECT_EQ(first[perColumn - 1].Top, 20 + (perColumn - 1) * 20);
    EXPECT_EQ(first[perColumn].Text, std::to_string(perColumn + 1));
    EXPECT_EQ(first[perColumn].Left, 20 + columnStep);
    EXPECT_EQ(first[perColumn].Top, 20);
    ASSERT_EQ(second.size(), static_cast<std::size_t>(110 - 2 * perColumn));
    EXPECT_EQ(second[0].Text, std::to_string(2 * perColumn + 1));
    EXPECT_EQ(second[0].Left, 20);
    EXPECT_EQ(second[0].Top, 20);
}

TEST_F(BandCases, PrintOnPreviousPageContinuesBelowThePreviousPage)
{
    TfrPage& one = addPage(formReport);
    addBand(one, btReportTitle, 20, 50);
    addMemo(one, 20, 20, 100, 18, {"T1"});
    TfrPage& two = addPage(formReport);
    two.PrintOnPreviousPage = -1;
    addBand(two, btReportTitle, 20, 30);
    addMemo(two, 20, 20, 100, 18, {"T2"});
    TfrPage& three = addPage(formReport);
    addBand(three, btReportTitle, 20, 30);
    addMemo(three, 20, 20, 100, 18, {"T3"});
    build(formReport);
    EXPECT_EQ(dump(true), "#T1@20,20;T2@20,70;#T3@20,20;");
}

TEST_F(BandCases, PageFooterOnFirstAndLastPageOnlyWithTheirFlags)
{
    const struct {
        int flags;
        const char* expected;
    } rows[] = {
        {0, "#R;#R;P2;#R;"},
        {bfOnFirstPage, "#R;P1;#R;P2;#R;"},
        {bfOnLastPage, "#R;#R;P2;#R;P3;"},
        {bfOnFirstPage | bfOnLastPage, "#R;P1;#R;P2;#R;P3;"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("footer flags " + std::to_string(row.flags));
        formReport.Pages.Clear();
        formReport.OnGetValue = [](const std::string& name, TfrVariant& value) {
            if (name == "PAGE#")
                value = frCur().PageNo + 1;
        };
        TfrPage& page = addPage(formReport);
        addBand(page, btMasterData, 50, 20, bfNewPageAfter, "3");
        addMemo(page, 20, 50, 100, 18, {"R"});
        addBand(page, btPageFooter, 900, 20, row.flags);
        addMemo(page, 20, 900, 100, 18, {"P[PAGE#]"});
        build(formReport);
        EXPECT_EQ(dump(), row.expected);
    }
}

TEST_F(BandCases, InvisibleDataBandStillAggregatesIntoFootersAndSummary)
{
    std::map<TfrBandType, int> counted;
    formReport.OnBeginBand = [&counted](TfrBand* band) {
        if (band->BandType == btMasterFooter || band->BandType == btReportSummary)
            counted[band->BandType] = band->AggregateCount;
    };
    TfrPage& page = addPage(formReport);
    TfrBandView& data = addBand(page, btMasterData, 50, 20, 0, "5");
    data.Visible = 0;
    addMemo(page, 20, 50, 100, 18, {"R"});
    addBand(page, btMasterFooter, 80, 20);
    addMemo(page, 20, 80, 100, 18, {"F"});
    addBand(page, btReportSummary, 110, 20);
    addMemo(page, 20, 110, 100, 18, {"S"});
    build(formReport);
    EXPECT_EQ(dump(), "#F;S;");
    EXPECT_EQ(counted[btMasterFooter], 5);
    EXPECT_EQ(counted[btReportSummary], 5);
}

TEST_F(BandCases, StretchingBandGrowsToItsTallestMemo)
{
    TfrPage& page = addPage(formReport);
    addBand(page, btReportTitle, 20, 30, bfStretches);
    TfrMemoView& tall = addMemo(page, 20, 25, 200, 20, {"a", "b", "c", "d", "e", "f", "g", "h"});
    auto line = std::make_unique<TfrLineView>();
    line->SetBounds(300, 22, 0, 10);
    line->Flags = 1;
    page.Objects.push_back(std::move(line));
    addBand(page, btReportSummary, 100, 20);
    addMemo(page, 20, 100, 100, 18, {"S"});

    // The memo's own measure, taken on a copy as the band takes it.
    TfrMemoView probe;
    probe.Assign(tall);
    const int needed = 5 + probe.CalcHeight();
    ASSERT_GT(needed, 30);
    build(formReport);
    const auto printed = printedOn(formReport, 0);
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0].Height, needed - 5);
    EXPECT_EQ(printed[1].Type, gtLine);
    EXPECT_EQ(printed[1].Height, needed - 2);
    EXPECT_EQ(printed[2].Text, "S");
    EXPECT_EQ(printed[2].Top, 20 + needed);
}

TEST_F(BandCases, CrossCellsPastTheRightMarginGoOnTheNextPage)
{
    formReport.OnGetValue = [](const std::string& name, TfrVariant& value) {
        if (name == "COL")
            value = frCur().CurPage->ColumnNo;
    };
    TfrPage& page = addPage(formReport);
    addBand(page, btPageHeader, 20, 20, bfOnFirstPage);
    addMemo(page, 20, 20, 100, 18, {"PH"});
    addBand(page, btMasterData, 50, 20, 0, "1");
    addMemo(page, 20, 50, 100, 18, {"M"});
    addMemo(page, 200, 50, 90, 18, {"C[COL]"});
    addCrossBand(page, btCrossData, 200, 100, "8");
    build(formReport);
    EXPECT_EQ(dump(true),
              "#PH@20,20;M@20,40;C1@200,40;C2@300,40;C3@400,40;C4@500,40;C5@600,40;"
              "#PH@20,20;C6@20,40;C7@120,40;C8@220,40;");
}

TEST_F(BandCases, SubReportContinuesOnTheNextPageAndTheBandBelowIt)
{
    formReport.OnGetValue = [](const std::string& name, TfrVariant& value) {
        if (name == "ROW")
            value = frCur().CurBand->RecordNo[psGlobal];
    };
    TfrPage& main = addPage(formReport);
    addBand(main, btPageHeader, 20, 30, bfOnFirstPage);
    addMemo(main, 20, 20, 100, 18, {"PH"});
    addBand(main, btMasterData, 100, 50, 0, "1");
    auto sub = std::make_unique<TfrSubReportView>();
    sub->SetBounds(10, 100, 300, 40);
    sub->SubPage = 1;
    sub->Name = "Sub";
    main.Objects.push_back(std::move(sub));
    addBand(main, btReportSummary, 200, 20);
    addMemo(main, 20, 200, 100, 18, {"END"});
    TfrPage& inner = addPage(formReport);
    addBand(inner, btMasterData, 50, 20, 0, "60");
    addMemo(inner, 20, 50, 100, 18, {"S[ROW]"});
    build(formReport);
    ASSERT_FALSE(frCur().ErrorFlag) << frCur().ErrorStr;
    ASSERT_EQ(formReport.EMFPages.Count(), 2u);
    const int firstY = 20 + 30; // below the page header
    const int onFirst = (1051 - firstY) / 20;
    std::string expected = "#PH@20,20;";
    for (int i = 0; i < onFirst; ++i)
        expected += "S" + std::to_string(i + 1) + "@30," + std::to_string(firstY + 20 * i) + ";";
    expected += "#PH@20,20;";
    for (int i = onFirst; i < 60; ++i)
        expected += "S" + std::to_string(i + 1) + "@30," + std::to_string(firstY + 20 * (i - onFirst)) + ";";
    expected += "END@20," + std::to_string(firstY + 20 * (60 - onFirst)) + ";";
    EXPECT_EQ(dump(true), expected);
}

} // namespace

// ---- the run's refusals and limits ---------------------------------------------------

namespace {

TEST_F(Bands, SubReportsNamingNoPageOrLeadingBackAreRefusedBeforeTheRun)
{
    const struct {
        const char* name;
        std::vector<int> subPages; // page i holds a sub-report naming subPages[i] (-2: none)
        const char* message;
    } rows[] = {
        {"names a missing page", {3}, "names page 4, which the report does not have"},
        {"names a negative page", {-1}, "names page 0, which the report does not have"},
        {"names its own page", {0}, "sub-reports of page 1 lead back to that page"},
        {"a chain back to the first page", {1, 2, 0}, "lead back to that page"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        report.Pages.Clear();
        report.EMFPages.Clear();
        for (const int target : row.subPages) {
            TfrPage& page = addPage(report);
            addBand(page, btMasterData, 50, 50, 0, "1");
            addSubReport(page, 50, target);
        }
        try {
            build(report);
            ADD_FAILURE() << "the run started";
        } catch (const zalb::Failure& e) {
            EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(report.EMFPages.Count(), 0u);
    }
}

TEST_F(Bands, RunStopsWithACalculationErrorAtThePageLimit)
{
    TfrPage& page = addPage(report);
    addBand(page, btMasterData, 50, 20, bfNewPageAfter, std::to_string(frMaxPreparedPages + 5));
    addMemo(page, 20, 50, 100, 18, {"R"});
    build(report);
    EXPECT_EQ(report.EMFPages.Count(), frMaxPreparedPages);
    EXPECT_TRUE(report.Terminated);
    EXPECT_TRUE(frCur().ErrorFlag);
    EXPECT_NE(frCur().ErrorStr.find("10000"), std::string::npos) << frCur().ErrorStr;
    EXPECT_EQ(frCur().ErrorStr.rfind("Ha ocurrido un error en el cálculo", 0), 0u);
}

TEST_F(Bands, ObjectTallerThanAPagePrintsOnceCut)
{
    TfrPage& page = addPage(report);
    addBand(page, btReportSummary, 50, 3100, bfSplitAcrossPages);
    auto line = std::make_unique<TfrLineView>();
    line->SetBounds(100, 50, 0, 3000);
    page.Objects.push_back(std::move(line));
    addBand(page, btPageFooter, 3200, 20, bfOnFirstPage | bfOnLastPage);
    addMemo(page, 20, 3200, 100, 18, {"P"});
    build(report);
    ASSERT_FALSE(frCur().ErrorFlag) << frCur().ErrorStr;
    EXPECT_EQ(allTexts(), "#P;#P;");
    std::vector<Printed> lines;
    for (std::size_t p = 0; p < pages(); ++p)
        for (const Printed& o : printedOn(report, p))
            if (o.Type == gtLine)
                lines.push_back(o);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LT(lines[0].Top + lines[0].Height, 1071 - 20 - 20);
    EXPECT_LE(pages(), 2u);
}

TEST_F(Bands, CalculationErrorInAMemoEndsTheRunWithItsMessage)
{
    report.OnGetValue = [](const std::string& name, TfrVariant&) {
        if (name == "MAL")
            throw zalb::Failure("no se puede calcular");
    };
    TfrPage& page = addPage(report);
    addBand(page, btMasterData, 50, 20, 0, "3");
    addMemo(page, 20, 50, 100, 18, {"Valor", "[MAL]"});
    build(report);
    EXPECT_TRUE(report.Terminated);
    EXPECT_TRUE(frCur().ErrorFlag);
    EXPECT_EQ(frCur().ErrorStr,
              "Ha ocurrido un error en el cálculo\rValor\r[MAL]\rInforme: Informe\rBanda: Datos maestros");
    EXPECT_EQ(textsOn(report, 0), std::vector<std::string>{});
}

TEST_F(Bands, DoErrorToleratesAMissingObjectAndReport)
{
    TfrPage& page = addPage(report);
    TfrBand band(btPageFooter, &page);
    frCur().CurView = nullptr;
    frCur().CurReport = nullptr;
    band.DoError();
    EXPECT_TRUE(frCur().ErrorFlag);
    EXPECT_EQ(frCur().ErrorStr, "Ha ocurrido un error en el cálculo\rInforme: \rBanda: Pie de página");
}

// A data-access dataset with one blob field, for the bindings of objects.
class BlobField : public TField {
public:
    BlobField()
    {
        FieldName = "Foto";
        DataType = TFieldType::ftGraphic;
    }
};

class BlobTable : public TDataSet {
public:
    using TDataSet::TDataSet;
    TField* FindField(std::string_view name) override { return frSameText(name, "Foto") ? &field : nullptr; }
    BlobField field;
};

TEST_F(Bands, BracketedFieldBindsOnlyWhenItsBracketCloses)
{
    TfrForm form{TfrFormKind::Form, "BindingForm"};
    BlobTable table{&form, "Tabla"};
    TfrReport bound{&form, "Informe"};
    const std::size_t v = bound.Values.AddValue();
    bound.Values.Names(v) = "Imagen";
    bound.Values.Items(v) = {vtDBField, 0, "Tabla", "Foto"};
    TfrPage& page = addPage(bound);
    addBand(page, btReportTitle, 20, 100);
    addMemo(page, 20, 20, 100, 18, {"[Imagen]"}).Name = "Closed";
    addMemo(page, 20, 40, 100, 18, {"[Imagen"}).Name = "Open";
    addMemo(page, 20, 60, 100, 18, {"[Tabla.Foto] y más"}).Name = "Field";
    frCur().CurReport = &bound;
    page.InitReport();
    bound.PrepareDataSets();
    page.PrepareObjects();
    EXPECT_EQ(page.FindRTObject("Closed")->DataSet, &table);
    EXPECT_EQ(page.FindRTObject("Closed")->DataField, "Foto");
    EXPECT_EQ(page.FindRTObject("Open")->DataSet, nullptr);
    EXPECT_EQ(page.FindRTObject("Field")->DataSet, &table);
    page.DoneReport();
}

TEST_F(Bands, CrossDatasetListReadsALastPairWithoutItsSemicolon)
{
    TfrPage& page = addPage(report);
    addBand(page, btMasterData, 50, 20, 0, "1", "Filas");
    addMemo(page, 220, 50, 50, 18, {"x"});
    addBand(page, btDetailData, 80, 20, 0, "1", "Detalle");
    addMemo(page, 220, 80, 50, 18, {"y"});
    addCrossBand(page, btCrossData, 200, 100, "Filas=3;Detalle=7");
    frCur().CurReport = &report;
    page.InitReport();
    const TfrBand* rows = page.Bands[btMasterData].get();
    const TfrBand* detail = page.Bands[btDetailData].get();
    ASSERT_NE(rows->CrossDataSet, nullptr);
    ASSERT_NE(detail->CrossDataSet, nullptr);
    EXPECT_EQ(rows->CrossDataSet->RangeEndCount, 3);
    EXPECT_EQ(detail->CrossDataSet->RangeEndCount, 7);
    EXPECT_TRUE(rows->HasCross());
    page.DoneReport();
}

TEST_F(Bands, BandBuildingChainsLinksAndPlacesObjects)
{
    TfrPage& page = addPage(report);
    page.ColumnCount = 0;
    addBand(page, btMasterData, 300, 20, 0, "1", "Segunda");
    addBand(page, btMasterData, 100, 20, 0, "1", "Primera");
    addBand(page, btMasterHeader, 60, 20, 0, {}, "Cabecera");
    addBand(page, btMasterHeader, 330, 20, 0, {}, "Debajo");
    addBand(page, btGroupHeader, 20, 10, 0, "A", "Exterior");
    addBand(page, btGroupHeader, 40, 10, 0, "B", "Interior");
    addBand(page, btGroupFooter, 400, 10, 0, {}, "PieInterior");
    addBand(page, btGroupFooter, 420, 10, 0, {}, "PieExterior");
    addMemo(page, 20, 120, 50, 10, {"borde"}).Name = "Edge";
    addMemo(page, 20, 900, 50, 10, {"suelto"}).Name = "Loose";
    frCur().CurReport = &report;
    page.InitReport();
    const TfrBand* first = page.Bands[btMasterData].get();
    ASSERT_EQ(first->View->Name, "Primera");
    ASSERT_NE(first->Next, nullptr);
    EXPECT_EQ(first->Next->View->Name, "Segunda");
    EXPECT_EQ(first->ChainLast, first->Next.get());
    EXPECT_EQ(first->Header->View->Name, "Cabecera");
    EXPECT_EQ(first->Next->Header, nullptr); // the header below it is not its header
    const TfrBand* outer = page.Bands[btGroupHeader].get();
    EXPECT_EQ(outer->Footer->View->Name, "PieExterior");
    EXPECT_EQ(outer->Next->Footer->View->Name, "PieInterior");
    EXPECT_EQ(page.FindRTObject("Edge")->ParentBand, first);
    EXPECT_EQ(page.FindRTObject("Edge")->Top, 20);
    EXPECT_EQ(page.FindRTObject("Loose")->ParentBand, page.Bands[btNone].get());
    EXPECT_EQ(page.FindRTObject("Loose")->Top, 900);
    EXPECT_EQ(page.ColumnCount, 1);
    EXPECT_EQ(page.ColumnWidth, 732 - 20);
    page.DoneReport();
}

} // namespace

namespace {

// A table whose one memo field holds two lines.
class NoteField : public TField {
public:
    NoteField()
    {
        FieldName = "Nota";
        DataType = TFieldType::ftMemo;
    }
    bool IsNull() const override { return false; }
    std::string AsString() const override { return "Primera línea\r\nSegunda [sin expandir]"; }
};

class NoteTable : public TDataSet {
public:
    using TDataSet::TDataSet;
    TField* FindField(std::string_view name) override { return frSameText(name, "Nota") ? &field : nullptr; }
    NoteField field;
};

TEST_F(Bands, MemoBoundToAMemoFieldPrintsTheFieldText)
{
    TfrForm form{TfrFormKind::Form, "NoteForm"};
    NoteTable table{&form, "Notas"};
    TfrReport bound{&form, "Informe"};
    TfrPage& page = addPage(bound);
    addBand(page, btReportTitle, 20, 60);
    addMemo(page, 20, 20, 300, 40, {"[Notas.Nota]"}, 0);
    build(bound);
    EXPECT_EQ(textsOn(bound, 0), std::vector<std::string>{"Primera línea|Segunda [sin expandir]"});
}

TEST_F(Bands, FailedPassLeavesNoRunTimeBands)
{
    // A group condition that fails is no calculation error of an object: it
    // leaves the pass.
    report.OnGetValue = [](const std::string& name, TfrVariant&) {
        if (name == "FALLA")
            throw zalb::Failure("sin valor");
    };
    TfrPage& page = addPage(report);
    addBand(page, btGroupHeader, 20, 20, 0, "FALLA");
    addMemo(page, 20, 20, 100, 18, {"G"});
    addBand(page, btMasterData, 50, 20, 0, "2");
    addMemo(page, 20, 50, 100, 18, {"R"});
    EXPECT_THROW(build(report), zalb::Failure);
    EXPECT_FALSE(page.BandsCreated);
    EXPECT_TRUE(page.RunObjects.empty());
    EXPECT_FALSE(report.Values.Sorted());
}

} // namespace

namespace {

TEST_F(Bands, FirstPassOfTwoFormsPagesWithoutWritingObjects)
{
    TfrPage& page = addPage(report);
    addBand(page, btMasterData, 50, 20, 0, "120");
    addMemo(page, 20, 50, 100, 18, {"R"});
    frCur().CurReport = frCur().MasterReport = &report;
    frCur().DisableDrawing = true;
    report.EMFPages.Clear();
    report.DoBuildReport();
    ASSERT_EQ(pages(), 3u);
    for (std::size_t p = 0; p < pages(); ++p)
        EXPECT_EQ(report.EMFPages.Pages(p).Stream.Size(), 1u) << "page " << p + 1;
}

TEST_F(Bands, ColumnFooterIsReservedOnlyByTheSecondTest)
{
    // A row that fits above the bottom limit but not above the column footer
    // moves to a new page.
    TfrPage& page = addPage(report);
    addBand(page, btMasterData, 50, 20, 0, "60");
    addMemo(page, 20, 50, 100, 18, {"R"});
    addBand(page, btColumnFooter, 900, 30);
    addMemo(page, 20, 900, 100, 18, {"CF"});
    build(report);
    const int rowsWithReserve = (1051 - 30 - 20) / 20; // 50
    ASSERT_EQ(pages(), 2u);
    const auto first = texts(0);
    EXPECT_EQ(std::count(first.begin(), first.end(), "R"), rowsWithReserve);
    EXPECT_EQ(first.back(), "CF");
}

} // namespace

namespace {

// An interpreter whose scripts name what they do: "NEWPAGE on 3" asks for a
// new page while the band shows its third record.
class RequestingInterpreter : public TfrInterpretator {
public:
    int compiled = 0;
    void PrepareScript(const TfrStrings&, TfrStrings&, TfrStrings&) override { ++compiled; }
    void DoScript(const TfrStrings& script) override
    {
        TfrBand* band = frCur().CurBand;
        if (!band || script.empty() || frCur().CurView != band->View)
            return;
        if (script[0] == "NEWPAGE on 3" && band->RecordNo[psGlobal] == 3)
            band->NewPageRequested = true;
    }
};

TEST_F(Bands, BandScriptAsksForANewPage)
{
    auto installed = std::make_unique<RequestingInterpreter>();
    RequestingInterpreter& interpreter = *installed;
    std::unique_ptr<TfrInterpretator> engineInterpreter = std::move(frEngine().frInterpretator);
    frEngine().frInterpretator = std::move(installed);
    answerPageAndRow();
    TfrPage& page = addPage(report);
    TfrBandView& data = addBand(page, btMasterData, 50, 20, 0, "5");
    data.Script = {"NEWPAGE on 3"};
    addMemo(page, 20, 50, 100, 18, {"[ROW]"}).Script = {"compiled"};
    build(report);
    EXPECT_EQ(allTexts(), "#1;2;#3;4;5;");
    EXPECT_EQ(interpreter.compiled, 2); // the band object's and the memo's, once per run
    frEngine().frInterpretator = std::move(engineInterpreter);
}

TEST_F(BandCases, GroupHeaderStartingNewPagesAndRepeatedHeadersInColumns)
{
    TfrUserDataset& data = dataset("rows", 4);
    formReport.OnGetValue = [&data](const std::string& name, TfrVariant& value) {
        if (name == "G")
            value = data.RecNo / 2;
        else if (name == "ROW")
            value = data.RecNo + 1;
    };
    TfrPage& page = addPage(formReport);
    addBand(page, btGroupHeader, 50, 20, bfNewPageAfter, "G");
    addMemo(page, 20, 50, 100, 18, {"G[G]"});
    addBand(page, btMasterData, 80, 20, 0, "rows");
    addMemo(page, 20, 80, 100, 18, {"R[ROW]"});
    addBand(page, btGroupFooter, 110, 20);
    addMemo(page, 20, 110, 100, 18, {"E"});
    build(formReport);
    EXPECT_EQ(dump(), "#G0;R1;R2;E;#G1;R3;R4;E;");
}

TEST_F(BandCases, RepeatedHeaderOpensEverySecondColumn)
{
    TfrPage& page = addPage(formReport);
    page.ColumnCount = 2;
    addBand(page, btMasterHeader, 20, 30, bfRepeatHeader);
    addMemo(page, 20, 20, 100, 18, {"H"});
    addBand(page, btMasterData, 60, 20, 0, "60");
    addMemo(page, 20, 60, 100, 18, {"R"});
    build(formReport);
    const auto printed = printedOn(formReport, 0);
    std::vector<std::int32_t> headerLefts;
    for (const Printed& p : printed)
        if (p.Text == "H")
            headerLefts.push_back(p.Left);
    EXPECT_EQ(headerLefts, (std::vector<std::int32_t>{20, 20 + (732 - 20) / 2}));
}

TEST_F(BandCases, PageOnAFullPreviousPageStartsItsOwnPage)
{
    TfrPage& one = addPage(formReport);
    addBand(one, btMasterData, 50, 20, 0, "51"); // fills the page to its bottom limit
    addMemo(one, 20, 50, 100, 18, {"R"});
    TfrPage& two = addPage(formReport);
    two.PrintOnPreviousPage = -1;
    addBand(two, btReportTitle, 20, 30);
    addMemo(two, 20, 20, 100, 18, {"T2"});
    build(formReport);
    ASSERT_EQ(formReport.EMFPages.Count(), 2u);
    EXPECT_EQ(textsOn(formReport, 1), std::vector<std::string>{"T2"});
}

TEST_F(BandCases, NestedSubReportsResumeOnTheNextPage)
{
    formReport.OnGetValue = [](const std::string& name, TfrVariant& value) {
        if (name == "ROW")
            value = frCur().CurBand->RecordNo[psGlobal];
    };
    TfrPage& main = addPage(formReport);
    addBand(main, btMasterData, 100, 50, 0, "1");
    addSubReport(main, 100, 1);
    addBand(main, btReportSummary, 200, 20);
    addMemo(main, 20, 200, 100, 18, {"END"});
    TfrPage& middle = addPage(formReport);
    addBand(middle, btMasterData, 50, 40, 0, "1");
    addSubReport(middle, 50, 2);
    TfrPage& inner = addPage(formReport);
    addBand(inner, btMasterData, 50, 20, 0, "70");
    addMemo(inner, 5, 50, 100, 18, {"S[ROW]"});
    build(formReport);
    ASSERT_FALSE(frCur().ErrorFlag) << frCur().ErrorStr;
    ASSERT_EQ(formReport.EMFPages.Count(), 2u);
    std::string all;
    int count = 0;
    for (std::size_t p = 0; p < 2; ++p)
        for (const auto& t : textsOn(formReport, p)) {
            all += t + ";";
            count += t[0] == 'S';
        }
    EXPECT_EQ(count, 70);
    EXPECT_NE(all.find("S1;"), std::string::npos);
    EXPECT_NE(all.find("S70;END;"), std::string::npos);
    const auto second = textsOn(formReport, 1);
    EXPECT_EQ(second.back(), "END");
    EXPECT_EQ(second.front(), "S" + std::to_string(70 - static_cast<int>(second.size()) + 2));
}

} // namespace

namespace {

TEST_F(Bands, BandTallerThanAPageTakesOneNewPagePerRecord)
{
    TfrPage& page = addPage(report);
    addBand(page, btMasterData, 50, 1200, 0, "3");
    addMemo(page, 20, 50, 100, 18, {"R"});
    build(report);
    ASSERT_FALSE(frCur().ErrorFlag) << frCur().ErrorStr;
    EXPECT_EQ(allTexts(), "##R;#R;#R;");
}

} // namespace
