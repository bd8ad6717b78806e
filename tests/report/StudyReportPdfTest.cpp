// The study report's PDF made on the document's workers (charts drawn and
// deflated side by side, large streams in pieces) against the pictures drawn
// one by one as the pages are read: the same decoded pictures, the same page
// contents, and the same file on one worker as on many.
#include "reportengine/FR_Class.h"
#include "report/fZALBReport.h"
#include "report/fr_e_pdf_3.h"
#include "report/frepCustomGraphicView.h"
#include "pdf/PdfDoc.h"
#include "study/ReportData.h"
#include "study/ZALBDatabase.h"
#include "tests/pdf/PdfTestUtil.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using reporttest::Store;

// Measurements every `minutes` from 10:00, with a night, now and then one rejected.
struct Recording {
    reporttest::TestStudy s;
    std::unique_ptr<TXmlFileZALBReportData> data;
    Recording(int count, double minutes, bool allSections)
    {
        data = std::make_unique<TXmlFileZALBReportData>(
            (zalb::test::freshFolder("report-data") / "study.report").string().c_str(), true);
        if (allSections)
            data->setOption("printCorrelationGraphic", "true");
        s.study.setReportData(data.get());
        s.study.setSpecialTimeInit("13:00");
        s.study.setSpecialTimeEnd("15:00");
        for (int i = 0; i < count; ++i) {
            const double hours = 10 + i * minutes / 60;
            const double night = std::cos((hours / 24 - 0.125) * 2 * 3.141592653589793);
            s.add(reporttest::at(hours), static_cast<int>(132 - 18 * night + 9 * std::sin(i * 1.7)),
                  static_cast<int>(84 - 12 * night + 6 * std::sin(i * 2.3)),
                  static_cast<int>(74 - 10 * night + 5 * std::cos(i * 1.1)), i % 41 == 7);
        }
        s.analyse();
    }
};

// One stream object of a written file: its dictionary without the length
// and the name, and its data decoded.
struct StreamObject {
    std::string dictionary;
    std::string data;
    bool image() const { return dictionary.find("/Subtype /Image") != std::string::npos; }
};

std::string withoutLines(const std::string& dictionary, std::initializer_list<const char*> keys)
{
    std::string out;
    for (std::size_t at = 0; at < dictionary.size();) {
        std::size_t end = dictionary.find("\r\n", at);
        end = end == std::string::npos ? dictionary.size() : end + 2;
        const std::string line = dictionary.substr(at, end - at);
        bool drop = false;
        for (const char* key : keys)
            drop = drop || line.starts_with(key);
        if (!drop)
            out += line;
        at = end;
    }
    return out;
}

std::vector<StreamObject> streams(const std::string& file)
{
    std::vector<StreamObject> out;
    for (std::size_t at = file.find(" 0 obj\r\n"); at != std::string::npos; at = file.find(" 0 obj\r\n", at + 1)) {
        const std::size_t end = file.find("endobj", at);
        const std::size_t start = file.find(">>\r\nstream\r\n", at);
        if (start == std::string::npos || start > end)
            continue;
        StreamObject object;
        object.dictionary = withoutLines(file.substr(at + 8, start + 2 - at - 8), {"/Length ", "/Name "});
        const std::size_t data = start + 12;
        const std::string raw = file.substr(data, file.rfind("\nendstream", end) - data);
        object.data = object.dictionary.find("/FlateDecode") != std::string::npos ? pdftest::inflate(raw) : raw;
        out.push_back(std::move(object));
    }
    return out;
}

std::string exportWith(TFormZALBReport& form, unsigned workers, const std::string& name)
{
    const std::filesystem::path path = zalb::test::freshFolder(name) / "report.pdf";
    form.report->ExportTo(
        [workers](std::ostream& stream) {
            auto filter = std::make_unique<TfrPDFExportFilter2>(stream);
            filter->Document().WorkerCount = workers;
            return filter;
        },
        path.string());
    const auto check = zalb::test::runCommand("qpdf --check " + pdftest::quote(path) + " 2>&1");
    EXPECT_EQ(check.status, 0) << name << ": " << check.output;
    return pdftest::readBytes(path);
}

// The chart pictures as the export drew them before it had workers: each
// chart object read from its prepared page and drawn there and then.
std::vector<std::unique_ptr<TPdfImage>> chartsOneByOne(TfrReport& report)
{
    std::vector<std::unique_ptr<TPdfImage>> images;
    for (std::size_t page = 0; page < report.EMFPages.Count(); ++page)
        frReadPageObjects(report.EMFPages.Pages(page).Stream, [&](std::unique_ptr<TfrView> view) {
            if (auto* chart = dynamic_cast<TfrCustomGraphicView*>(view.get()))
                images.push_back(zalb::report::chartImage(*chart));
        });
    return images;
}

TEST(StudyReportPdf, ChartsDrawnOnWorkersAreThePicturesDrawnOneByOne)
{
    Store store;
    struct Row {
        const char* what;
        int count;
        double minutes;
        bool allSections;
        std::size_t charts;
    };
    const Row rows[] = {
        {"7 days of 2,016, every section", 2016, 5, true, 43},
        {"24 hours of 96, default sections", 96, 15, false, 31},
    };
    for (const Row& row : rows) {
        Recording recording(row.count, row.minutes, row.allSections);
        TFormZALBReport form;
        form.report->ShowProgress = false;
        form.prepareStudyReport(&recording.s.study);
        const std::string many = exportWith(form, 8, "report-many");
        const std::string one = exportWith(form, 1, "report-one");
        EXPECT_TRUE(pdftest::maskDates(many) == pdftest::maskDates(one))
            << row.what << ": one worker and eight give the same file";

        const std::vector<StreamObject> written = streams(many);
        std::vector<const StreamObject*> pictures, contents;
        for (const StreamObject& object : written)
            (object.image() ? pictures : contents).push_back(&object);
        EXPECT_EQ(contents.size(), form.report->EMFPages.Count()) << row.what;
        std::vector<std::unique_ptr<TPdfImage>> expected = chartsOneByOne(*form.report);
        ASSERT_EQ(expected.size(), row.charts) << row.what;
        ASSERT_EQ(pictures.size(), expected.size()) << row.what << ": the report holds no other picture";
        for (std::size_t k = 0; k < expected.size(); ++k) {
            TPdfByteStream dictionary;
            expected[k]->Attributes().WriteToStream(dictionary);
            EXPECT_EQ(pictures[k]->dictionary, withoutLines(dictionary, {"/Length "})) << row.what << ", chart " << k;
            EXPECT_TRUE(pictures[k]->data == expected[k]->Stream()) << row.what << ", chart " << k << ": pixels";
        }
        const std::vector<StreamObject> single = streams(one);
        ASSERT_EQ(single.size(), written.size()) << row.what;
        for (std::size_t k = 0; k < written.size(); ++k)
            EXPECT_TRUE(single[k].data == written[k].data) << row.what << ", stream " << k;
    }
}

} // namespace
