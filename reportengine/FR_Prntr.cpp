#include "reportengine/FR_Prntr.h"

#include "platform/Errors.h"
#include "reportengine/Fr_const.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr TfrPaperInfo kPapers[frPaperCount] = {
    {1, 2159, 2794},
    {2, 2159, 2794},
    {3, 2794, 4318},
    {4, 4318, 2794},
    {5, 2159, 3556},
    {6, 1397, 2159},
    {7, 1842, 2667},
    {8, 2970, 4200},
    {9, 2100, 2970},
    {10, 2100, 2970},
    {11, 1480, 2100},
    {12, 2500, 3540},
    {13, 1820, 2570},
    {14, 2159, 3302},
    {15, 2150, 2750},
    {16, 2540, 3556},
    {17, 2794, 4318},
    {18, 2159, 2794},
    {19, 984, 2254},
    {20, 1048, 2413},
    {21, 1143, 2635},
    {22, 1207, 2794},
    {23, 1270, 2921},
    {24, 4318, 5588},
    {25, 5588, 8636},
    {26, 8636, 11176},
    {27, 1100, 2200},
    {28, 1620, 2290},
    {29, 3240, 4580},
    {30, 2290, 3240},
    {31, 1140, 1620},
    {32, 1140, 2290},
    {33, 2500, 3530},
    {34, 1760, 2500},
    {35, 1760, 1250},
    {36, 1100, 2300},
    {37, 984, 1905},
    {38, 920, 1651},
    {39, 3778, 2794},
    {40, 2159, 3048},
    {41, 2159, 3302},
    {42, 2500, 3530},
    {43, 1000, 1480},
    {44, 2286, 2794},
    {45, 2540, 2794},
    {46, 3810, 2794},
    {47, 2200, 2200},
    {50, 2355, 3048},
    {51, 2355, 3810},
    {52, 2969, 4572},
    {53, 2354, 3223},
    {54, 2101, 2794},
    {55, 2100, 2970},
    {56, 2355, 3048},
    {57, 2270, 3560},
    {58, 3050, 4870},
    {59, 2159, 3223},
    {60, 2100, 3300},
    {61, 1480, 2100},
    {62, 1820, 2570},
    {63, 3220, 4450},
    {64, 1740, 2350},
    {65, 2010, 2760},
    {66, 4200, 5940},
    {67, 2970, 4200},
    {68, 3220, 4450},
    {256, 0, 0},
};

constexpr int kFirstPaperName = 55008;
constexpr int kVirtualPrinterName = 55007;
constexpr std::size_t kMaxPapers = 256;

std::int32_t roundToInt(double v)
{
    return static_cast<std::int32_t>(std::nearbyint(v)); // ties to even
}

} // namespace

std::int32_t frPaperToUnitsX(std::int32_t tenthsMm)
{
    return roundToInt(tenthsMm * frUnitsPerInchX / 254.0);
}

std::int32_t frPaperToUnitsY(std::int32_t tenthsMm)
{
    return roundToInt(tenthsMm * frUnitsPerInchY / 254.0);
}

const TfrPaperInfo& frPaperInfo(int position)
{
    if (position < 0 || position >= frPaperCount)
        throw zalb::Failure("paper table position " + std::to_string(position) + " out of range");
    return kPapers[position];
}

TfrPrinter::TfrPrinter()
{
    tableNames_.reserve(frPaperCount);
    for (int i = 0; i < frPaperCount; ++i)
        tableNames_.push_back(frLoadStr(kFirstPaperName + i));
}

TfrPrinter::~TfrPrinter() = default;

void TfrPrinter::SetPrinter(std::shared_ptr<IfrSystemPrinters> printers)
{
    system_ = std::move(printers);
    printers_.clear();
    printerIndex_ = 0;
    if (system_) {
        printers_ = system_->PrinterNames();
        // The virtual printer's entry follows the system printers.
        virtualIndex_ = static_cast<int>(printers_.size());
        if (!printers_.empty()) {
            printerIndex_ = std::clamp(system_->CurrentIndex(), 0, static_cast<int>(printers_.size()) - 1);
            GetSettings();
        }
    }
    printers_.push_back(frLoadStr(kVirtualPrinterName));
    virtualIndex_ = static_cast<int>(printers_.size()) - 1;
    // Without a system printer the virtual one is selected; give it its papers.
    if (IsVirtual())
        SetSettings();
}

void TfrPrinter::SetPrinterIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(printers_.size()))
        throw zalb::Failure("printer index " + std::to_string(index) + " out of range");
    printerIndex_ = index;
    if (IsVirtual()) {
        SetSettings();
    } else if (system_) {
        system_->Select(index);
        GetSettings();
    }
}

std::string TfrPrinter::PrinterName() const
{
    if (printerIndex_ < 0 || printerIndex_ >= static_cast<int>(printers_.size()))
        return {};
    return printers_[static_cast<std::size_t>(printerIndex_)];
}

bool TfrPrinter::IsEqual(int paperSize, std::int32_t width, std::int32_t height, int orientation) const
{
    if (paperSize != paperSize_)
        return false;
    if (paperSize == frPaperCustom && (width != paperWidth_ || height != paperHeight_))
        return false;
    return orientation == orientation_;
}

void TfrPrinter::SetPrinterInfo(int paperSize, std::int32_t width, std::int32_t height, int orientation)
{
    if (IsEqual(paperSize, width, height, orientation))
        return;
    paperSize_ = paperSize;
    paperWidth_ = width;
    paperHeight_ = height;
    orientation_ = orientation;
    SetSettings();
}

int TfrPrinter::GetArrayPos(int paperCode) const
{
    const auto it = std::find(paperCodes_.begin(), paperCodes_.end(), paperCode);
    if (it != paperCodes_.end())
        return static_cast<int>(it - paperCodes_.begin());
    return static_cast<int>(paperCodes_.size()) - 1;
}

void TfrPrinter::GetSettings()
{
    if (!system_ || IsVirtual())
        return;
    device_ = system_->Settings();
    if (device_.PixelsPerInchX <= 0 || device_.PixelsPerInchY <= 0)
        throw zalb::Failure("printer \"" + PrinterName() + "\" reports no resolution");
    paperSize_ = device_.PaperSize;
    paperWidth_ = roundToInt(static_cast<double>(device_.PhysicalWidth) / device_.PixelsPerInchX * 254.0);
    paperHeight_ = roundToInt(static_cast<double>(device_.PhysicalHeight) / device_.PixelsPerInchY * 254.0);
    paperCodes_ = system_->PaperCodes();
    paperNames_ = system_->PaperNames();
    if (paperCodes_.size() > kMaxPapers)
        paperCodes_.resize(kMaxPapers);
    paperNames_.resize(paperCodes_.size());
}

void TfrPrinter::SetSettings()
{
    if (IsVirtual() || !system_) {
        paperNames_ = tableNames_;
        paperCodes_.clear();
        for (const auto& p : kPapers)
            paperCodes_.push_back(p.Code);
        if (paperSize_ != frPaperCustom) {
            for (const auto& p : kPapers) {
                if (p.Code != paperSize_)
                    continue;
                paperWidth_ = orientation_ == 1 ? p.Height : p.Width;
                paperHeight_ = orientation_ == 1 ? p.Width : p.Height;
                break;
            }
        }
        return;
    }
    TfrDeviceModeRequest request;
    request.PaperSize = paperSize_;
    request.PaperWidth = paperWidth_;
    request.PaperLength = paperHeight_;
    request.Orientation = orientation_;
    request.Copies = 1;
    system_->ApplyDeviceMode(request);
    GetSettings();
}

void TfrPrinter::FillPrnInfo(TfrPrnInfo& info) const
{
    if (IsVirtual() || !system_) {
        info.FullWidth = frPaperToUnitsX(paperWidth_);
        info.FullHeight = frPaperToUnitsY(paperHeight_);
        info.PrintOffsetX = 18;
        info.PrintOffsetY = 18;
        info.PrintWidth = info.FullWidth - 36;
        info.PrintHeight = info.FullHeight - 36;
        return;
    }
    const double kx = frUnitsPerInchX / device_.PixelsPerInchX;
    const double ky = frUnitsPerInchY / device_.PixelsPerInchY;
    info.DevicePageWidth = device_.PhysicalWidth;
    info.DevicePageHeight = device_.PhysicalHeight;
    info.DeviceOffsetX = device_.OffsetX;
    info.DeviceOffsetY = device_.OffsetY;
    info.DevicePrintWidth = device_.PageWidth;
    info.DevicePrintHeight = device_.PageHeight;
    info.FullWidth = roundToInt(info.DevicePageWidth * kx);
    info.FullHeight = roundToInt(info.DevicePageHeight * ky);
    info.PrintOffsetX = roundToInt(info.DeviceOffsetX * kx);
    info.PrintOffsetY = roundToInt(info.DeviceOffsetY * ky);
    info.PrintWidth = roundToInt(info.DevicePrintWidth * kx);
    info.PrintHeight = roundToInt(info.DevicePrintHeight * ky);
}

// ---- print jobs ----------------------------------------------------------------

namespace {

[[noreturn]] void cannotPrint()
{
    throw zalb::Failure("this printer cannot print");
}

} // namespace

void IfrSystemPrinters::BeginDoc(const std::string& /*title*/)
{
    cannotPrint();
}

void IfrSystemPrinters::NewPage()
{
    cannotPrint();
}

void IfrSystemPrinters::EndDoc() {}
void IfrSystemPrinters::Abort() {}

QPaintDevice* IfrSystemPrinters::PaintDevice()
{
    return nullptr;
}

QPainter* IfrSystemPrinters::Painter()
{
    return nullptr;
}
