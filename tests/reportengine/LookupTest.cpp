// Components by name, report datasets and the dataset lookups of bands.
#include "reportengine/FR_Class.h"
#include "reportengine/FR_DBSet.h"
#include "reportengine/FR_DSet.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class MemField : public TField {
public:
    explicit MemField(std::string name) { FieldName = std::move(name); }
};

// A data-access dataset with a few named fields.
class MemDataSet : public TDataSet {
public:
    MemDataSet(TfrComponent* owner, std::string name, std::vector<std::string> fields)
        : TDataSet(owner, std::move(name))
    {
        for (auto& f : fields)
            fields_.push_back(std::make_unique<MemField>(std::move(f)));
    }
    TField* FindField(std::string_view fieldName) override
    {
        for (auto& f : fields_)
            if (frSameComponentName(f->FieldName, fieldName))
                return f.get();
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<MemField>> fields_;
};

class CountingDataset : public TfrUserDataset {
public:
    using TfrUserDataset::TfrUserDataset;
    void Init() override { ++inits; }
    void Exit() override { ++exits; }
    int inits = 0, exits = 0;
};

// The records a dataset gives, as its band walks it.
std::vector<int> walk(TfrDataset& d, int limit = 100)
{
    std::vector<int> recs;
    for (d.First(); !d.Eof() && static_cast<int>(recs.size()) < limit; d.Next())
        recs.push_back(d.RecNo);
    return recs;
}

// The report form of a program: the report, two user datasets, a data-access
// dataset; a second form with a dataset, a frame and a data module.
class Lookups : public ::testing::Test {
protected:
    static void SetUpTestSuite() { frStartup(); }

    TfrForm form{TfrFormKind::Form, "FormZALBReport"};
    TfrReport report{&form, "report"};
    CountingDataset dataSummary{&form, "dataSummary"};
    TfrUserDataset dataEvent{&form, "dataEvent"};
    MemDataSet data{&form, "Data", {"First name", "Code"}};

    TfrForm other{TfrFormKind::Form, "Other"};
    MemDataSet remote{&other, "Remote", {"Code"}};
    TfrUserDataset otherEvents{&other, "otherEvents"};
    TfrForm frame{TfrFormKind::Frame, "Frame1", &other};
    TfrUserDataset framed{&frame, "framed"};

    TfrStateScope scope{TfrStateScope::Start::Clean};

    void SetUp() override { frCur().CurReport = &report; }
};

TEST_F(Lookups, FindComponentByName)
{
    TfrComponent* none = nullptr;
    struct Case {
        const char* name;
        TfrComponent* expected;
    };
    const Case cases[] = {
        {"dataSummary", &dataSummary},
        {"DATASUMMARY", &dataSummary},
        {"data", &data},
        {"", none},
        {"missing", none},
        {"Other.Remote", &remote},
        {"other.REMOTE", &remote},
        {"Other.otherEvents", &otherEvents},
        {"Other.Frame1", &frame},
        {"Other.Frame1.framed", none}, // only the first point splits
        {"Other.", none},
        {"Nowhere.Remote", none},
        {"FormZALBReport.dataEvent", &dataEvent},
        {".dataEvent", none},
        {"Frame1.framed", none}, // frames are not global
    };
    for (const auto& c : cases)
        EXPECT_EQ(frFindComponent(&form, c.name), c.expected) << "\"" << c.name << "\"";
}

TEST_F(Lookups, FindComponentWithoutOwner)
{
    EXPECT_EQ(frFindComponent(nullptr, "Other.Remote"), &remote) << "a form name needs no owner";
    EXPECT_EQ(frFindComponent(nullptr, ""), nullptr);
    try {
        frFindComponent(nullptr, "dataSummary");
        FAIL() << "a plain name without an owner to look in is an error";
    } catch (const EClassNotFound& e) {
        EXPECT_STREQ(e.what(), "Отсутствует dataSummary");
    }
}

TEST_F(Lookups, FormComponentNameIsCutAt255Characters)
{
    const std::string name255(255, 'n');
    const TfrUserDataset longName{&other, name255};
    EXPECT_EQ(frFindComponent(&form, "Other." + name255 + "tail"), &longName);
    const TfrUserDataset longer{&other, name255 + "x"};
    EXPECT_EQ(frFindComponent(&form, "Other." + name255 + "x"), &longName) << "the 256th character is not compared";
}

TEST_F(Lookups, ComponentsLeaveTheirOwnersAndFormsTheGlobalList)
{
    {
        TfrForm gone{TfrFormKind::Form, "Gone"};
        TfrUserDataset inside{&gone, "inside"};
        EXPECT_EQ(frFindComponent(&form, "Gone.inside"), &inside);
        auto temp = std::make_unique<TfrUserDataset>(&form, "temp");
        EXPECT_EQ(frFindComponent(&form, "temp"), temp.get());
        temp.reset();
        EXPECT_EQ(frFindComponent(&form, "temp"), nullptr);
    }
    EXPECT_EQ(frFindGlobalComponent("Gone"), nullptr);
    EXPECT_EQ(frFindComponent(&form, "Gone.inside"), nullptr);

    // An owner destroyed first leaves its components without owner.
    auto owner = std::make_unique<TfrForm>(TfrFormKind::DataModule, "Module");
    TfrUserDataset orphan{owner.get(), "orphan"};
    EXPECT_EQ(frFindGlobalComponent("module"), owner.get());
    owner.reset();
    EXPECT_EQ(orphan.Owner(), nullptr);
    EXPECT_EQ(frFindGlobalComponent("Module"), nullptr);
}

TEST_F(Lookups, GetDataSetTakesOnlyDataAccessDatasets)
{
    EXPECT_EQ(frGetDataSet("data"), &data);
    EXPECT_EQ(frGetDataSet("Other.Remote"), &remote);
    EXPECT_EQ(frGetDataSet("dataSummary"), nullptr) << "a report dataset is no data-access dataset";
    EXPECT_EQ(frGetDataSet("report"), nullptr);
    EXPECT_EQ(frGetDataSet("missing"), nullptr);
    frCur().CurReport = nullptr;
    EXPECT_THROW(frGetDataSet("data"), EClassNotFound);
}

TEST_F(Lookups, DataSetAndField)
{
    MemDataSet given{nullptr, "given", {"Code", "Solo"}};
    struct Case {
        const char* name;
        TDataSet* dataSetIn;
        TDataSet* dataSet;
        const char* field; // nullptr: no field
    };
    TDataSet* none = nullptr;
    const Case cases[] = {
        {"Data.\"First name\"", none, &data, "First name"},
        {"Data.Code", &given, &data, "Code"},
        {"data.code", none, &data, "Code"},
        {"Data.\"Code", none, &data, nullptr}, // one quote is kept
        {"Data.missing", none, &data, nullptr},
        {"Nodata.Code", &given, none, nullptr},
        {"dataSummary.Code", &given, none, nullptr}, // no data-access dataset
        {"Other.Remote.Code", none, &remote, "Code"},
        {"Other.Remote.\"Code\"", none, &remote, "Code"},
        {"Other.Nothing.Code", &given, none, nullptr},
        {"Nowhere.Remote.Code", &given, none, nullptr},
        {"Code", &given, &given, "Code"},
        {"\"Solo\"", &given, &given, "Solo"},
        {"Code", none, none, nullptr},
        {"Missing", &given, &given, nullptr},
    };
    for (const auto& c : cases) {
        TDataSet* dataSet = c.dataSetIn;
        TField* field = reinterpret_cast<TField*>(&given); // any stale value
        frGetDataSetAndField(c.name, dataSet, field);
        EXPECT_EQ(dataSet, c.dataSet) << c.name;
        if (c.field) {
            ASSERT_NE(field, nullptr) << c.name;
            EXPECT_EQ(field->FieldName, c.field) << c.name;
        } else {
            EXPECT_EQ(field, nullptr) << c.name;
        }
    }
}

TEST_F(Lookups, ComponentNamesOfEveryForm)
{
    TfrForm moduleForm{TfrFormKind::Form, "ModuleForm", nullptr, "TDataModuleForm"};
    TfrForm placed{TfrFormKind::DataModule, "DM", &moduleForm};
    TfrUserDataset inModule{&placed, "inModule"};
    TfrForm plainModule{TfrFormKind::DataModule, "Plain"};
    TfrUserDataset inPlain{&plainModule, "inPlain"};
    EXPECT_FALSE(placed.Global()) << "a data module on a form is reached through the form";

    const auto isReportDataset = [](const TfrComponent& c) { return dynamic_cast<const TfrDataset*>(&c) != nullptr; };
    TfrStrings list{"stale"};
    frGetComponents(&form, isReportDataset, list, &dataEvent);
    EXPECT_EQ(list, (TfrStrings{"dataSummary", "Other.otherEvents", "Other.Frame1.framed", "DM.inModule",
                                "Plain.inPlain"}));

    frGetComponents(&frame, isReportDataset, list, nullptr);
    EXPECT_EQ(list, (TfrStrings{"FormZALBReport.dataSummary", "FormZALBReport.dataEvent", "Other.otherEvents",
                                "framed", "DM.inModule", "Plain.inPlain"}));

    const auto isDataAccess = [](const TfrComponent& c) { return dynamic_cast<const TDataSet*>(&c) != nullptr; };
    frGetComponents(nullptr, isDataAccess, list, nullptr);
    EXPECT_EQ(list, (TfrStrings{"FormZALBReport.Data", "Other.Remote"}));
}

TEST(Platform, WindowsVersionIsNT)
{
    EXPECT_EQ(frGetWindowsVersion(), "NT");
}

// ---- report datasets ---------------------------------------------------------

TEST(ReportDatasets, CountsAndEvents)
{
    TfrUserDataset counted;
    EXPECT_EQ(counted.RangeBegin, rbFirst);
    EXPECT_EQ(counted.RangeEnd, reLast);
    counted.RangeEnd = reCount;
    counted.RangeEndCount = 3;
    EXPECT_EQ(walk(counted), (std::vector<int>{0, 1, 2}));
    counted.RangeEndCount = 0;
    EXPECT_TRUE(walk(counted).empty());

    TfrUserDataset endless;
    EXPECT_EQ(walk(endless, 50).size(), 50u) << "without OnCheckEOF and a count it never ends";

    // The study report's summary: one record, by a flag its events keep.
    TfrUserDataset summary;
    bool record = false;
    std::vector<std::string> calls;
    summary.OnFirst = [&](TfrDataset* d) { record = true; calls.push_back("first" + std::to_string(d->RecNo)); };
    summary.OnNext = [&](TfrDataset* d) { record = false; calls.push_back("next" + std::to_string(d->RecNo)); };
    summary.OnCheckEOF = [&](TfrDataset*, bool& eof) { eof = !record; };
    EXPECT_EQ(walk(summary), std::vector<int>{0});
    EXPECT_EQ(calls, (std::vector<std::string>{"first0", "next1"})) << "RecNo moves before the event";

    // OnCheckEOF may also end a count early or keep it going.
    counted.RangeEndCount = 2;
    counted.OnCheckEOF = [](TfrDataset* d, bool& eof) { eof = eof && d->RecNo >= 4; };
    EXPECT_EQ(walk(counted), (std::vector<int>{0, 1, 2, 3}));
}

TEST(ReportDatasets, DataAccessBinding)
{
    TfrForm form{TfrFormKind::Form, "F"};
    TfrDBDataSet db{&form, "dbSet"};
    EXPECT_TRUE(db.OpenDataSource);
    EXPECT_FALSE(db.CloseDataSource);
    try {
        db.GetDataSet();
        FAIL() << "no dataset and no data source";
    } catch (const EDSError& e) {
        EXPECT_STREQ(e.what(), "Unable to open dataset dbSet");
    }

    auto table = std::make_unique<MemDataSet>(&form, "table", std::vector<std::string>{"A"});
    MemDataSet query{&form, "query", {"B"}};
    db.SetDataSet(table.get());
    EXPECT_EQ(db.GetDataSet(), table.get());

    TDataSource source{&form, "source"};
    db.SetDataSource(&source);
    EXPECT_EQ(db.DataSet(), nullptr) << "a data source replaces the dataset";
    EXPECT_THROW(db.GetDataSet(), EDSError) << "a data source without dataset";
    source.SetDataSet(&query);
    EXPECT_EQ(db.GetDataSet(), &query);

    db.SetDataSet(table.get());
    EXPECT_EQ(db.DataSource(), nullptr) << "a dataset replaces the data source";
    table.reset();
    EXPECT_EQ(db.DataSet(), nullptr) << "a destroyed dataset is forgotten";
    EXPECT_THROW(db.GetDataSet(), EDSError);

    {
        TDataSource shortLived{nullptr, "shortLived"};
        shortLived.SetDataSet(&query);
        db.SetDataSource(&shortLived);
    }
    EXPECT_EQ(db.DataSource(), nullptr) << "a destroyed data source is forgotten";
}

// ---- datasets of bands -----------------------------------------------------------

TEST_F(Lookups, ResolveBandDataset)
{
    struct Case {
        const char* text;
        bool owned;
        TfrDataset* found; // for a name
        std::int32_t count; // for a record count
    };
    TfrDataset* none = nullptr;
    const Case cases[] = {
        {"5", true, none, 5},
        {"12", true, none, 12},
        {"2147483647", true, none, 2147483647},
        {"dataSummary", false, &dataSummary, 0},
        {"DATAEVENT", false, &dataEvent, 0},
        {"Other.otherEvents", false, &otherEvents, 0},
        {"0", false, none, 0}, // not a count: looked up by name
        {"05", false, none, 0},
        {"", false, none, 0},
        {"missing", false, none, 0},
    };
    for (const auto& c : cases) {
        TfrDataset* dataSet = &dataEvent;
        bool owned = !c.owned;
        ResolveBandDataset(c.text, dataSet, owned);
        EXPECT_EQ(owned, c.owned) << c.text;
        if (!c.owned) {
            EXPECT_EQ(dataSet, c.found) << c.text;
            continue;
        }
        std::unique_ptr<TfrDataset> made(dataSet);
        ASSERT_NE(dynamic_cast<TfrUserDataset*>(made.get()), nullptr) << c.text;
        EXPECT_EQ(made->Owner(), nullptr) << c.text;
        EXPECT_EQ(made->RangeEnd, reCount) << c.text;
        EXPECT_EQ(made->RangeEndCount, c.count) << c.text;
    }
    EXPECT_EQ(dataSummary.inits, 1) << "a found dataset is initialised";
}

TEST_F(Lookups, ResolveBandDatasetErrors)
{
    const char* bad[] = {"5x", "5 ", "1.5", "99999999999", "2147483648"};
    for (const char* text : bad) {
        TfrDataset* dataSet = nullptr;
        bool owned = false;
        EXPECT_THROW(ResolveBandDataset(text, dataSet, owned), zalb::Failure) << text;
        EXPECT_EQ(dataSet, nullptr) << text;
        EXPECT_FALSE(owned) << text;
    }
    TfrDataset* dataSet = nullptr;
    bool owned = false;
    try {
        ResolveBandDataset("Data", dataSet, owned);
        FAIL() << "a data-access dataset is no report dataset";
    } catch (const zalb::Failure& e) {
        EXPECT_NE(std::string(e.what()).find("Invalid class typecast"), std::string::npos) << e.what();
    }
    EXPECT_THROW(ResolveBandDataset("report", dataSet, owned), zalb::Failure);

    TfrReport ownerless;
    frCur().CurReport = &ownerless;
    EXPECT_THROW(ResolveBandDataset("dataSummary", dataSet, owned), EClassNotFound);
    ResolveBandDataset("3", dataSet, owned);
    std::unique_ptr<TfrDataset> made(dataSet);
    EXPECT_EQ(walk(*made), (std::vector<int>{0, 1, 2})) << "a count needs no owner";
}

TEST_F(Lookups, BandEndsAndFreesItsDataset)
{
    TfrPage page(9, 0, 0, 0);
    CountingDataset* counted = nullptr;
    {
        TfrBand band(btMasterData, &page);
        counted = new CountingDataset;
        band.DataSet = counted;
        band.OwnsDataSet = true;
        TfrBand borrowed(btDetailData, &page);
        borrowed.DataSet = &dataSummary;
    } // ASan reports it when the owned one leaks or the borrowed one is freed
    EXPECT_EQ(dataSummary.exits, 1);
    EXPECT_EQ(dataSummary.Owner(), &form);
}

TEST_F(Lookups, DefaultDataSetOfTheCurrentBand)
{
    MemDataSet masterTable{nullptr, "m", {}}, detailTable{nullptr, "d", {}}, subTable{nullptr, "s", {}},
        crossTable{nullptr, "c", {}};
    TfrDBDataSet master, detail, sub, cross;
    master.SetDataSet(&masterTable);
    detail.SetDataSet(&detailTable);
    sub.SetDataSet(&subTable);
    cross.SetDataSet(&crossTable);

    TfrPage page(9, 0, 0, 0);
    const auto bind = [&](TfrBandType kind, TfrDataset* d) {
        page.Bands[kind] = std::make_unique<TfrBand>(kind, &page);
        page.Bands[kind]->DataSet = d;
    };
    bind(btMasterData, &master);
    bind(btDetailData, &detail);
    bind(btSubDetailData, &sub);
    bind(btCrossData, &cross);
    frCur().CurPage = &page;

    TDataSet* none = nullptr;
    const TDataSet* expected[btNone + 1] = {
        none,         // report title
        &masterTable, // report summary
        none,         // page header
        none,         // page footer
        none,         // master header
        &masterTable, // master data
        &masterTable, // master footer
        none,         // detail header
        &detailTable, // detail data
        &detailTable, // detail footer
        none,         // sub-detail header
        &subTable,    // sub-detail data
        &subTable,    // sub-detail footer
        none,         // overlay
        none,         // column header
        none,         // column footer
        &masterTable, // group header
        &masterTable, // group footer
        none,         // cross header
        &crossTable,  // cross data
        &crossTable,  // cross footer
        none,         // none
    };
    EXPECT_EQ(GetDefaultDataSet(), nullptr) << "no current band";
    for (int kind = 0; kind <= btNone; ++kind) {
        TfrBand current(static_cast<TfrBandType>(kind), &page);
        frCur().CurBand = &current;
        EXPECT_EQ(GetDefaultDataSet(), expected[kind]) << "band kind " << kind;
    }

    // A governing band without a data-access binding gives none.
    bind(btMasterData, &dataSummary);
    TfrBand summary(btReportSummary, &page);
    frCur().CurBand = &summary;
    EXPECT_EQ(GetDefaultDataSet(), nullptr);
    page.Bands[btMasterData].reset();
    EXPECT_EQ(GetDefaultDataSet(), nullptr) << "no master data band";
    dataSummary.exits = 0;
    frCur().CurBand = nullptr;
}

TEST(ViewDataSet, NotCopiedNorStored)
{
    frStartup();
    TfrMemoView a, b;
    EXPECT_EQ(a.DataSet, nullptr);
    MemDataSet table{nullptr, "t", {"Blob"}};
    a.DataSet = &table;
    a.DataField = "Blob";
    b.Assign(a);
    EXPECT_EQ(b.DataSet, nullptr) << "a binding belongs to the run, not to the object's properties";
    TfrStream with, without;
    a.SaveToStream(with);
    a.DataSet = nullptr;
    a.SaveToStream(without);
    EXPECT_EQ(with.Bytes(), without.Bytes());
}

} // namespace
