// Printing prepared pages: page lists, copies, jobs per paper, Cancel, the
// printer switch, and one real print through QPrinter into a PDF file.
#include "RunSupport.h"
#include "reportengine/FR_PrntrQt.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace fixture;
using runtest::FakeJobPrinters;
using runtest::ProgressScope;

namespace {

class Print : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        drawtest::ensureGui();
        frStartup();
    }
    void SetUp() override
    {
        printers = std::make_shared<FakeJobPrinters>();
        frEngine().Prn->SetPrinter(printers);
    }
    void TearDown() override { frEngine().Prn->SetPrinter(nullptr); }

    TfrStateScope scope{TfrStateScope::Start::Clean};
    TfrForm form{TfrFormKind::Form, "PrintForm"};
    TfrReport report{&form, "Informe"};
    ProgressScope progress;
    std::shared_ptr<FakeJobPrinters> printers;

    // `pages` pages, each with its number as a text ("Hoja 3").
    void pagedReport(int pages, int orientation = 0)
    {
        TfrPage& page = addPage(report);
        page.ChangePaper(frPaperA4, 0, 0, orientation);
        addBand(page, btMasterData, 100, 20, bfNewPageAfter, std::to_string(pages));
        addMemo(page, 20, 100, 300, 18, {"Hoja [PAGE#]"});
        ASSERT_TRUE(report.PrepareReport());
        ASSERT_EQ(report.EMFPages.Count(), static_cast<std::size_t>(pages));
    }
};

TEST_F(Print, PageListsAndCopies)
{
    pagedReport(8);
    std::vector<int> printed;
    report.OnProgress = [&printed](std::int32_t n) { printed.push_back(n); };
    const std::tuple<const char*, int, std::vector<int>> rows[] = {
        {"1,3,5-7", 1, {1, 3, 5, 6, 7}},
        {" 2 - 4 ", 1, {2, 3, 4}},
        {"7-5", 1, {}},
        {"7-5,8", 1, {8}},
        {"", 1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"2,2", 1, {2}},
        {"3", 0, {3}},
        {"1,3", 2, {1, 1, 3, 3}},
        {"5-1000000000", 1, {5, 6, 7, 8}},
    };
    for (const auto& [list, copies, expected] : rows) {
        printed.clear();
        printers->Jobs.clear();
        report.PrintPreparedReport(list, copies);
        EXPECT_EQ(printed, expected) << "list '" << list << "' copies " << copies;
        ASSERT_EQ(printers->Jobs.size(), 1u) << list;
        EXPECT_EQ(printers->Jobs[0].Pages.size(), std::max<std::size_t>(expected.size(), 1))
            << "list '" << list << "': one picture per printed copy";
        EXPECT_TRUE(printers->Jobs[0].Ended);
        EXPECT_EQ(printers->Jobs[0].Title, "ReportEngine: Sin título");
    }
    EXPECT_EQ(report.PrintPageList, "5-1000000000");
    EXPECT_THROW(report.PrintPreparedReport("1,x", 1), zalb::Failure) << "a piece that is no number";
}

TEST_F(Print, EveryPageDrawsItsObjects)
{
    pagedReport(2);
    const TfrPrnInfo& info = report.EMFPages.Pages(0).PrinterInfo;
    EXPECT_EQ(info.DevicePageWidth, 794) << "pages take the system printer's metrics";
    EXPECT_EQ(info.FullWidth, 753);
    report.PrintPreparedReport("", 1);
    ASSERT_EQ(printers->Jobs.size(), 1u);
    ASSERT_EQ(printers->Jobs[0].Pages.size(), 2u);
    for (const QImage& image : printers->Jobs[0].Pages) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        EXPECT_GT(dark, 20) << "the page's text was drawn";

    }
    EXPECT_EQ(report.EMFPages.Pages(0).Visible, 0) << "visible flags are restored";
}

TEST_F(Print, APaperChangeStartsANewJobWithTheSameTitle)
{
    report.Title = "Estudio";
    TfrPage& portrait = addPage(report);
    addBand(portrait, btReportTitle, 20, 40);
    addMemo(portrait, 20, 20, 100, 18, {"Vertical"});
    TfrPage& landscape = addPage(report);
    landscape.ChangePaper(frPaperA4, 0, 0, 1);
    addBand(landscape, btReportTitle, 20, 40);
    addMemo(landscape, 20, 20, 100, 18, {"Horizontal"});
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_EQ(report.EMFPages.Count(), 2u);
    report.PrintPreparedReport("", 1);
    ASSERT_EQ(printers->Jobs.size(), 2u);
    EXPECT_EQ(printers->Jobs[0].Title, "ReportEngine: Estudio");
    EXPECT_EQ(printers->Jobs[1].Title, "ReportEngine: Estudio");
    EXPECT_EQ(printers->Jobs[0].Orientation, 0);
    EXPECT_EQ(printers->Jobs[1].Orientation, 1);
    EXPECT_TRUE(printers->Jobs[0].Ended);
    EXPECT_TRUE(printers->Jobs[1].Ended);
    EXPECT_EQ(printers->Jobs[1].Pages[0].width(), 1123);
}

TEST_F(Print, CancelAbortsTheJobAfterTheCopyInPrint)
{
    pagedReport(5);
    progress.Window->Captions.clear();
    progress.Window->Labels.clear();
    progress.Window->OnLabel = [this](const std::string& label) {
        if (label == "Imprimiendo página:  2")
            report.Terminated = true;
    };
    report.PrintPreparedReport("", 1);
    ASSERT_EQ(printers->Jobs.size(), 1u);
    EXPECT_TRUE(printers->Jobs[0].Aborted);
    EXPECT_FALSE(printers->Jobs[0].Ended);
    EXPECT_EQ(printers->Jobs[0].Pages.size(), 2u);
    EXPECT_EQ(progress.Window->Captions, std::vector<std::string>{"Preparando informe"});
    EXPECT_EQ(progress.Window->Labels.front(), "Imprimiendo página:");
    EXPECT_FALSE(report.Terminated);
}

TEST_F(Print, ErrorsOfThePrinterAbortTheJobAndReachTheCaller)
{
    pagedReport(3);
    struct Failing : FakeJobPrinters {
        void NewPage() override { throw zalb::Failure("paper jam"); }
    };
    auto failing = std::make_shared<Failing>();
    frEngine().Prn->SetPrinter(failing);
    EXPECT_THROW(report.PrintPreparedReport("", 1), zalb::Failure);
    ASSERT_EQ(failing->Jobs.size(), 1u);
    EXPECT_TRUE(failing->Jobs[0].Aborted);
    EXPECT_FALSE(progress.Window->Visible());

    frEngine().Prn->SetPrinter(nullptr);
    try {
        report.PrintPreparedReport("", 1);
        FAIL() << "no system printer";
    } catch (const zalb::Refusal& e) {
        EXPECT_STREQ(e.what(), "No hay ninguna impresora instalada");
    }
}

TEST_F(Print, ChangePrinterAndSetPrinterTo)
{
    TfrPrinter& prn = *frEngine().Prn;
    TfrPage& page = addPage(report);
    addBand(page, btReportTitle, 20, 40);
    ASSERT_EQ(prn.PrinterIndex(), 0);
    EXPECT_TRUE(report.ChangePrinter(0, 1));
    EXPECT_EQ(prn.PrinterIndex(), 1);

    std::string shown;
    frEngine().ErrorBox = [&shown](const std::string& text, const std::string& caption) {
        shown = caption + ": " + text;
    };
    printers->FailingIndex = 0;
    EXPECT_FALSE(report.ChangePrinter(1, 0));
    EXPECT_EQ(shown, "Error: La impresora seleccionada no es válida");
    EXPECT_EQ(prn.PrinterIndex(), 1) << "the old printer stays";
    frEngine().ErrorBox = nullptr;
    printers->FailingIndex = -1;

    report.SetPrinterTo("Fake A");
    EXPECT_EQ(prn.PrinterIndex(), 0);
    report.SetPrinterTo("Nobody");
    EXPECT_EQ(prn.PrinterIndex(), 0);
    report.UseDefaultPrinter = 1;
    report.SetPrinterTo("Fake B");
    EXPECT_EQ(prn.PrinterIndex(), 0) << "a template that wants the default printer keeps it";
}

TEST_F(Print, ARealPrintThroughQPrinterWritesAPdf)
{
    const std::filesystem::path pdf = zalb::test::freshFolder("print") / "informe.pdf";
    frEngine().Prn->SetPrinter(std::make_shared<TfrQtSystemPrinters>(pdf.string()));
    pagedReport(3);
    report.PrintPreparedReport("", 1);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const auto info = zalb::test::runCommand("pdfinfo '" + pdf.string() + "'");
    ASSERT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("Pages:           3\n"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("ReportEngine: Sin t"), std::string::npos) << info.output;
    const auto text = zalb::test::runCommand("pdftotext '" + pdf.string() + "' -");
    EXPECT_NE(text.output.find("Hoja 2"), std::string::npos) << text.output;

    // The text keeps its width at the printer's resolution: "Hoja 2" in 10
    // points is about 38 pixels wide at 100 per inch (56 when spread apart).
    const std::filesystem::path png = pdf.parent_path() / "page";
    const auto render = zalb::test::runCommand("pdftoppm -r 100 -png -f 2 -l 2 -singlefile '" + pdf.string() +
                                               "' '" + png.string() + "'");
    ASSERT_EQ(render.status, 0) << render.output;
    const QImage page(QString::fromStdString(png.string() + ".png"));
    ASSERT_FALSE(page.isNull());
    int left = page.width(), right = -1;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left) << "the page shows its text";
    EXPECT_GT(right - left, 30) << right - left;
    EXPECT_LT(right - left, 46) << "letters are not spread apart: " << right - left;
}

} // namespace
