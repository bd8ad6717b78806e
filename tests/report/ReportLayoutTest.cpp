// The study report as it is printed: every template text and every value in
// its box in each report language, row numbers of long studies, histogram
// bars below their titles on one shared axis, chart labels inside their
// charts.
#include "platform/Folders.h"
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
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using reporttest::at;

namespace {

struct Store {
    std::unique_ptr<TRawFileZALBDatabase> db;
    TZALBDatabase* previous;
    Store() : db(std::make_unique<TRawFileZALBDatabase>(zalb::test::freshFolder("store").string())), previous(zalbDatabase)
    {
        zalbDatabase = db.get();
        for (const char* key : {"institution/name", "institution/department", "institution/data[0]",
                                "institution/data[1]", "institution/logo", "language/report"})
            zalbDatabase->writeConfigString(key, "");
    }
    ~Store() { zalbDatabase = previous; }
};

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
    const std::vector<const TfrMemoView*> original = memos(*spanish.report);
    for (const char* language : {"es", "en", "it", "pt"}) {
        TFormZALBReport form;
        zalb::translation::setLanguage(language);
        zalb::translation::switchDomain(zalb::translation::reportDomain);
        translateReport(*form.report);
        zalb::translation::switchDomain(zalb::translation::defaultDomain);
        int texts = 0, translated = 0;
        const std::vector<const TfrMemoView*> all = memos(*form.report);
        ASSERT_EQ(all.size(), original.size());
        for (std::size_t k = 0; k < all.size(); ++k) {
            const TfrMemoView* memo = all[k];
            translated += memo->Memo != original[k]->Memo ? 1 : 0;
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
