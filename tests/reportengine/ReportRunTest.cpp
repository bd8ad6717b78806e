// The report at run time: datasets, repeated reports, events and the export
// calls a filter receives.
#include "DrawTestSupport.h"
#include "ReportBuilder.h"
#include "reportengine/FR_DBSet.h"
#include "reportengine/FR_DSet.h"

#include <gtest/gtest.h>

using namespace fixture;

namespace {

class ReportRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        drawtest::ensureGui();
        frStartup();
    }
    TfrStateScope scope{TfrStateScope::Start::Clean};
    TfrForm form{TfrFormKind::Form, "ReportRunForm"};
    TfrReport report{&form, "Informe"};
};

// An in-memory table: rows of one field, a cursor, bookmarks as row numbers.
class MemTable : public TDataSet {
public:
    MemTable(TfrComponent* owner, std::string name, int rows) : TDataSet(owner, std::move(name)), rows_(rows) {}
    TField* FindField(std::string_view) override { return nullptr; }
    void Open() override
    {
        TDataSet::Open();
        ++opens;
    }
    void Close() override
    {
        TDataSet::Close();
        ++closes;
    }
    void First() override { cursor = 0; }
    void Next() override { cursor = std::min(cursor + 1, rows_); }
    bool Eof() const override { return cursor >= rows_; }
    TBookmark GetBookmark() override { return cursor; }
    void GotoBookmark(TBookmark b) override { cursor = static_cast<int>(b); }
    int cursor = 0;
    int opens = 0, closes = 0;

private:
    int rows_;
};

int countRecords(TfrDataset& ds)
{
    int n = 0;
    ds.Init();
    ds.First();
    while (!ds.Eof() && n < 100) {
        ++n;
        ds.Next();
    }
    ds.Exit();
    return n;
}

TEST_F(ReportRun, DatasetsGiveTheirRecords)
{
    TfrUserDataset counted(&form, "contados");
    counted.RangeEnd = reCount;
    counted.RangeEndCount = 3;
    EXPECT_EQ(countRecords(counted), 3);

    MemTable table(&form, "tabla", 4);
    TfrDBDataSet all(&form, "todos");
    all.SetDataSet(&table);
    all.CloseDataSource = true;
    EXPECT_EQ(countRecords(all), 4);
    EXPECT_EQ(table.opens, 1);
    EXPECT_EQ(table.closes, 1);

    // From and to the current record: one record, and the cursor returns.
    table.cursor = 2;
    TfrDBDataSet current(&form, "actual");
    current.SetDataSet(&table);
    current.RangeBegin = rbCurrent;
    current.RangeEnd = reCurrent;
    EXPECT_EQ(countRecords(current), 1);
    EXPECT_EQ(table.cursor, 2);

    TfrDBDataSet unbound(&form, "suelto");
    try {
        unbound.Init();
        ADD_FAILURE() << "Init without a dataset";
    } catch (const EDSError& e) {
        EXPECT_STREQ(e.what(), "Unable to open dataset suelto");
    }
}

TEST_F(ReportRun, BandCountDescriptionIteratesOwnedRecords)
{
    TfrPage& page = addPage(report);
    addBand(page, btMasterData, 50, 20, 0, "5");
    addMemo(page, 20, 50, 100, 18, {"R"});
    build(report);
    EXPECT_EQ(textsOn(report, 0), std::vector<std::string>(5, "R"));
}

TEST_F(ReportRun, MultipleReportRepeatsThePagesPerRecord)
{
    for (const int records : {3, 0}) {
        SCOPED_TRACE(std::to_string(records) + " records");
        TfrUserDataset people(&form, "personas");
        people.RangeEnd = reCount;
        people.RangeEndCount = records;
        report.Pages.Clear();
        report.ReportType = rtMultiple;
        report.SetDataset(&people);
        report.OnGetValue = [&people](const std::string& name, TfrVariant& value) {
            if (name == "N")
                value = people.RecNo + 1;
        };
        TfrPage& page = addPage(report);
        addBand(page, btReportTitle, 20, 20);
        addMemo(page, 20, 20, 100, 18, {"Paciente [N]"});
        build(report);
        ASSERT_EQ(report.EMFPages.Count(), static_cast<std::size_t>(std::max(records, 1)));
        EXPECT_EQ(textsOn(report, 0), std::vector<std::string>{"Paciente 1"});
        EXPECT_EQ(textsOn(report, report.EMFPages.Count() - 1),
                  std::vector<std::string>{"Paciente " + std::to_string(std::max(records, 1))});
    }
    TfrUserDataset gone(&form, "pasajero");
    report.SetDataset(&gone);
}

TEST_F(ReportRun, DatasetReferenceClearsWhenTheDatasetGoes)
{
    {
        TfrUserDataset temporary(&form, "temporal");
        report.SetDataset(&temporary);
        EXPECT_EQ(report.Dataset(), &temporary);
    }
    EXPECT_EQ(report.Dataset(), nullptr);
}

TEST_F(ReportRun, EventsFireOnlyWhenSetAndInOrder)
{
    std::vector<std::string> seen;
    report.OnBeginPage = [&seen](std::int32_t n) { seen.push_back("begin " + std::to_string(n)); };
    report.OnEndPage = [&seen](std::int32_t n) { seen.push_back("end " + std::to_string(n)); };
    report.OnProgress = [&seen](std::int32_t n) { seen.push_back("progress " + std::to_string(n)); };
    TfrPage& page = addPage(report);
    addBand(page, btMasterData, 50, 20, bfNewPageAfter, "2");
    addMemo(page, 20, 50, 100, 18, {"R"});
    addBand(page, btPageFooter, 900, 20, bfOnFirstPage | bfOnLastPage);
    addMemo(page, 20, 900, 100, 18, {"P"});
    build(report);
    EXPECT_EQ(seen, (std::vector<std::string>{"progress 1", "begin 0", "progress 1", "end 0", "begin 1", "end 1",
                                              "progress 2", "progress 2"}));

    // With no handler nothing is called and the run still forms its pages.
    TfrReport plain{&form, "Simple"};
    TfrPage& other = addPage(plain);
    addBand(other, btReportTitle, 20, 20);
    addMemo(other, 20, 20, 100, 18, {"T"});
    build(plain);
    EXPECT_EQ(plain.EMFPages.Count(), 1u);
}

TEST_F(ReportRun, ManualBuildReplacesThePageForming)
{
    int calls = 0;
    TfrPage& page = addPage(report);
    addBand(page, btReportTitle, 20, 20, 0, {}, "Titulo");
    addMemo(page, 20, 20, 100, 18, {"Manual"});
    // The host forms the page itself: it adds the prepared page first.
    report.OnManualBuild = [&calls](TfrPage* p) {
        ++calls;
        frAddPreparedPage(*p);
        p->CurY = p->TopMargin();
        p->CurBottomY = p->BottomMargin();
        p->ShowBandByName("titulo");
    };
    build(report);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(report.EMFPages.Count(), 1u);
    EXPECT_EQ(textsOn(report, 0), std::vector<std::string>{"Manual"});
}

// A filter that writes down what it receives.
class RecordingFilter : public TfrExportFilter {
public:
    std::vector<std::string> calls;
    void OnBeginPage() override { calls.push_back("page"); }
    void OnEndPage() override { calls.push_back("end"); }
    void OnData(std::int32_t x, std::int32_t y, TfrView* v) override
    {
        calls.push_back("data " + std::to_string(v->ObjectType) + " @" + std::to_string(x) + "," + std::to_string(y));
    }
    void OnText(std::int32_t, std::int32_t, const std::string& text, TfrView*) override { calls.push_back("text " + text); }
};

TEST_F(ReportRun, ExportHandsEveryObjectAndTextLineToTheFilter)
{
    TfrPage& page = addPage(report);
    addBand(page, btReportTitle, 20, 100);
    auto picture = std::make_unique<TfrPictureView>();
    picture->SetBounds(20, 20, 50, 50);
    page.Objects.push_back(std::move(picture));
    auto line = std::make_unique<TfrLineView>();
    line->SetBounds(20, 80, 200, 0);
    page.Objects.push_back(std::move(line));
    addMemo(page, 300, 20, 200, 40, {"uno", "dos"}, 0);
    build(report);

    auto filter = std::make_unique<RecordingFilter>();
    RecordingFilter* f = filter.get();
    report.ExportFilter = f;
    f->OnBeginPage();
    report.EMFPages.ExportData(0);
    f->OnEndPage();
    EXPECT_EQ(f->calls, (std::vector<std::string>{"page", "data 1 @20,20", "data 4 @20,80", "data 0 @300,20",
                                                  "text uno", "text dos", "end"}));
    report.ExportFilter = nullptr;
}

TEST_F(ReportRun, LivePageWritesBackTheSameStream)
{
    TfrPage& page = addPage(report);
    addBand(page, btReportTitle, 20, 100);
    addMemo(page, 20, 20, 200, 40, {"uno", "dos"}, 0).FrameTyp = 0xF;
    auto line = std::make_unique<TfrLineView>();
    line->SetBounds(20, 80, 200, 0);
    page.Objects.push_back(std::move(line));
    build(report);
    const std::vector<std::uint8_t> before = report.EMFPages.Pages(0).Stream.Bytes();
    report.EMFPages.ObjectsToPage(0);
    ASSERT_EQ(report.EMFPages.Pages(0).Page->Objects.size(), 2u);
    report.EMFPages.PageToObjects(0);
    EXPECT_EQ(report.EMFPages.Pages(0).Stream.Bytes(), before);
}

} // namespace
