// The study report as it is printed: every template text and every value in
// its box in each report language, row numbers of long studies, histogram
// bars below their titles on one shared axis, chart labels inside their
// charts.
#include "platform/Translation.h"
#include "report/Frgettext.h"
#include "report/fZALBReport.h"
#include "report/fr_e_pdf_3.h"
#include "report/frepCorrelView.h"
#include "report/frepHistogramView.h"
#include "report/frepSeriesView.h"
#include "report/frepZALBView.h"
#include "reportengine/FR_State.h"
#include "study/ReportData.h"
#include "study/ZALBDatabase.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using reporttest::at;

namespace {

using reporttest::Store;

struct LocaleFixture : testing::Test {
    void SetUp() override
    {
        zalb::translation::setLocaleDir(ZALB_LOCALE_DIR);
        zalb::translation::setLanguage("es");
        zalb::translation::switchDomain(zalb::translation::defaultDomain);
    }
    void TearDown() override
    {
        zalb::translation::setLanguage("es");
        zalb::translation::switchDomain(zalb::translation::defaultDomain);
    }
};

// How the engine lays `lines` out in the memo's box at the report's own
// scale: its wrap, its line height, its gaps.
struct Measured {
    std::size_t wrappedLines = 0;
    int neededHeight = 0; // down to the glyphs of the last line that holds text
    int widest = 0;       // widest wrapped line
    int room = 0;         // text room across the box
};

Measured measure(const TfrMemoView& memo, const TfrStrings& lines)
{
    TfrMemoView m;
    m.Assign(memo);
    m.ScaleX = m.ScaleY = 1;
    m.OffsetX = m.OffsetY = 0;
    m.CalcGaps();
    m.ExpandedMemo = lines;
    m.WrapMemo();
    Measured out;
    const TfrStrings& wrapped = frEngine().SMemo;
    out.wrappedLines = wrapped.size();
    std::size_t lastText = 0;
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
        const TfrWrappedLine line = frSplitWrappedLine(wrapped[i]);
        out.widest = std::max(out.widest, line.Width);
        if (!line.Text.empty())
            lastText = i + 1;
    }
    // Lines follow each other a line height apart; the last one needs its
    // glyphs' height (the line height less the spacing) inside the clip,
    // which ends a pixel above the box's bottom.
    if (lastText > 0)
        out.neededHeight = m.GapY + static_cast<int>(lastText - 1) * m.LineHeight + m.LineHeight - m.LineSpacing + 1;
    out.room = m.Width - 2 * m.GapX;
    m.RestoreCoord();
    return out;
}

// Whether the lines print as they are, each on its own line, inside the box.
bool fits(const TfrMemoView& memo, const TfrStrings& lines, std::string& why)
{
    const Measured m = measure(memo, lines);
    std::ostringstream s;
    s << m.widest << " wide in " << m.room << ", " << m.neededHeight << " high in " << memo.Height << ", "
      << m.wrappedLines << " lines of " << lines.size();
    why = s.str();
    return m.wrappedLines == lines.size() && m.neededHeight <= memo.Height;
}

std::vector<const TfrMemoView*> memos(const TfrReport& report)
{
    std::vector<const TfrMemoView*> out;
    for (std::size_t p = 0; p < report.Pages.Count(); ++p)
        for (const auto& v : report.Pages[p].Objects)
            if (const auto* m = dynamic_cast<const TfrMemoView*>(v.get()); m && v->ObjectType == gtMemo)
                out.push_back(m);
    return out;
}

std::string joined(const TfrStrings& lines)
{
    std::string s;
    for (const std::string& line : lines)
        s += (s.empty() ? "" : " / ") + line;
    return s;
}

} // namespace

using ReportLayout = LocaleFixture;

TEST_F(ReportLayout, EveryTemplateTextFitsItsBoxInEveryLanguage)
{
    const TFormZALBReport spanish;
    const std::vector<const TfrMemoView*> spanishMemos = memos(*spanish.report);
    for (const char* language : {"es", "en", "it", "pt"}) {
        TFormZALBReport form;
        zalb::translation::setLanguage(language);
        zalb::translation::switchDomain(zalb::translation::reportDomain);
        translateReport(*form.report);
        zalb::translation::switchDomain(zalb::translation::defaultDomain);
        int texts = 0, translated = 0;
        const std::vector<const TfrMemoView*> all = memos(*form.report);
        ASSERT_EQ(all.size(), spanishMemos.size());
        for (std::size_t k = 0; k < all.size(); ++k) {
            const TfrMemoView* memo = all[k];
            translated += memo->Memo != spanishMemos[k]->Memo ? 1 : 0;
            // Bracketed names are values: measured by the next test.
            if (memo->Memo.empty() || !memo->Visible ||
                std::any_of(memo->Memo.begin(), memo->Memo.end(),
                            [](const std::string& l) { return l.find('[') != std::string::npos; }))
                continue;
            ++texts;
            std::string why;
            EXPECT_TRUE(fits(*memo, memo->Memo, why))
                << language << ": \"" << joined(memo->Memo) << "\" (" << memo->Name << "): " << why;
        }
        EXPECT_GT(texts, 100) << language;
        if (std::string(language) != "es") {
            EXPECT_GT(translated, 50) << language << ": the catalogue was not read";
        }
    }
}

TEST_F(ReportLayout, WidestValuesFitTheirBoxes)
{
    // The widest text each computed value can take: four-digit counts of a
    // week-long study, three-digit pressures, five-digit double products.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"[event]", "9999"},
        {"[evDate]", "28/12/2026"},
        {"[evTime]", "23:59"},
        {"[evPA]", "300/300"},
        {"[evFC]", "300"},
        {"[evPAM]", "300"},
        {"[evPP]", "300"},
        {"[evDP]", "90000"},
        {"[evValTotal]", "2016 /2016"},
        {"[evValAwake]", "2016 /2016"},
        {"[evPerTotal]", "100.00"},
        {"[loadSysTotal]", "100% > 140 /120"},
        {"[loadDiaTotal]", "100% > 140 /120"},
        {"[loadSysAwake]", "100% > 140"},
        {"[intervalTotal]", "[08:00 - 07:40]"},
        {"[intervalAwake]", "[08:00 - 23:00]-[07:00 - 07:40]"},
        {"[intervalAsleep]", "[23:00 - 07:00]"},
        {"[sysMaxTotal]", "300 - (23:59)"},
        {"[fcMinExtra]", "300 - (23:59)"},
        {"[dpMaxTotal]", "90000 - (23:59)"},
        {"[dpSdAwake]", "+/- 20000.00"},
        {"[sysSdTotal]", "+/- 100.00"},
        {"[dpMeanAsleep]", "90000"},
        {"[VRTA]", "-100.00%"},
        {"[VRTA_Label]", "Non Dipper"},
        {"[VRTA_Label]", "Over Dipper"},
        {"[iniDateTime]", "28/12/2026 23:59"},
        {"[endDateTime]", "28/12/2026 23:59"},
        {"[lapseTime]", "168 hs. 00 min."},
        {"[recordingDateTime]", "28/12/2026"},
        {"[riser]", "--"},
    };
    TFormZALBReport form;
    for (const auto& [field, widest] : rows) {
        int boxes = 0;
        for (const TfrMemoView* memo : memos(*form.report)) {
            if (memo->Memo.size() != 1 || memo->Memo[0] != field)
                continue;
            ++boxes;
            std::string why;
            EXPECT_TRUE(fits(*memo, {widest}, why)) << field << " \"" << widest << "\" (" << memo->Name << " at "
                                                    << memo->Left << ", " << memo->Top << "): " << why;
        }
        EXPECT_GT(boxes, 0) << field;
    }
}

// ---- the data table of long studies, in the PDF file ------------------------------

namespace {

// `count` measurements every `minutes` from 08:00 of 2024-01-01, none rejected.
struct LongStudy {
    reporttest::TestStudy s;
    std::unique_ptr<TXmlFileZALBReportData> data;
    LongStudy(int count, double minutes)
    {
        data = std::make_unique<TXmlFileZALBReportData>(
            (zalb::test::freshFolder("report-data") / "study.report").string().c_str(), true);
        s.study.setReportData(data.get());
        s.study.setRecordingDateTime("20240101080000");
        s.study.setSpecialTimeInit("12:00");
        s.study.setSpecialTimeEnd("14:00");
        s.study.setProperty("patient/name", "Ana");
        s.study.setProperty("patient/surname", "Pérez");
        for (int k = 0; k < count; ++k) {
            const double hour = 8 + k * minutes / 60;
            const double h = std::fmod(hour, 24.0);
            const bool asleep = h >= 23 || h < 7;
            s.add(at(hour), (asleep ? 112 : 136) + k % 7, (asleep ? 66 : 84) + k % 5, (asleep ? 58 : 72) + k % 3);
        }
        s.analyse();
    }
};

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The PDF's pages as pdftotext lays them out, after qpdf accepted the file.
std::vector<std::string> pdfPages(const std::filesystem::path& pdf)
{
    const auto check = zalb::test::runCommand("qpdf --check " + quoted(pdf) + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.output;
    const auto text = zalb::test::runCommand("pdftotext -layout " + quoted(pdf) + " - 2>&1");
    EXPECT_EQ(text.status, 0) << text.output;
    std::vector<std::string> pages;
    std::string page;
    for (const char c : text.output) {
        if (c == '\f') {
            pages.push_back(page);
            page.clear();
        } else {
            page += c;
        }
    }
    return pages;
}

std::filesystem::path exportPdf(TFormZALBReport& form, const std::string& name)
{
    const std::filesystem::path pdf = zalb::test::freshFolder("pdf-" + name) / (name + ".pdf");
    form.report->ExportTo<TfrPDFExportFilter2>(pdf.string());
    std::filesystem::create_directories(std::filesystem::current_path() / "report-pictures");
    std::filesystem::copy_file(pdf, std::filesystem::current_path() / "report-pictures" / (name + ".pdf"),
                               std::filesystem::copy_options::overwrite_existing);
    return pdf;
}

} // namespace

TEST_F(ReportLayout, RowNumbersPrintWholeAtTheStartOfTheirRows)
{
    Store store;
    struct Row {
        int count;
        double minutes;
        std::vector<int> rowsPerPage; // of the data-table pages, the last one apart
    };
    // Page 1 holds the trend chart above the table; later pages the table only.
    const std::vector<Row> rows = {{150, 10, {34, 57}}, {2016, 5, {34, 57}}};
    const std::regex tableRow(R"(^\s*(\S+)\s+\d\d/\d\d/\d{4}\s+\d\d:\d\d\s)");
    const std::regex digitsOnly(R"(^\s*\d+\s*$)");
    zalbDatabase->writeConfigString("language/report", "es");
    for (const Row& row : rows) {
        LongStudy study(row.count, row.minutes);
        for (const char* section : {"printSeriesGraphic", "printStatistics", "printHistogramGraphic"})
            study.data->setOption(section, "false");
        TFormZALBReport form;
        form.prepareStudyReport(&study.s.study);
        const std::vector<std::string> pages = pdfPages(exportPdf(form, "rows-" + std::to_string(row.count)));
        ASSERT_GE(pages.size(), 2u) << row.count;
        int expected = 1;
        std::vector<int> perPage;
        for (std::size_t p = 1; p < pages.size(); ++p) {
            std::istringstream lines(pages[p]);
            int onPage = 0;
            for (std::string line; std::getline(lines, line);) {
                EXPECT_FALSE(std::regex_match(line, digitsOnly))
                    << row.count << ", page " << p + 1 << ": a line of digits alone: \"" << line << "\"";
                std::smatch m;
                if (!std::regex_search(line, m, tableRow))
                    continue;
                EXPECT_EQ(m[1].str(), std::to_string(expected)) << row.count << ", page " << p + 1 << ": " << line;
                ++expected;
                ++onPage;
            }
            perPage.push_back(onPage);
        }
        EXPECT_EQ(expected - 1, row.count) << row.count;
        ASSERT_GE(perPage.size(), 2u) << row.count;
        EXPECT_EQ(perPage[0], row.rowsPerPage[0]) << row.count << ": rows on the chart's page";
        for (std::size_t p = 1; p + 1 < perPage.size(); ++p)
            EXPECT_EQ(perPage[p], row.rowsPerPage[1]) << row.count << ": rows on page " << p + 2;
    }
}

// ---- histograms: one axis, every bar below its title -------------------------------

namespace {

// 300 dots per inch of a size in report units, as the PDF draws its charts.
int exportPixels(int units) { return static_cast<int>(300 / 25.4 * (1 / 3.6) * units); }

QImage exported(TfrCustomGraphicView& view)
{
    QImage picture(exportPixels(view.Width), exportPixels(view.Height), QImage::Format_RGB32);
    view.DrawToBitmap(picture);
    return picture;
}

// A day and a night: `clustered` of the night's 100 measurements share one
// reading (so one class of every column), the others spread over many
// classes, as the 45 of the day do.
struct ClusteredStudy {
    reporttest::TestStudy s;
    std::unique_ptr<TXmlFileZALBReportData> data;
    explicit ClusteredStudy(int clustered)
    {
        data = std::make_unique<TXmlFileZALBReportData>(
            (zalb::test::freshFolder("report-data") / "study.report").string().c_str(), true);
        s.study.setReportData(data.get());
        s.study.setRecordingDateTime("20240101080000");
        int spread = 0;
        const auto spreadOne = [&](double hour) {
            const int i = spread++;
            s.add(at(hour), 120 + (i * 7) % 80, 72 + (i * 3) % 40, 66 + (i * 5) % 50);
        };
        for (int k = 0; k < 45; ++k)
            spreadOne(8 + k / 3.0);
        for (int k = 0; k < 100; ++k) {
            const double hour = 23 + k * 4.8 / 60;
            if ((k * clustered) / 100 != ((k + 1) * clustered) / 100)
                s.add(at(hour), 112, 68, 60);
            else
                spreadOne(hour);
        }
        s.analyse();
    }
};

struct HistogramName {
    std::string name;
    int x, y;
};

std::vector<HistogramName> histogramNames()
{
    std::vector<HistogramName> names;
    const std::vector<std::pair<const char*, int>> periods = {{"All", 72}, {"Awake", 233}, {"Asleep", 394}, {"Extra", 555}};
    const std::vector<std::pair<const char*, int>> variables = {{"PS", 95},  {"PD", 246}, {"FC", 397},
                                                                {"PAM", 547}, {"PP", 698}, {"DP", 849}};
    for (const auto& [period, x] : periods)
        for (const auto& [variable, y] : variables)
            names.push_back({std::string(variable) + "Histo" + period, x, y});
    return names;
}

// The chart entered as the report enters its run-time copy of the template's.
template <class View>
std::unique_ptr<View> entered(TFormZALBReport& form, const std::string& name, int x, int y, int w, int h)
{
    auto view = std::make_unique<View>();
    view->Name = name;
    view->SetBounds(x, y, w, h);
    TfrStrings memo;
    form.reportEnterRect(memo, view.get());
    return view;
}

constexpr std::uint32_t barGreen = 0x008000;

} // namespace

TEST_F(ReportLayout, HistogramsShareOneAxisAndKeepEveryBarBelowTheTitle)
{
    struct Row {
        const char* name;
        int clustered; // percent of the night in one class; 0 none
        bool keepsTemplateAxis;
    };
    const std::vector<Row> rows = {
        {"60 % of the night in one class", 60, false},
        {"52 %", 52, false},
        {"41 %", 41, false},
        {"bars low", 0, true},
    };
    for (const Row& row : rows) {
        ClusteredStudy study(row.clustered);
        TFormZALBReport form;
        form.setStudy(&study.s.study);
        double top = -1;
        for (const HistogramName& h : histogramNames()) {
            auto chart = entered<TfrHistogramView>(form, h.name, h.x, h.y, 158, 142);
            const std::string where = std::string(row.name) + ", " + h.name;
            ASSERT_EQ(chart->series.size(), 1u) << where;
            if (top < 0)
                top = chart->yMax;
            EXPECT_EQ(chart->yMax, top) << where << ": one axis for the 24 charts";
            const QImage picture = exported(*chart);
            if (h.name == "PSHistoAsleep")
                reporttest::savePicture(picture, "histogram-" + std::to_string(row.clustered) + "-" + h.name);
            // The title's own pixels: black here, not black in the same chart
            // untitled (where a label may take the title's place).
            const std::string title = chart->title;
            chart->setTitle("");
            const QImage untitled = exported(*chart);
            chart->setTitle(title);
            int titleBottom = -1;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (reporttest::colourAt(picture, x, y) == 0 && reporttest::colourAt(untitled, x, y) != 0)
                        titleBottom = y;
            ASSERT_GT(titleBottom, 0) << where;
            const zalb::report::ChartRect plot = chart->plotRect;
            int bars = 0, highest = picture.height();
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    if (reporttest::colourAt(picture, x, y) != barGreen)
                        continue;
                    ++bars;
                    highest = std::min(highest, y);
                    EXPECT_TRUE(x >= plot.left && x < plot.right && x < picture.width() - 1 && y >= std::max(1, plot.top) &&
                                y < plot.bottom)
                        << where << ": a bar pixel at " << x << ", " << y << " outside the plot";
                }
            if (h.name.find("Extra") != std::string::npos)
                continue; // no measurement in the special interval
            EXPECT_GT(bars, 0) << where;
            EXPECT_GT(highest, titleBottom) << where << ": the highest bar reaches the title (axis to " << top << ")";
        }
        if (row.keepsTemplateAxis) {
            EXPECT_EQ(top, 46) << row.name;
        } else {
            EXPECT_GT(top, 46) << row.name;
            EXPECT_EQ(std::fmod(top, 10), 0) << row.name << ": axis to " << top;
        }
    }
}

// ---- every chart's labels whole inside the chart -----------------------------------

namespace {

constexpr std::uint32_t outside = 0x123456;

// The chart drawn at `scale` pixels per unit into a picture with a margin
// of `outside` all round; what the chart draws beyond its own rectangle
// stays visible there.
QImage drawnWithMargin(TfrCustomGraphicView& view, double scale, int margin)
{
    const int w = exportPixels(view.Width) * scale / (300 / 25.4 * (1 / 3.6));
    const int h = exportPixels(view.Height) * scale / (300 / 25.4 * (1 / 3.6));
    QImage picture(w + 2 * margin, h + 2 * margin, QImage::Format_RGB32);
    picture.fill(zalb::charts::toRgb(outside));
    const int left = view.Left, top = view.Top, width = view.Width, height = view.Height;
    view.ScaleX = static_cast<double>(w) / width;
    view.ScaleY = static_cast<double>(h) / height;
    view.Left = margin;
    view.Top = margin;
    view.Width = w;
    view.Height = h;
    zalb::charts::Canvas canvas(picture);
    view.CustomDraw(canvas);
    view.Left = left;
    view.Top = top;
    view.Width = width;
    view.Height = height;
    return picture;
}

// Ink (black) beyond the chart's rectangle: with the series hidden, the
// grid's labels. (Data marks at the edge, a curve's last point on the
// plot's right edge, are hidden by the object's clip.)
int inkOutside(const QImage& picture, int margin)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const bool inside =
                x >= margin && x < picture.width() - margin && y >= margin && y < picture.height() - margin;
            if (!inside && reporttest::colourAt(picture, x, y) == 0)
                ++count;
        }
    return count;
}

struct ChartPlace {
    const char* name;
    int x, y, w, h;
};

} // namespace

TEST_F(ReportLayout, EveryChartDrawsItsLabelsWholeInsideItself)
{
    struct Row {
        const char* name;
        int count;
        double minutes;
        double firstHour;
    };
    // Recordings whose last time tick falls just inside the right edge.
    const std::vector<Row> rows = {
        {"24 hours", 48, 30, 8},
        {"24 hours to 08:04", 49, 30, 8 + 4.0 / 60},
        {"7 days", 2016, 5, 8},
        {"7 days to 12:05", 2016, 5, 12 + 10.0 / 60},
    };
    const std::vector<ChartPlace> charts = {
        {"ZALBGraphic", 76, 120, 633, 266}, {"PSGraphic", 84, 108, 616, 140},  {"DPGraphic", 84, 828, 616, 140},
        {"PSHistoAll", 72, 95, 158, 142},   {"DPHistoAsleep", 394, 849, 158, 142}, {"CorrelPsPdAll", 76, 102, 208, 208},
        {"CorrelPdFcNoc", 504, 552, 208, 208},
    };
    for (const Row& row : rows) {
        reporttest::TestStudy s;
        for (int k = 0; k < row.count; ++k) {
            const double hour = row.firstHour + k * row.minutes / 60;
            s.add(at(hour), 120 + k % 40, 75 + k % 20, 60 + k % 30);
        }
        s.analyse();
        TFormZALBReport form;
        form.setStudy(&s.study);
        for (const ChartPlace& place : charts) {
            std::unique_ptr<TfrCustomGraphicView> chart;
            const std::string name = place.name;
            const auto hideSeries = [](auto& view) {
                for (auto& s : view->series)
                    s.visible = false;
                return std::move(view);
            };
            if (name == "ZALBGraphic") {
                auto view = entered<TfrZALBView>(form, name, place.x, place.y, place.w, place.h);
                chart = hideSeries(view);
            } else if (name.find("Histo") != std::string::npos) {
                auto view = entered<TfrHistogramView>(form, name, place.x, place.y, place.w, place.h);
                chart = hideSeries(view);
            } else if (name.find("Correl") == 0) {
                auto view = entered<TfrCorrelView>(form, name, place.x, place.y, place.w, place.h);
                chart = hideSeries(view);
            } else {
                auto view = entered<TfrSeriesView>(form, name, place.x, place.y, place.w, place.h);
                chart = hideSeries(view);
            }
            // The preview at 100 % and the PDF's 300 dots per inch.
            for (const double scale : {1.0, 300 / 25.4 * (1 / 3.6)}) {
                const int margin = 40;
                const QImage picture = drawnWithMargin(*chart, scale, margin);
                EXPECT_EQ(inkOutside(picture, margin), 0)
                    << row.name << ", " << name << " at " << scale << " pixels per unit: a label beyond the chart";
                if (scale > 1 && name == "ZALBGraphic")
                    reporttest::savePicture(picture, "trend-" + std::string(row.name));
            }
        }
    }
}

// ---- the PDF in every report language ------------------------------------------------

TEST_F(ReportLayout, CaptionsAndTheDipLegendReadWholeInThePdfOfEveryLanguage)
{
    Store store;
    // Spanish texts of the template (message ids) that another language made
    // long, and the dip legend; each must come out on one line of its page.
    struct Text {
        const char* msgid;
        bool summary; // on the summary page, else on the statistics page
    };
    const std::vector<Text> texts = {
        {"Peso", true},          {"Primer medición", true}, {"Ultima medición", true},
        {"Referido por", true},  {"N° historia clínica", true}, {"Variación relativa presión arterial:", true},
        {"Variación relativa de tensión arterial:", false},
        {"0% - <10%", false},    {"10% - <20%", false},     {">= 20%", false},
    };
    for (const char* language : {"es", "en", "it", "pt"}) {
        zalbDatabase->writeConfigString("language/report", language);
        LongStudy study(48, 30);
        study.data->setOption("printSeriesGraphic", "false");
        study.data->setOption("printHistogramGraphic", "false");
        TFormZALBReport form;
        form.prepareStudyReport(&study.s.study);
        const std::vector<std::string> pages = pdfPages(exportPdf(form, std::string("report-") + language));
        ASSERT_GE(pages.size(), 3u) << language;
        const std::string statistics = pages.back();
        zalb::translation::setLanguage(language);
        for (const Text& t : texts) {
            const std::string expected = zalb::translation::translateIn(zalb::translation::reportDomain, t.msgid);
            EXPECT_NE((t.summary ? pages.front() : statistics).find(expected), std::string::npos)
                << language << ": \"" << expected << "\" not whole on the " << (t.summary ? "summary" : "statistics")
                << " page";
        }
        zalb::translation::setLanguage("es");
        // The 20 % bound belongs to the extreme dippers only.
        EXPECT_EQ(statistics.find("> 20%"), std::string::npos) << language;
        EXPECT_EQ(statistics.find("10% - 20%"), std::string::npos) << language;
    }
    zalb::translation::setLanguage("en");
    EXPECT_EQ(zalb::translation::translateIn(zalb::translation::reportDomain, "Peso"), "Weight");
    EXPECT_EQ(zalb::translation::translateIn(zalb::translation::reportDomain, "Primer medición"), "First measurement");
    EXPECT_EQ(zalb::translation::translateIn(zalb::translation::reportDomain, "Ultima medición"), "Last measurement");
}

TEST_F(ReportLayout, HistogramTitlesFitTheirChartsInEveryLanguage)
{
    ClusteredStudy study(0);
    for (const char* language : {"es", "en", "it", "pt"}) {
        TFormZALBReport form;
        form.setStudy(&study.s.study);
        for (const HistogramName& h : histogramNames()) {
            // Entered as the preparation enters it: titles in the report domain.
            zalb::translation::setLanguage(language);
            zalb::translation::switchDomain(zalb::translation::reportDomain);
            auto chart = entered<TfrHistogramView>(form, h.name, h.x, h.y, 158, 142);
            zalb::translation::switchDomain(zalb::translation::defaultDomain);
            zalb::translation::setLanguage("es");
            if (std::string(language) == "it" && h.name == "PAMHistoAll") {
                EXPECT_EQ(chart->title, "Pressione arteriosa media Completo");
            }
            for (const double scale : {1.0, 300 / 25.4 * (1 / 3.6)}) {
                const int margin = 40;
                const std::string title = chart->title;
                const QImage titled = drawnWithMargin(*chart, scale, margin);
                chart->setTitle("");
                const QImage untitled = drawnWithMargin(*chart, scale, margin);
                chart->setTitle(title);
                // The title's ink ends left of the frame's right edge.
                int right = -1;
                for (int y = 0; y < titled.height(); ++y)
                    for (int x = 0; x < titled.width(); ++x)
                        if (reporttest::colourAt(titled, x, y) == 0 && reporttest::colourAt(untitled, x, y) != 0)
                            right = std::max(right, x);
                EXPECT_LT(right, titled.width() - margin - 1)
                    << language << ", " << h.name << " \"" << title << "\" at " << scale << " pixels per unit";
            }
        }
    }
}

TEST_F(ReportLayout, TheHistogramPageOfThePdfCarriesTheseVeryPictures)
{
    Store store;
    zalbDatabase->writeConfigString("language/report", "es");
    ClusteredStudy study(60);
    for (const char* section : {"printZALBGraphic", "printDataTable", "printSeriesGraphic", "printStatistics"})
        study.data->setOption(section, "false");
    TFormZALBReport form;
    form.prepareStudyReport(&study.s.study);
    const std::filesystem::path pdf = exportPdf(form, "histograms-60");
    ASSERT_EQ(pdfPages(pdf).size(), 2u);
    // 24 pictures on page 2, each 300 dots per inch of a 158 x 142 chart.
    const auto list = zalb::test::runCommand("pdfimages -list " + quoted(pdf));
    ASSERT_EQ(list.status, 0) << list.output;
    std::istringstream lines(list.output);
    int onPage2 = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string page, number, type, width, height;
        fields >> page >> number >> type >> width >> height;
        if (page != "2")
            continue;
        ++onPage2;
        EXPECT_EQ(width + "x" + height, std::to_string(exportPixels(158)) + "x" + std::to_string(exportPixels(142)))
            << line;
    }
    ASSERT_EQ(onPage2, 24) << list.output;
    // In page order, the PDF's pictures are pixel for pixel the charts the
    // other tests look at.
    const std::filesystem::path folder = pdf.parent_path();
    const auto extract = zalb::test::runCommand("cd " + quoted(folder) + " && pdfimages -png -f 2 -l 2 " +
                                                quoted(pdf.filename()) + " chart");
    ASSERT_EQ(extract.status, 0) << extract.output;
    TFormZALBReport entering;
    entering.setStudy(&study.s.study);
    const std::vector<HistogramName> names = histogramNames();
    for (std::size_t k = 0; k < names.size(); ++k) {
        char file[32];
        std::snprintf(file, sizeof file, "chart-%03zu.png", k);
        QImage fromPdf(QString::fromStdString((folder / file).string()));
        ASSERT_FALSE(fromPdf.isNull()) << file;
        fromPdf = fromPdf.convertToFormat(QImage::Format_RGB32);
        zalb::translation::switchDomain(zalb::translation::reportDomain);
        auto chart = entered<TfrHistogramView>(entering, names[k].name, names[k].x, names[k].y, 158, 142);
        zalb::translation::switchDomain(zalb::translation::defaultDomain);
        const QImage drawn = exported(*chart);
        ASSERT_EQ(fromPdf.size(), drawn.size()) << names[k].name;
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                differing += reporttest::colourAt(fromPdf, x, y) != reporttest::colourAt(drawn, x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << names[k].name << ": pixels of the PDF's picture differ";
        EXPECT_GT(chart->yMax, 46) << names[k].name;
    }
}

TEST_F(ReportLayout, ABarTallerThanItsAxisIsClippedToThePlot)
{
    // Set up by hand on the template's own axis: the whole night in one class.
    ClusteredStudy study(100);
    TfrHistogramView chart;
    chart.SetBounds(394, 95, 158, 142);
    chart.setStudy(&study.s.study);
    chart.setValueLimits(0, 200, 0, 46);
    chart.setScaleInterval(1.0 / 48, 10);
    chart.AddSeries("PS", 0x008000, true);
    chart.setNumberFormat("0");
    chart.setRange(1);
    chart.setTitle("Presión Sistólica Sueño");
    chart.copyStudyData();
    const QImage picture = exported(chart);
    const zalb::report::ChartRect plot = chart.plotRect;
    int bars = 0, outsidePlot = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (reporttest::colourAt(picture, x, y) != barGreen)
                continue;
            ++bars;
            const bool inside = x >= plot.left && x < std::min(plot.right, picture.width() - 1) &&
                                y >= std::max(plot.top, 1) && y < plot.bottom;
            outsidePlot += inside ? 0 : 1;
        }
    EXPECT_GT(bars, 0);
    EXPECT_EQ(outsidePlot, 0);
    // The frame's top row stays black above the bar.
    EXPECT_EQ(reporttest::colourAt(picture, (plot.left + plot.right) / 2, 0), 0u);
}
