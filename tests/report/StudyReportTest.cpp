// The study report form: values, object entry, the template, the sections it
// keeps, translation and the language switch around a preparation.
#include "platform/Folders.h"
#include "platform/Translation.h"
#include "report/Frgettext.h"
#include "report/ZALBReportTemplate.h"
#include "report/fZALBReport.h"
#include "report/fr_e_pdf_3.h"
#include "report/frepCorrelView.h"
#include "report/frepHistogramView.h"
#include "report/frepSeriesView.h"
#include "report/frepZALBView.h"
#include "reportengine/FR_Rich.h"
#include "study/ReportData.h"
#include "study/ZALBAnalyzer.h"
#include "study/ZALBDatabase.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/TestEnv.h"

#include <QColor>
#include <QImage>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

using reporttest::at;

namespace {

// The store that the form reads its configuration from, in a fresh folder.
struct Store {
    std::unique_ptr<TRawFileZALBDatabase> db;
    TZALBDatabase* previous;
    Store() : db(std::make_unique<TRawFileZALBDatabase>(zalb::test::freshFolder("store").string())), previous(zalbDatabase)
    {
        zalbDatabase = db.get();
        // The configuration lives in the user's registry, shared by every test.
        for (const char* key : {"institution/name", "institution/department", "institution/data[0]",
                                "institution/data[1]", "institution/logo", "language/report"})
            zalbDatabase->writeConfigString(key, "");
    }
    ~Store() { zalbDatabase = previous; }
};

// A crafted study: a day from 08:00 of 2024-01-01 to 07:40 the next morning,
// every measurement at a known value, one rejected, a special interval.
struct Crafted {
    reporttest::TestStudy s;
    std::unique_ptr<TXmlFileZALBReportData> data;
    TZALBStudy& study = s.study;

    explicit Crafted(double lastHour = 23.0 + 40.0 / 60, bool withSamples = true)
    {
        data = std::make_unique<TXmlFileZALBReportData>(
            (zalb::test::freshFolder("report-data") / "study.report").string().c_str(), true);
        study.setReportData(data.get());
        study.setRecordingDateTime("20240101080000");
        study.setStudyDateTime("20240102093000");
        study.setSpecialTimeInit("12:00");
        study.setSpecialTimeEnd("13:00");
        study.setProperty("patient/name", "Ana");
        study.setProperty("patient/surname", "Pérez");
        study.setProperty("patient/hospitalID", "   ");
        study.setProperty("patient/city", "  Rosario ");
        if (!withSamples)
            return;
        s.add(at(8), 150, 95, 70);
        s.add(at(12.5), 130, 85, 80);
        s.add(at(16), 145, 92, 75, true);
        s.add(at(23.5), 115, 70, 60);
        s.add(at(8 + lastHour), 110, 65, 58);
        s.analyse();
    }
};

std::string valueOf(TFormZALBReport& form, const std::string& name)
{
    TfrVariant v;
    form.reportGetValue(name, v);
    EXPECT_TRUE(v.isString()) << name;
    return v.toString();
}

struct Form {
    std::unique_ptr<TFormZALBReport> form = std::make_unique<TFormZALBReport>();
    TFormZALBReport* operator->() { return form.get(); }
    TFormZALBReport& operator*() { return *form; }
};

int countKind(const TfrReport& report, std::uint8_t type, const char* className = nullptr)
{
    int n = 0;
    for (std::size_t p = 0; p < report.Pages.Count(); ++p)
        for (const auto& v : report.Pages[p].Objects)
            if (v->ObjectType == type && (!className || std::string(v->ClassName()) == className))
                ++n;
    return n;
}

} // namespace

// ---- the template -----------------------------------------------------------------

TEST(StudyReportTemplate, FileMatchesTheTablesItIsGeneratedFrom)
{
    const std::string stored = zalb::readFile(zalb::test::sourceDir() / "report" / "ZALBReport.frf");
    EXPECT_TRUE(stored == zalbReportTemplateStream())
        << "report/ZALBReport.frf is stale: rebuild it with the target ZALBReportFrf";
    EXPECT_TRUE(stored == zalbReportTemplate()) << "the embedded template is not the file";
}

TEST(StudyReportTemplate, HoldsSixPagesOfTheSectionsCounts)
{
    Form form;
    const TfrReport& r = *form->report;
    ASSERT_EQ(r.Pages.Count(), 6u);
    EXPECT_EQ(countKind(r, gtBand), 22);
    EXPECT_EQ(countKind(r, gtMemo), 374);
    EXPECT_EQ(countKind(r, gtLine), 126);
    EXPECT_EQ(countKind(r, gtPicture), 1);
    EXPECT_EQ(countKind(r, gtAddIn, TfrRichView::kClassName), 1);
    const std::vector<std::pair<int, int>> margins = {{72, 1}, {72, 1}, {72, 1}, {72, 1}, {54, 0}, {72, 0}};
    for (std::size_t p = 0; p < 6; ++p) {
        EXPECT_EQ(r.Pages[p].Margins.Left, margins[p].first) << "page " << p;
        EXPECT_EQ(r.Pages[p].ColumnCount, margins[p].second) << "page " << p;
        EXPECT_EQ(r.Pages[p].PaperSize, 9) << "page " << p;
    }
    for (const char* name : {"bandSummary", "bandZALBGraphic", "bandData", "CabeceraMaestra1", "bandStatistics2",
                             "PictureLogo", "RichTextConclusion", "memoPAMHistoAsleep", "mmCorrelPsFcNoc"})
        EXPECT_NE(r.FindObject(name), nullptr) << name;
    EXPECT_EQ(form->report->Title, "Informe Monitoreo Ambulatorio de Presión Arterial");
}

// ---- options and sections --------------------------------------------------------

TEST(StudyReportOptions, TrueIgnoresCaseAndOnlyTrueCounts)
{
    Crafted c;
    const std::vector<std::pair<const char*, bool>> rows = {
        {"true", true}, {"TRUE", true}, {"True", true}, {"1", false}, {"", false}, {"yes", false}, {"truex", false}};
    for (const auto& [text, expected] : rows) {
        c.data->setOption("printCorrelationGraphic", text);
        c.data->setOption("printExcluded", text);
        Form form;
        form->readOptions(&c.study);
        EXPECT_EQ(form->printCorrelationGraphic, expected) << "\"" << text << "\"";
        EXPECT_EQ(form->printExcluded, expected) << "\"" << text << "\"";
    }
    Crafted defaults;
    Form form;
    form->readOptions(&defaults.study);
    EXPECT_TRUE(form->printZALBGraphic && form->printDataTable && form->printSeriesGraphic && form->printStatistics &&
                form->printHistogramGraphic);
    EXPECT_FALSE(form->printCorrelationGraphic || form->printExcluded);
}

namespace {

struct PagePlan {
    const char* name;
    std::map<std::string, const char*> options;
    bool emptySpecial;
    std::vector<std::string> pageMarks; // an object name found on each kept page, in order
    std::vector<std::string> hidden;    // bands and objects hidden
    std::map<std::size_t, int> charts;  // chart objects appended per page index
};

int chartsOn(const TfrPage& page)
{
    int n = 0;
    for (const auto& v : page.Objects)
        if (dynamic_cast<const TfrCustomGraphicView*>(v.get()))
            ++n;
    return n;
}

} // namespace

TEST(StudyReportSections, ConfigurePagesKeepsHidesAndPlacesCharts)
{
    const std::map<std::string, const char*> allOff = {
        {"printZALBGraphic", "false"},      {"printDataTable", "false"},        {"printSeriesGraphic", "false"},
        {"printStatistics", "false"},       {"printHistogramGraphic", "false"}, {"printCorrelationGraphic", "false"}};
    const std::vector<PagePlan> plans = {
        {"defaults", {}, false,
         {"bandSummary", "bandZALBGraphic", "memoPSGraphic", "bandStatistics", "memoPSHistoAll"}, {},
         {{1, 1}, {2, 6}, {4, 24}}},
        {"everything", {{"printCorrelationGraphic", "true"}}, false,
         {"bandSummary", "bandZALBGraphic", "memoPSGraphic", "bandStatistics", "memoPSHistoAll", "mmCorrelPsPdAll"},
         {}, {{1, 1}, {2, 6}, {4, 24}, {5, 12}}},
        {"summary only", allOff, false, {"bandSummary"}, {}, {}},
        {"table without chart", {{"printZALBGraphic", "false"}}, false,
         {"bandSummary", "bandData", "memoPSGraphic", "bandStatistics", "memoPSHistoAll"}, {"bandZALBGraphic"},
         {{1, 0}, {2, 6}, {4, 24}}},
        {"chart without table", {{"printDataTable", "false"}}, false,
         {"bandSummary", "bandZALBGraphic", "memoPSGraphic", "bandStatistics", "memoPSHistoAll"},
         {"bandData", "CabeceraMaestra1"}, {{1, 1}}},
        {"series page deleted at index 2", {{"printSeriesGraphic", "false"}}, false,
         {"bandSummary", "bandZALBGraphic", "bandStatistics", "memoPSHistoAll"}, {}, {{1, 1}, {2, 0}, {3, 24}}},
        {"empty special period", {}, true,
         {"bandSummary", "bandZALBGraphic", "memoPSGraphic", "bandStatistics", "memoPSHistoAll"},
         {"bandStatistics2"}, {}},
    };
    for (const PagePlan& plan : plans) {
        Crafted c;
        if (plan.emptySpecial) {
            c.study.setSpecialTimeInit("03:00");
            c.study.setSpecialTimeEnd("03:30");
            c.s.analyse();
        }
        for (const auto& [key, value] : plan.options)
            c.data->setOption(key.c_str(), value);
        Form form;
        form->setStudy(&c.study);
        form->readOptions(&c.study);
        form->configurePages();
        TfrReport& r = *form->report;
        ASSERT_EQ(r.Pages.Count(), plan.pageMarks.size()) << plan.name;
        for (std::size_t p = 0; p < plan.pageMarks.size(); ++p)
            EXPECT_NE(r.Pages[p].FindObject(plan.pageMarks[p]), nullptr) << plan.name << ", page " << p;
        for (const std::string& name : plan.hidden)
            EXPECT_EQ(r.FindObject(name)->Visible, 0) << plan.name << ": " << name;
        for (const char* band : {"bandSummary", "bandData", "CabeceraMaestra1", "bandStatistics2", "bandZALBGraphic"})
            if (TfrView* v = r.FindObject(band);
                v && std::find(plan.hidden.begin(), plan.hidden.end(), band) == plan.hidden.end()) {
                EXPECT_NE(v->Visible, 0) << plan.name << ": " << band;
            }
        int total = 0;
        for (std::size_t p = 0; p < r.Pages.Count(); ++p)
            total += chartsOn(r.Pages[p]);
        for (const auto& [page, count] : plan.charts)
            EXPECT_EQ(chartsOn(r.Pages[page]), count) << plan.name << ", page " << page;
        if (plan.name == std::string("everything")) {
            EXPECT_EQ(total, 43);
        }
    }
}

TEST(StudyReportSections, ChartObjectsTakeThePlaceholdersRectangle)
{
    Crafted c;
    c.data->setOption("printCorrelationGraphic", "true");
    Form form;
    form->setStudy(&c.study);
    form->readOptions(&c.study);
    form->configurePages();
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"memoZALBGraphic", "ZALBGraphic"},   {"memoRURGraphic", "RURGraphic"},
        {"memoDPHistoExtra", "DPHistoExtra"}, {"mmCorrelPdFcEsp", "CorrelPdFcEsp"}};
    for (const auto& [memoName, viewName] : rows) {
        TfrView* memo = form->report->FindObject(memoName);
        TfrView* view = form->report->FindObject(viewName);
        ASSERT_TRUE(memo && view) << viewName;
        EXPECT_EQ(memo->Visible, 0) << memoName;
        EXPECT_EQ(std::tie(view->Left, view->Top, view->Width, view->Height),
                  std::tie(memo->Left, memo->Top, memo->Width, memo->Height))
            << viewName;
    }
    EXPECT_STREQ(form->report->FindObject("RURGraphic")->ClassName(), TfrSeriesView::kClassName);
    EXPECT_STREQ(form->report->FindObject("ZALBGraphic")->ClassName(), TfrZALBView::kClassName);
}

// ---- the data table's walk ----------------------------------------------------------

TEST(StudyReportDatasets, EventWalkLeavesOutRejectedWhenAsked)
{
    struct Row {
        const char* name;
        std::vector<bool> rejected;
        bool exclude;
        std::vector<int> visited;
    };
    const std::vector<Row> rows = {
        {"all listed", {false, true, false}, false, {0, 1, 2}},
        {"rejected left out", {false, true, false}, true, {0, 2}},
        {"all rejected", {true, true, true}, true, {}},
        {"last rejected", {false, true, true}, true, {0}},
        {"first rejected", {true, false}, true, {1}},
        {"empty series", {}, true, {}},
    };
    for (const Row& row : rows) {
        reporttest::TestStudy s;
        for (std::size_t i = 0; i < row.rejected.size(); ++i)
            s.add(at(8 + static_cast<double>(i)), 120, 80, 70, row.rejected[i]);
        Form form;
        form->setStudy(&s.study);
        form->printExcluded = row.exclude;
        std::vector<int> visited;
        TfrDataset& events = *form->dataEvent;
        events.First();
        for (int guard = 0; !events.Eof() && guard < 10; ++guard) {
            visited.push_back(form->eventIndex);
            events.Next();
        }
        EXPECT_EQ(visited, row.visited) << row.name;
    }
    Form form;
    TfrDataset& summary = *form->dataSummary;
    summary.First();
    EXPECT_FALSE(summary.Eof());
    summary.Next();
    EXPECT_TRUE(summary.Eof());
}

// ---- values -------------------------------------------------------------------------

TEST(StudyReportValues, NameTableOnACraftedStudy)
{
    Store store;
    zalbDatabase->writeConfigString("institution/name", "Hospital Central");
    zalbDatabase->writeConfigString("institution/data[0]", "Calle 1");
    zalbDatabase->writeConfigString("institution/data[1]", "Tel. 2");
    Crafted c;
    c.data->setUserData("sysMaxTotal", "por el médico");
    c.data->setUserData("REPORT_NAME", "otro");
    c.data->setUserData("loadSysExtra", "a mano");
    Form form;
    form->setStudy(&c.study);
    form->eventIndex = 2;
    const std::map<std::string, std::string> expected = {
        {"REPORT_NAME", "Monitoreo Ambulatorio de Presión Arterial"},
        {"sysMaxTotal", "por el médico"},
        {"loadSysExtra", "a mano"},
        {"loadDiaExtra", ""},
        {"demo/patient/name", "Ana"},
        {"demo/patient/hospitalID", "---"},
        {"demo/patient/weight", "---"},
        {"demo/patient/city", "Rosario"},
        {"recordingDateTime", "01/01/2024"},
        {"studyDateTime", "02/01/2024"},
        {"iniDateTime", "01/01/2024 08:00"},
        {"endDateTime", "02/01/2024 07:40"},
        {"lapseTime", " 23 hs. 40 min."},
        {"institution/name", "Hospital Central"},
        {"institution/department", ""},
        {"institution/data", "Calle 1\nTel. 2"},
        {"event", "3"},
        {"evDate", "01/01/2024"},
        {"evTime", "16:00"},
        {"evPA", "145/ 92"},
        {"evFC", "75"},
        {"evReject", std::string(70, '=')},
        {"evValTotal", "  4 /  5"},
        {"evPerTotal", "80.00"},
        {"intervalTotal", "[08:00 - 07:40]"},
        {"intervalAwake", "[08:00 - 23:00]-[07:00 - 07:40]"},
        {"intervalAsleep", "[23:00 - 07:00]"},
        {"intervalExtra", "[12:00 - 13:00]"},
        {"sysMaxAwake", "150 - (08:00)"},
        {"sysMinAwake", "110 - (07:40)"},
        {"sysMeanExtra", "130"},
        {"loadSysTotal", " 25% > 140 /120"},
        {"loadSysAwake", " 33% > 140"},
        {"loadDiaAsleep", "  0% > 80"},
        {"nothingKnown", ""},
        {"DATE", ""}, // checked apart
    };
    for (const auto& [name, value] : expected) {
        if (name == "DATE")
            continue;
        EXPECT_EQ(valueOf(*form, name), value) << "name " << name;
    }
    EXPECT_EQ(valueOf(*form, "DATE").size(), 10u);
    EXPECT_EQ(valueOf(*form, "PAGE#"), "0");
    EXPECT_EQ(valueOf(*form, "PAGE#"), "1");
    form->eventIndex = 0;
    EXPECT_EQ(valueOf(*form, "evReject"), "");
}

TEST(StudyReportValues, LapseTimeRoundedToTheSecond)
{
    const std::vector<std::pair<double, std::string>> rows = {
        {23 + 40.0 / 60, " 23 hs. 40 min."}, {24, "24 hs. 00 min."},  {25, "25 hs. 00 min."},
        {49 + 5.0 / 60, "49 hs. 05 min."},   {7 + 5.0 / 60, " 07 hs. 05 min."}, {0, " 00 hs. 00 min."},
        {23 + 59.0 / 60 + 59.9996 / 3600, "24 hs. 00 min."},
    };
    for (const auto& [hours, text] : rows) {
        reporttest::TestStudy s;
        s.add(at(8), 120, 80, 70);
        s.add(at(8 + hours), 120, 80, 70);
        Form form;
        form->setStudy(&s.study);
        EXPECT_EQ(valueOf(*form, "lapseTime"), text) << hours << " h";
    }
}

TEST(StudyReportValues, DipClassAndMarks)
{
    struct Row {
        double vrta;
        const char* text;
        const char* label;
        std::array<const char*, 4> marks; // riser, non-dipper, dipper, over-dipper
    };
    const std::vector<Row> rows = {
        {-1, "-1.00%", "Riser", {"x", "--", "--", "--"}},
        {0, "0.00%", "Non Dipper", {"--", "x", "--", "--"}},
        {10, "10.00%", "Dipper", {"--", "--", "x", "--"}},
        {12.5, "12.50%", "Dipper", {"--", "--", "x", "--"}},
        {20, "20.00%", "Over Dipper", {"--", "--", "--", "x"}},
        {std::nan(""), "", "", {"", "", "", ""}},
        {INFINITY, "", "", {"", "", "", ""}},
    };
    for (const Row& row : rows) {
        Crafted c;
        c.study.totalAnalyzer->stats[TZALBAnalyzer::PS].vrta = row.vrta;
        Form form;
        form->setStudy(&c.study);
        EXPECT_EQ(valueOf(*form, "VRTA"), row.text) << row.vrta;
        EXPECT_EQ(valueOf(*form, "VRTA_Label"), row.label) << row.vrta;
        const std::array<const char*, 4> names = {"riser", "non-dipper", "dipper", "over-dipper"};
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(valueOf(*form, names[k]), row.marks[k]) << row.vrta << " " << names[k];
    }
}

TEST(StudyReportValues, EmptyPeriodsPrintNothing)
{
    // The special interval holds no measurement; the asleep period only a rejected one.
    reporttest::TestStudy s;
    s.study.setSpecialTimeInit("03:00");
    s.study.setSpecialTimeEnd("03:30");
    s.add(at(8), 150, 95, 70);
    s.add(at(12), 140, 90, 72);
    s.add(at(24), 110, 60, 55, true);
    s.add(at(31.5), 145, 91, 74);
    s.analyse();
    ASSERT_EQ(s.study.asleepAnalyzer->valid, 0);
    ASSERT_EQ(s.study.asleepAnalyzer->rejected, 1);
    Form form;
    form->setStudy(&s.study);
    const std::map<std::string, std::string> rows = {
        {"evValExtra", "  0 /  0"}, {"evPerExtra", ""},        {"evValAsleep", "  0 /  1"},
        {"evPerAsleep", "0.00"},    {"sysMaxExtra", ""},       {"fcMinExtra", ""},
        {"dpSdExtra", ""},          {"sysMaxAsleep", ""},      {"diaMinAsleep", ""},
        {"pamMeanAsleep", ""},      {"ppSdAsleep", ""},        {"loadSysAsleep", ""},
        {"loadDiaAsleep", ""},      {"VRTA", ""},              {"VRTA_Label", ""},
        {"riser", ""},              {"over-dipper", ""},       {"intervalExtra", "[03:00 - 03:30]"},
        {"sysMaxAwake", "150 - (08:00)"},
    };
    for (const auto& [name, value] : rows)
        EXPECT_EQ(valueOf(*form, name), value) << "name " << name;
}

TEST(StudyReportValues, ExtremesAreSignedAndNoNumberIsNaN)
{
    Crafted c;
    TZALBAnalyzer& awake = *c.study.awakeAnalyzer;
    awake.stats[TZALBAnalyzer::PP].min = static_cast<std::uint32_t>(-5);
    awake.stats[TZALBAnalyzer::PS].sd = std::nanf("");
    Form form;
    form->setStudy(&c.study);
    EXPECT_EQ(valueOf(*form, "ppMinAwake").substr(0, 5), "-5 - ");
    EXPECT_EQ(valueOf(*form, "sysSdAwake"), "");
    // A divisor of 0: the total period with no valid measurement.
    c.study.totalAnalyzer->valid = 0;
    c.study.totalAnalyzer->rejected = 0;
    EXPECT_EQ(valueOf(*form, "evPerTotal"), "");
    EXPECT_EQ(valueOf(*form, "loadSysTotal"), "");
    EXPECT_EQ(valueOf(*form, "loadDiaTotal"), "");
}

TEST(StudyReportValues, NumbersKeepTheirPointUnderACommaLocale)
{
    const std::string locale = zalb::test::commaDecimalLocale();
    if (locale.empty())
        GTEST_SKIP() << "no comma-decimal locale on this machine";
    Crafted c;
    c.study.totalAnalyzer->stats[TZALBAnalyzer::PS].vrta = 12.5;
    c.study.awakeAnalyzer->stats[TZALBAnalyzer::PS].sd = 3.25f;
    Form form;
    form->setStudy(&c.study);
    zalb::test::ScopedCLocale comma(locale);
    ASSERT_TRUE(comma.active());
    EXPECT_EQ(valueOf(*form, "VRTA"), "12.50%");
    EXPECT_EQ(valueOf(*form, "sysSdAwake"), "+/- 3.25");
    EXPECT_EQ(valueOf(*form, "evPerTotal"), "80.00");
    EXPECT_EQ(valueOf(*form, "evDate").find(','), std::string::npos);
}

TEST(StudyReportValues, LongTextsAreNotCut)
{
    Store store;
    const std::string longText(600, 'a');
    zalbDatabase->writeConfigString("institution/name", longText);
    Crafted c;
    c.study.setProperty("comments", (longText + "b").c_str());
    Form form;
    form->setStudy(&c.study);
    EXPECT_EQ(valueOf(*form, "institution/name"), longText);
    EXPECT_EQ(valueOf(*form, "demo/comments"), longText + "b");
}

// ---- object entry --------------------------------------------------------------------

TEST(StudyReportObjects, LogoEmptyMissingAndJpeg)
{
    Store store;
    Crafted c;
    const std::filesystem::path folder = zalb::test::freshFolder("logo");
    const std::string jpeg = (folder / "logo.jpg").string();
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    ASSERT_TRUE(image.save(QString::fromStdString(jpeg), "JPG"));
    struct Row {
        const char* name;
        std::string logo;
        int warnings;
        std::int16_t visible;
        bool picture;
    };
    const std::vector<Row> rows = {
        {"empty", "", 0, -1, false},
        {"missing", (folder / "none.bmp").string(), 1, 0, false},
        {"not a picture", (folder / "text.jpg").string(), 1, 0, false},
        {"jpeg", jpeg, 0, -1, true},
        {"claims 65,500 x 65,500 pixels", (folder / "huge.jpg").string(), 1, 0, false},
    };
    zalb::writeFileAtomically(folder / "text.jpg", "no picture here");
    zalb::writeFileAtomically(folder / "huge.jpg", zalb::test::jpegClaiming(65500, 65500));
    for (const Row& row : rows) {
        zalbDatabase->writeConfigString("institution/logo", row.logo);
        Form form;
        form->setStudy(&c.study);
        std::vector<std::string> warnings;
        form->onWarning = [&](const std::string& m) { warnings.push_back(m); };
        TfrPictureView logo;
        logo.Name = "PictureLogo";
        TfrStrings memo;
        form->reportEnterRect(memo, &logo);
        ASSERT_EQ(static_cast<int>(warnings.size()), row.warnings) << row.name;
        if (row.warnings) {
            EXPECT_NE(warnings[0].find(row.logo), std::string::npos) << row.name;
        }
        EXPECT_EQ(logo.Visible, row.visible) << row.name;
        EXPECT_EQ(!logo.Picture.Empty(), row.picture) << row.name;
    }
}

TEST(StudyReportObjects, ConclusionKeepsBracketsAndOtherObjectsStayAlone)
{
    Crafted c;
    c.study.setProperty("conclusions", "Ver [demo/patient/name] luego");
    Form form;
    form->setStudy(&c.study);
    TfrRichView rich;
    rich.Name = "RichTextConclusion";
    TfrStrings memo;
    form->reportEnterRect(memo, &rich);
    EXPECT_TRUE(rich.KeepExpressions);
    EXPECT_EQ(rich.RichEdit->toPlainText().toStdString(), "Ver [demo/patient/name] luego");

    TfrMemoView text;
    text.Name = "Memo12";
    text.Memo = {"[sysMaxTotal]"};
    form->reportEnterRect(text.Memo, &text);
    EXPECT_EQ(text.Memo, TfrStrings{"[sysMaxTotal]"});
    EXPECT_EQ(text.Visible, -1);
}

// ---- translation and the language switch -------------------------------------------

namespace {

struct LocaleFixture : testing::Test {
    void SetUp() override
    {
        zalb::translation::setLocaleDir(ZALB_LOCALE_DIR);
        zalb::translation::setLanguage("es");
        zalb::translation::switchDomain(zalb::translation::defaultDomain);
    }
};

} // namespace

using StudyReportTranslation = LocaleFixture;

TEST_F(StudyReportTranslation, WholeLinesAreLookedUpAndEmptyOrUnknownKept)
{
    zalb::translation::setLanguage("en");
    zalb::translation::switchDomain(zalb::translation::reportDomain);
    TfrReport report;
    TfrPage& page = report.Pages.Add();
    auto memo = std::make_unique<TfrMemoView>();
    memo->Memo = {"Paciente", "", "Línea sin traducción [x]",
                  "Estudio: [demo/patient/name] [demo/patient/surname]  -  [recordingDateTime]"};
    TfrMemoView& m = *memo;
    page.Objects.push_back(std::move(memo));
    auto line = std::make_unique<TfrLineView>();
    line->Memo = {"Paciente"};
    TfrLineView& l = *line;
    page.Objects.push_back(std::move(line));
    translateReport(report);
    zalb::translation::switchDomain(zalb::translation::defaultDomain);
    EXPECT_EQ(m.Memo, (TfrStrings{"Patient", "", "Línea sin traducción [x]",
                                  "Study: [demo/patient/name] [demo/patient/surname]  -  [recordingDateTime]"}));
    EXPECT_EQ(l.Memo, TfrStrings{"Paciente"});
}

TEST_F(StudyReportTranslation, LanguageAndDomainRestoredAfterSuccessAndFailure)
{
    Store store;
    zalbDatabase->writeConfigString("language/report", "en");
    {
        Crafted c;
        Form form;
        std::string languageInside, domainInside, headerLine;
        form->report->OnBeginDoc = [&] {
            languageInside = zalb::translation::language();
            domainInside = zalb::translation::currentDomain();
        };
        form->prepareStudyReport(&c.study);
        EXPECT_EQ(languageInside, "en");
        EXPECT_EQ(domainInside, "ZalbReport");
        EXPECT_GT(form->report->EMFPages.Count(), 0u);
        EXPECT_EQ(form->report->FindObject("bandSummary") != nullptr, true);
    }
    EXPECT_EQ(zalb::translation::language(), "es");
    EXPECT_EQ(zalb::translation::currentDomain(), "default");
    {
        Crafted c;
        Form form;
        form->report->OnBeginDoc = [] { throw zalb::Failure("engine failed"); };
        EXPECT_THROW(form->prepareStudyReport(&c.study), zalb::Failure);
    }
    EXPECT_EQ(zalb::translation::language(), "es");
    EXPECT_EQ(zalb::translation::currentDomain(), "default");
    {
        // A template that lacks a name the sections need fails before the switch.
        Crafted c;
        Form form;
        form->report->FindObject("bandStatistics2")->Name = "renamed";
        c.study.setSpecialTimeInit("03:00");
        c.study.setSpecialTimeEnd("03:30");
        c.s.analyse();
        EXPECT_THROW(form->prepareStudyReport(&c.study), zalb::Failure);
    }
    EXPECT_EQ(zalb::translation::language(), "es");
    EXPECT_EQ(zalb::translation::currentDomain(), "default");
}

TEST_F(StudyReportTranslation, PreparationAsksTheTemplatesNames)
{
    Store store;
    Crafted c;
    c.data->setOption("printCorrelationGraphic", "true");
    Form form;
    std::set<std::string> asked;
    form->report->OnGetValue = [&](const std::string& name, TfrVariant& v) {
        asked.insert(name);
        form->reportGetValue(name, v);
    };
    form->prepareStudyReport(&c.study);
    EXPECT_EQ(asked.size(), 158u);
    for (const char* name : {"loadSysExtra", "loadDiaExtra", "PAGE#", "evReject", "demo/comments", "fcMinExtra"})
        EXPECT_TRUE(asked.count(name)) << name;
    for (const char* name : {"DATE", "studyDateTime"})
        EXPECT_FALSE(asked.count(name)) << name;
    // Every chart object placed is entered and printed.
    EXPECT_EQ(form->report->EMFPages.Count(), 6u);
}

TEST_F(StudyReportTranslation, NoReportLanguageTakesTheSystemsElseEnglish)
{
    if (!zalb::translation::userLanguageVariable().empty())
        GTEST_SKIP() << "LANGUAGE is set for this run";
    Store store;
    struct Saved {
        std::string name, value;
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? v : "", v != nullptr});
        unsetenv(name);
    }
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"de_DE.UTF-8", "en"}, {"it_IT.UTF-8", "it"}, {"pt_BR.UTF-8", "pt"}, {"C", "en"}};
    for (const auto& [lang, expected] : rows) {
        setenv("LANG", lang, 1);
        Crafted c;
        Form form;
        std::string inside;
        form->report->OnBeginDoc = [&] { inside = zalb::translation::language(); };
        form->prepareStudyReport(&c.study);
        EXPECT_EQ(inside, expected) << lang;
    }
    for (const Saved& s : saved) {
        if (s.set)
            setenv(s.name.c_str(), s.value.c_str(), 1);
        else
            unsetenv(s.name.c_str());
    }
    EXPECT_EQ(zalb::translation::language(), "es");
}

TEST_F(StudyReportTranslation, MissingLogoWarnsOncePerPreparation)
{
    Store store;
    zalbDatabase->writeConfigString("institution/logo", (zalb::test::freshFolder("nologo") / "logo.bmp").string());
    Crafted c;
    Form form;
    int warnings = 0;
    form->onWarning = [&](const std::string&) { ++warnings; };
    form->prepareStudyReport(&c.study);
    EXPECT_EQ(warnings, 1);
    // The PDF export prepares again: the warning comes again.
    form->prepareAgain();
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(zalb::translation::currentDomain(), "default");
}

TEST_F(StudyReportTranslation, StudyWithoutAnalysesIsAnalysedFirst)
{
    Store store;
    reporttest::TestStudy s;
    s.add(at(8), 120, 80, 70);
    s.add(at(9), 125, 82, 71);
    ASSERT_EQ(s.study.totalAnalyzer, nullptr);
    Form form;
    form->prepareStudyReport(&s.study);
    EXPECT_NE(s.study.totalAnalyzer, nullptr);
}
// ---- catalogues ------------------------------------------------------------------------

namespace {

std::string quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

// msgid -> msgstr of a catalogue, read through msgcat's plain layout, escapes kept.
std::map<std::string, std::string> entries(const std::filesystem::path& po)
{
    const auto result = zalb::test::runCommand("msgcat --no-wrap --no-location " + quoted(po));
    std::map<std::string, std::string> map;
    const std::regex pair(R"re(msgid "((?:[^"\\]|\\.)*)"\nmsgstr "((?:[^"\\]|\\.)*)")re");
    for (std::sregex_iterator it(result.output.begin(), result.output.end(), pair), end; it != end; ++it)
        map[(*it)[1]] = (*it)[2];
    return map;
}

std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

TEST(StudyReportCatalogues, HoldEveryTemplateLineChartTitleAndWarning)
{
    Form form;
    std::set<std::string> ids;
    for (std::size_t p = 0; p < form->report->Pages.Count(); ++p)
        for (const auto& v : form->report->Pages[p].Objects)
            if (v->ObjectType == gtMemo)
                for (const std::string& line : v->Memo)
                    if (!line.empty())
                        ids.insert(escaped(line));
    ASSERT_GT(ids.size(), 200u);
    const std::filesystem::path pot = zalb::test::freshFolder("pot") / "report.pot";
    const auto extract = zalb::test::runCommand(
        "xgettext --language=C++ --from-code=UTF-8 --keyword=N_ --keyword=tr --output=" + quoted(pot) + " " +
        quoted(zalb::test::sourceDir() / "report" / "fZALBReport.cpp") + " 2>&1");
    ASSERT_EQ(extract.status, 0) << extract.output;
    auto used = entries(pot);
    used.erase("");
    used.erase("Informe "); // the title, in the program's own domain
    ASSERT_GE(used.size(), 12u);
    for (const auto& [msgid, unused] : used)
        ids.insert(msgid);
    for (const char* lang : {"es", "en", "it", "pt"}) {
        const auto catalogue =
            entries(zalb::test::sourceDir() / "locale" / lang / "LC_MESSAGES" / "ZalbReport.po");
        for (const std::string& msgid : ids) {
            const auto found = catalogue.find(msgid);
            ASSERT_NE(found, catalogue.end()) << lang << " lacks \"" << msgid << "\"";
            EXPECT_FALSE(found->second.empty()) << lang << " leaves \"" << msgid << "\" untranslated";
        }
    }
}

// ---- the whole report as a PDF file -------------------------------------------------

namespace {

std::string pdfText(const std::filesystem::path& pdf)
{
    const auto check = zalb::test::runCommand("qpdf --check " + quoted(pdf) + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.output;
    const auto text = zalb::test::runCommand("pdftotext -layout " + quoted(pdf) + " - 2>&1");
    EXPECT_EQ(text.status, 0) << text.output;
    return text.output;
}

// A day of measurements every 30 minutes with a clear nocturnal dip.
struct DayStudy : Crafted {
    DayStudy() : Crafted(0, false)
    {
        for (int k = 0; k < 48; ++k) {
            const double hour = 8 + k * 0.5;
            const bool asleep = hour >= 23 && hour < 31;
            s.add(at(hour), asleep ? 112 + k % 3 : 138 + k % 5, asleep ? 68 : 86 + k % 3, asleep ? 58 : 74, k == 5);
        }
        s.analyse();
    }
};

} // namespace

TEST_F(StudyReportTranslation, ExportedPdfShowsPatientMeansAndDipClass)
{
    Store store;
    struct Row {
        const char* language;
        std::vector<std::string> words;
    };
    const std::vector<Row> rows = {
        {"es", {"Paciente", "Estadísticas", "Vigilia", "Tabla de Datos"}},
        {"en", {"Patient", "Statistics", "Awake", "Data table"}},
    };
    for (const Row& row : rows) {
        zalbDatabase->writeConfigString("language/report", row.language);
        DayStudy c;
        c.data->setOption("printCorrelationGraphic", "true");
        Form form;
        form->prepareStudyReport(&c.study);
        const std::filesystem::path pdf = zalb::test::freshFolder(std::string("pdf-") + row.language) / "report.pdf";
        form->report->ExportTo<TfrPDFExportFilter2>(pdf.string());
        const std::string text = pdfText(pdf);
        // Kept beside the test's pictures for a look by eye.
        std::filesystem::create_directories(std::filesystem::current_path() / "report-pictures");
        std::filesystem::copy_file(pdf, std::filesystem::current_path() / "report-pictures" /
                                            (std::string("study-report-") + row.language + ".pdf"),
                                   std::filesystem::copy_options::overwrite_existing);
        EXPECT_NE(text.find("Ana"), std::string::npos) << row.language;
        EXPECT_NE(text.find("Pérez"), std::string::npos) << row.language;
        for (const std::string& word : row.words)
            EXPECT_NE(text.find(word), std::string::npos) << row.language << ": " << word;
        const TZALBAnalyzer* periods[] = {c.study.totalAnalyzer, c.study.awakeAnalyzer, c.study.asleepAnalyzer};
        for (const TZALBAnalyzer* p : periods)
            EXPECT_NE(text.find(std::to_string(p->stats[TZALBAnalyzer::PS].mean)), std::string::npos)
                << row.language;
        TfrVariant label;
        form->reportGetValue("VRTA_Label", label);
        ASSERT_FALSE(label.toString().empty());
        EXPECT_NE(text.find(label.toString()), std::string::npos) << row.language;
    }
    EXPECT_EQ(zalb::translation::language(), "es");
}
