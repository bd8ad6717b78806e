#include "report/frepCorrelView.h"
#include "report/frepCosinorView.h"
#include "report/frepHistogramView.h"
#include "report/frepSeriesView.h"
#include "report/frepZALBView.h"
#include "report/ReportStartup.h"
#include "reportengine/FR_State.h"
#include "study/ZALBAnalyzer.h"
#include "tests/report/ReportTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using reporttest::at;
using reporttest::blockSize;
using reporttest::record;

// A study of `samples` measurements from 10:00, one every half hour.
struct Fixture {
    reporttest::TestStudy s;
    explicit Fixture(int samples)
    {
        for (int i = 0; i < samples; ++i)
            s.add(at(10 + 0.5 * i), 120 + i, 80 + i, 70 + i, i == 1);
        s.study.setSpecialTimeInit("12:00");
        s.study.setSpecialTimeEnd("14:00");
        s.analyse();
    }
};

std::unique_ptr<TfrSeriesView> series(TZALBStudy& study)
{
    auto view = std::make_unique<TfrSeriesView>();
    view->SetBounds(10, 20, 100, 36);
    view->setStudy(&study);
    view->AddSeries("PS", 0xFF0000, true);
    view->setValueLimits(50, 250);
    view->setNumberFormat("0");
    view->copyStudyData();
    return view;
}

std::unique_ptr<TfrZALBView> mainChart(TZALBStudy& study)
{
    auto view = std::make_unique<TfrZALBView>();
    view->setStudy(&study);
    view->setViewStyle(3);
    view->copyStudyData();
    return view;
}

std::unique_ptr<TfrHistogramView> histogram(TZALBStudy& study)
{
    auto view = std::make_unique<TfrHistogramView>();
    view->setStudy(&study);
    view->AddSeries("PP", 0x0000FF, true);
    view->setRange(2);
    view->setTitle("Presión de pulso, periodo de actividad");
    view->copyStudyData();
    return view;
}

std::unique_ptr<TfrCorrelView> correlation(TZALBStudy& study)
{
    auto view = std::make_unique<TfrCorrelView>();
    view->setStudy(&study);
    view->AddSeries("PS", "FC", 0x008000, true);
    view->setRange(1);
    view->setValueLimits(50, 300, 30, 200);
    view->copyStudyData();
    return view;
}

std::unique_ptr<TfrCosinorView> cosinor()
{
    auto view = std::make_unique<TfrCosinorView>();
    view->amplitude = {30, 12.5, 8};
    view->acrophase = {0, 1.5707963267948966, -2};
    view->xMax = 1;
    return view;
}

using Maker = std::function<std::unique_ptr<TfrView>(TZALBStudy&)>;
struct Kind {
    const char* name;
    Maker make;
};

const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        {"series", [](TZALBStudy& s) -> std::unique_ptr<TfrView> { return series(s); }},
        {"main", [](TZALBStudy& s) -> std::unique_ptr<TfrView> { return mainChart(s); }},
        {"histogram", [](TZALBStudy& s) -> std::unique_ptr<TfrView> { return histogram(s); }},
        {"correlation", [](TZALBStudy& s) -> std::unique_ptr<TfrView> { return correlation(s); }},
        {"cosinor", [](TZALBStudy&) -> std::unique_ptr<TfrView> { return cosinor(); }},
    };
    return all;
}

std::unique_ptr<TfrView> fresh(const TfrView& like) { return frCreateObject(gtAddIn, like.ClassName()); }

TEST(ChartStream, BlocksHaveTheirFixedSizes)
{
    Fixture two(2), three(3);
    EXPECT_EQ(blockSize(*series(two.s.study)), 192u) << "146 + 18 + 16 + 12";
    // The main chart: its four series, and one byte more than a series chart.
    auto main = mainChart(two.s.study);
    EXPECT_EQ(blockSize(*main), 146u + 18 + 8 * 4 * 2 + 12 * 4 + 1);
    auto histo = histogram(three.s.study);
    EXPECT_EQ(blockSize(*histo), 214u) << "151 + 27 + 24 + 12";
    EXPECT_EQ(blockSize(*correlation(two.s.study)), 217u) << "151 + 18 + 32 + 16";
    TfrCosinorView empty;
    EXPECT_EQ(blockSize(empty), 217u);
    // The analysis' count of the awake period, not the number of samples.
    EXPECT_EQ(histo->validCount, three.s.study.awakeAnalyzer->valid);
}

TEST(ChartStream, SaveLoadSaveIsByteIdentical)
{
    Fixture f(12);
    for (const Kind& kind : kinds()) {
        std::unique_ptr<TfrView> view = kind.make(f.s.study);
        const std::string first = record(*view);
        std::unique_ptr<TfrView> back = fresh(*view);
        ASSERT_NE(back, nullptr) << kind.name;
        TfrStream in(first);
        back->LoadFromStream(in);
        EXPECT_TRUE(in.AtEnd()) << kind.name;
        EXPECT_EQ(record(*back), first) << kind.name;
        // A copy made by Assign writes the same record.
        std::unique_ptr<TfrView> copy = fresh(*view);
        copy->Assign(*back);
        EXPECT_EQ(record(*copy), first) << kind.name << " assigned";
    }
}

TEST(ChartStream, TextsAreCutToTheirFields)
{
    Fixture f(2);
    auto view = histogram(f.s.study);
    view->setNumberFormat("0.000000000000");
    view->setTitle(std::string(60, 'a') + "ñ");
    TfrHistogramView back;
    TfrStream in(record(*view));
    back.LoadFromStream(in);
    EXPECT_EQ(back.numberFormat, "0.0000000") << "nine bytes";
    EXPECT_EQ(back.title, std::string(39, 'a'));
    view->setTitle("Presión");
    TfrStream again(record(*view));
    back.LoadFromStream(again);
    EXPECT_EQ(back.title, "Presión") << "Windows-1252 in the stream, UTF-8 inside";
}

TEST(ChartStream, AMainChartRecordReplacesTheConstructorsSeries)
{
    Fixture f(3);
    TfrZALBView source;
    source.series.clear();
    source.AddSeries("PD", 0x123456, false);
    source.setStudy(&f.s.study);
    source.copyStudyData();
    TfrZALBView target;
    ASSERT_EQ(target.series.size(), 4u);
    TfrStream in(record(source));
    target.LoadFromStream(in);
    ASSERT_EQ(target.series.size(), 1u);
    EXPECT_STREQ(target.series[0].column, "PD");
    EXPECT_EQ(target.series[0].color, 0x123456);
    EXPECT_FALSE(target.series[0].visible);
    EXPECT_EQ(target.values, source.values);
}

TEST(ChartStream, WithoutAStudyTheChartIsEmpty)
{
    TfrSeriesView view;
    view.AddSeries("PS", 0, true);
    view.copyStudyData();
    EXPECT_EQ(view.snapshot.sampleCount, 0);
    EXPECT_TRUE(view.values.empty());
    reporttest::TestStudy none;
    none.analyse();
    view.setStudy(&none.study);
    view.copyStudyData();
    EXPECT_EQ(view.snapshot.sampleCount, 0);
    EXPECT_EQ(blockSize(view), 146u + 12);
    EXPECT_THROW(view.AddSeries("Note", 0, true), zalb::Failure);
}

// Every cut of a record, counts beyond the bytes left and column indexes
// outside the table raise the engine's stream error; nothing reads past the end.
TEST(ChartStream, HostileRecordsRaiseTheStreamError)
{
    Fixture f(4);
    for (const Kind& kind : kinds()) {
        std::unique_ptr<TfrView> view = kind.make(f.s.study);
        const std::string bytes = record(*view);
        TfrStream common;
        view->TfrView::SaveToStream(common);
        const std::size_t block = common.Size();
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            std::unique_ptr<TfrView> back = fresh(*view);
            TfrStream in(std::string_view(bytes).substr(0, cut));
            EXPECT_THROW(back->LoadFromStream(in), zalb::Failure) << kind.name << " cut at " << cut;
        }
        const auto patched = [&](std::size_t at, std::int64_t value, int width) {
            std::string copy = bytes;
            for (int i = 0; i < width; ++i)
                copy[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
            return copy;
        };
        struct Row {
            const char* what;
            std::string data;
        };
        const std::size_t recordSize = std::string(kind.name) == "correlation" ? 16 : 12;
        std::vector<Row> rows = {
            {"huge sample count", patched(block + 1, 0x7FFFFFFF, 4)},
            {"negative sample count", patched(block + 1, -5, 4)},
            {"huge series count", patched(block + 5, 0x7FFF, 2)},
            {"negative series count", patched(block + 5, -1, 2)},
            {"both counts huge", patched(block + 5, 0x7FFF, 2)},
        };
        rows.back().data = patched(block + 1, 0x10000000, 4);
        rows.back().data.replace(block + 5, 2, "\xFF\x7F");
        if (std::string(kind.name) != "cosinor") {
            const std::size_t last = bytes.size() - recordSize;
            rows.push_back({"column index 6", patched(last, 6, 4)});
            rows.push_back({"column index -1", patched(last, -1, 4)});
        }
        for (const Row& row : rows) {
            std::unique_ptr<TfrView> back = fresh(*view);
            TfrStream in(row.data);
            EXPECT_THROW(back->LoadFromStream(in), zalb::Failure) << kind.name << ": " << row.what;
        }
    }
}

TEST(ChartStream, TheFiveClassesAreRegisteredOnce)
{
    reportStartup();
    int count = 0;
    for (const TfrAddInObjectInfo& info : frEngine().frAddIns)
        for (const char* name : {"TfrCorrelView", "TfrHistogramView", "TfrZALBView", "TfrSeriesView", "TfrCosinorView"})
            if (info.ClassName == name) {
                ++count;
                EXPECT_EQ(info.Hint, "") << name;
            }
    EXPECT_EQ(count, 5) << "reportStartup ran in the environment; a second call adds nothing";
    std::unique_ptr<TfrView> view = frCreateObject(gtAddIn, "TfrZALBView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ObjectType, gtAddIn);
    EXPECT_NE(dynamic_cast<TfrZALBView*>(view.get()), nullptr);
}

// The chart's rows of values go in and out whole; the bytes are those of one
// value after another, and the row reads back bit for bit.
struct DoubleRows : TfrCustomGraphicView {
    using TfrCustomGraphicView::readDouble;
    using TfrCustomGraphicView::readDoubles;
    using TfrCustomGraphicView::writeDouble;
    using TfrCustomGraphicView::writeDoubles;
};

TEST(ChartStream, RowsOfValuesAreTheirValuesOneAfterAnother)
{
    const std::vector<std::vector<double>> rows = {
        {},
        {120.5},
        {-0.0, 1e-310, 3.141592653589793, -1e300, std::numeric_limits<double>::infinity()},
        std::vector<double>(2016, 97.25),
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        TfrStream whole, single;
        whole.WriteU8(7); // not at the start of the stream
        single.WriteU8(7);
        DoubleRows::writeDoubles(whole, rows[r]);
        for (const double v : rows[r])
            DoubleRows::writeDouble(single, v);
        ASSERT_EQ(whole.ToString(), single.ToString()) << "row " << r;
        whole.Seek(1);
        const std::vector<double> back = DoubleRows::readDoubles(whole, rows[r].size(), "row");
        ASSERT_EQ(back.size(), rows[r].size()) << "row " << r;
        for (std::size_t i = 0; i < back.size(); ++i)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(back[i]), std::bit_cast<std::uint64_t>(rows[r][i]))
                << "row " << r << " value " << i;
        EXPECT_TRUE(whole.AtEnd()) << "row " << r;
        whole.Seek(1);
        EXPECT_THROW(DoubleRows::readDoubles(whole, rows[r].size() + 1, "row"), zalb::Failure) << "row " << r;
    }
}

} // namespace
