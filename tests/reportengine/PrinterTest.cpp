#include "platform/Errors.h"
#include "reportengine/FR_Class.h"
#include "reportengine/FR_Prntr.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(Printer, VirtualA4PortraitAndLandscape)
{
    TfrPrinter prn;
    prn.SetPrinter(nullptr);
    ASSERT_TRUE(prn.IsVirtual());
    prn.SetPrinterInfo(9, 0, 0, 0);
    TfrPrnInfo info;
    prn.FillPrnInfo(info);
    EXPECT_EQ(info.FullWidth, 752);
    EXPECT_EQ(info.FullHeight, 1071);
    EXPECT_EQ(info.PrintOffsetX, 18);
    EXPECT_EQ(info.PrintOffsetY, 18);
    EXPECT_EQ(info.PrintWidth, 716);
    EXPECT_EQ(info.PrintHeight, 1035);
    EXPECT_EQ(info.DevicePageWidth, 0) << "the virtual printer sets no device fields";

    prn.SetPrinterInfo(9, 0, 0, 1);
    EXPECT_EQ(prn.PaperWidth(), 2970);
    EXPECT_EQ(prn.PaperHeight(), 2100);
    prn.FillPrnInfo(info);
    // Units are not square: 2970 across at 93/1.022 per inch, 2100 down at 93/1.015.
    EXPECT_EQ(info.FullWidth, 1064);
    EXPECT_EQ(info.FullHeight, 758);

    prn.SetPrinterInfo(1, 0, 0, 0); // Letter
    prn.FillPrnInfo(info);
    EXPECT_EQ(info.FullWidth, 773);
    EXPECT_EQ(info.FullHeight, 1008);
}

// The paper codes of the table, in order.
const int kCodes[frPaperCount] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                  18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
                                  35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 50, 51, 52, 53,
                                  54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 256};

TEST(Printer, TheSixtySevenPapersInBothOrientations)
{
    TfrPrinter prn;
    prn.SetPrinter(nullptr);
    ASSERT_EQ(prn.PaperCodes().size(), static_cast<std::size_t>(frPaperCount));
    ASSERT_EQ(prn.PaperNames().size(), static_cast<std::size_t>(frPaperCount));
    for (int i = 0; i < frPaperCount; ++i) {
        const TfrPaperInfo& p = frPaperInfo(i);
        EXPECT_EQ(p.Code, kCodes[i]) << "position " << i;
        EXPECT_EQ(prn.PaperCodes()[static_cast<std::size_t>(i)], kCodes[i]) << "position " << i;
        EXPECT_TRUE(prn.PaperNames()[static_cast<std::size_t>(i)].empty()) << "paper names are absent texts";
        if (p.Code == frPaperCustom)
            continue;
        for (int orientation : {0, 1}) {
            prn.SetPrinterInfo(p.Code, 0, 0, orientation);
            const std::int32_t w = orientation ? p.Height : p.Width;
            const std::int32_t h = orientation ? p.Width : p.Height;
            EXPECT_EQ(prn.PaperWidth(), w) << "code " << p.Code << " orientation " << orientation;
            EXPECT_EQ(prn.PaperHeight(), h) << "code " << p.Code << " orientation " << orientation;
            TfrPrnInfo info;
            prn.FillPrnInfo(info);
            const auto fw = static_cast<std::int32_t>(std::nearbyint(w * (93 / 1.022) / 254));
            const auto fh = static_cast<std::int32_t>(std::nearbyint(h * (93 / 1.015) / 254));
            EXPECT_EQ(info.FullWidth, fw) << "code " << p.Code << " orientation " << orientation;
            EXPECT_EQ(info.FullHeight, fh) << "code " << p.Code << " orientation " << orientation;
            EXPECT_EQ(info.PrintWidth, fw - 36) << "code " << p.Code;
            EXPECT_EQ(info.PrintHeight, fh - 36) << "code " << p.Code;
        }
    }
    EXPECT_EQ(frPaperInfo(8).Width, 2100);
    EXPECT_EQ(frPaperInfo(8).Height, 2970);
    EXPECT_EQ(frPaperInfo(47).Code, 50);
    EXPECT_EQ(frPaperInfo(47).Width, 2355);
    EXPECT_THROW(frPaperInfo(67), zalb::Failure);
}

TEST(Printer, CustomSizesAndEquality)
{
    TfrPrinter prn;
    prn.SetPrinter(nullptr);
    prn.SetPrinterInfo(256, 1000, 1500, 1);
    EXPECT_EQ(prn.PaperWidth(), 1000) << "custom sizes are kept, even in landscape";
    EXPECT_EQ(prn.PaperHeight(), 1500);
    EXPECT_TRUE(prn.IsEqual(256, 1000, 1500, 1));
    EXPECT_FALSE(prn.IsEqual(256, 1000, 1501, 1));
    prn.SetPrinterInfo(9, 0, 0, 0);
    EXPECT_TRUE(prn.IsEqual(9, 123, 456, 0)) << "sizes are compared for custom paper only";
    EXPECT_FALSE(prn.IsEqual(9, 0, 0, 1));
    EXPECT_EQ(prn.GetArrayPos(9), 8);
    EXPECT_EQ(prn.GetArrayPos(48), 66) << "an absent code gives the last position";
}

// A system printer of 600 x 300 dpi with an A4 sheet.
class FakePrinters : public IfrSystemPrinters {
public:
    std::vector<std::string> PrinterNames() const override { return {"Laser", "Inkjet"}; }
    int CurrentIndex() const override { return 1; }
    void Select(int index) override { selected = index; }
    TfrDeviceSettings Settings() const override
    {
        TfrDeviceSettings s;
        s.Device = "Inkjet";
        s.PaperSize = paper;
        s.PhysicalWidth = 4960;
        s.PhysicalHeight = 3508;
        s.OffsetX = 100;
        s.OffsetY = 50;
        s.PageWidth = 4760;
        s.PageHeight = 3408;
        s.PixelsPerInchX = 600;
        s.PixelsPerInchY = 300;
        return s;
    }
    std::vector<int> PaperCodes() const override { return {9, 1, 256}; }
    std::vector<std::string> PaperNames() const override { return {"A4", "Letter", "Custom"}; }
    void ApplyDeviceMode(const TfrDeviceModeRequest& r) override
    {
        if (r.PaperSize == 5)
            throw zalb::Failure("legal refused");
        last = r;
        paper = r.PaperSize;
    }
    int selected = -1;
    int paper = 9;
    TfrDeviceModeRequest last;
};

TEST(Printer, SystemPrinterMetrics)
{
    auto fake = std::make_shared<FakePrinters>();
    TfrPrinter prn;
    prn.SetPrinter(fake);
    EXPECT_EQ(prn.Printers(), (std::vector<std::string>{"Laser", "Inkjet", ""}));
    EXPECT_EQ(prn.VirtualPrinterIndex(), 2);
    EXPECT_EQ(prn.PrinterIndex(), 1);
    EXPECT_EQ(prn.PrinterName(), "Inkjet");
    EXPECT_EQ(prn.PaperWidth(), 2100);
    EXPECT_EQ(prn.PaperHeight(), 2970);
    EXPECT_EQ(prn.PaperNames().size(), 3u);

    TfrPrnInfo info;
    prn.FillPrnInfo(info);
    EXPECT_EQ(info.DevicePageWidth, 4960);
    EXPECT_EQ(info.FullWidth, 752);
    EXPECT_EQ(info.FullHeight, 1071);
    EXPECT_EQ(info.PrintOffsetX, 15);
    EXPECT_EQ(info.PrintOffsetY, 15);
    EXPECT_EQ(info.PrintWidth, 722);
    EXPECT_EQ(info.PrintHeight, 1041);

    prn.SetPrinterInfo(256, 1000, 2000, 1);
    EXPECT_EQ(fake->last.PaperSize, 256);
    EXPECT_EQ(fake->last.PaperWidth, 1000);
    EXPECT_EQ(fake->last.PaperLength, 2000);
    EXPECT_EQ(fake->last.Orientation, 1);
    EXPECT_EQ(fake->last.Copies, 1);

    prn.SetPrinterIndex(0);
    EXPECT_EQ(fake->selected, 0);
    prn.SetPrinterIndex(2);
    EXPECT_TRUE(prn.IsVirtual());
    EXPECT_EQ(prn.PaperCodes().size(), 67u);
    EXPECT_THROW(prn.SetPrinterIndex(3), zalb::Failure);
}

TEST(Printer, PageFallsBackToCustomPaperWhenRefused)
{
    frStartup();
    TfrStateScope scope(TfrStateScope::Start::Clean);
    TfrPrinter* prn = frEngine().Prn.get();
    auto fake = std::make_shared<FakePrinters>();
    prn->SetPrinter(fake);
    TfrPage page(5, 2159, 3556, 0);
    EXPECT_EQ(fake->last.PaperSize, 256);
    EXPECT_EQ(fake->last.PaperWidth, 2159);
    EXPECT_EQ(page.PaperSize, 256);

    // A report selects the printer its template names, unless told not to.
    TfrReport report;
    report.SetPrinterTo("Laser");
    EXPECT_EQ(prn->PrinterIndex(), 0);
    report.UseDefaultPrinter = 1;
    report.SetPrinterTo("Inkjet");
    EXPECT_EQ(prn->PrinterIndex(), 0);
    report.UseDefaultPrinter = 0;
    report.SetPrinterTo("Nobody");
    EXPECT_EQ(prn->PrinterIndex(), 0);
    prn->SetPrinter(nullptr);
}

} // namespace
