#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPaintDevice;

// Page units: 93/1.022 per inch horizontally, 93/1.015 vertically (not square).
// Paper sizes are in tenths of a millimetre.
constexpr double frUnitsPerInchX = 93.0 / 1.022;
constexpr double frUnitsPerInchY = 93.0 / 1.015;

// Paper width or height in tenths of a millimetre to page units, to the
// nearest integer (ties to even).
std::int32_t frPaperToUnitsX(std::int32_t tenthsMm);
std::int32_t frPaperToUnitsY(std::int32_t tenthsMm);

constexpr int frPaperCustom = 256;
constexpr int frPaperA4 = 9;

struct TfrPrnInfo {
    std::int32_t DevicePageWidth = 0, DevicePageHeight = 0;
    std::int32_t FullWidth = 0, FullHeight = 0;
    std::int32_t DeviceOffsetX = 0, DeviceOffsetY = 0;
    std::int32_t PrintOffsetX = 0, PrintOffsetY = 0;
    std::int32_t DevicePrintWidth = 0, DevicePrintHeight = 0;
    std::int32_t PrintWidth = 0, PrintHeight = 0;
    bool operator==(const TfrPrnInfo&) const = default;
};

// The 67 papers of the virtual printer: Windows paper codes 1..47, 50..68 and
// 256 (custom), with their sizes in tenths of a millimetre (portrait).
struct TfrPaperInfo {
    int Code;
    std::int32_t Width;
    std::int32_t Height;
};
constexpr int frPaperCount = 67;
const TfrPaperInfo& frPaperInfo(int position); // 0 .. frPaperCount - 1

// What the engine needs of the platform's printers. Indexes are positions in
// PrinterNames(). Implementations raise zalb::Failure when a setting cannot be
// applied.
struct TfrDeviceSettings {
    std::string Device, Driver, Port;
    int PaperSize = 0;                        // the device mode's paper code
    std::int32_t PhysicalWidth = 0;           // printer pixels
    std::int32_t PhysicalHeight = 0;
    std::int32_t OffsetX = 0, OffsetY = 0;    // printable-area offset, pixels
    std::int32_t PageWidth = 0, PageHeight = 0; // printable-area size, pixels
    int PixelsPerInchX = 0, PixelsPerInchY = 0;
};

struct TfrDeviceModeRequest {
    int PaperSize = frPaperA4;       // paper code; 256: use PaperWidth and PaperLength
    std::int32_t PaperWidth = 0;     // tenths of mm
    std::int32_t PaperLength = 0;
    int Orientation = 0;             // 0 portrait, 1 landscape
    int Copies = 1;
};

class IfrSystemPrinters {
public:
    virtual ~IfrSystemPrinters() = default;
    virtual std::vector<std::string> PrinterNames() const = 0;
    virtual int CurrentIndex() const = 0;
    virtual void Select(int index) = 0;
    virtual TfrDeviceSettings Settings() const = 0;
    virtual std::vector<int> PaperCodes() const = 0;
    virtual std::vector<std::string> PaperNames() const = 0;
    virtual void ApplyDeviceMode(const TfrDeviceModeRequest& request) = 0;

    // The print job on the selected printer, with its paper: pages are drawn
    // through Painter() (active from BeginDoc to EndDoc or Abort) on
    // PaintDevice(). A job that cannot start or go on raises zalb::Failure.
    virtual void BeginDoc(const std::string& title);
    virtual void NewPage();
    virtual void EndDoc();
    virtual void Abort();
    virtual QPaintDevice* PaintDevice();
    virtual QPainter* Painter();
};

// The engine's printer: the system printers plus one virtual printer, the
// selected paper and the page metrics it gives.
class TfrPrinter {
public:
    TfrPrinter();
    ~TfrPrinter();

    // Binds the system printers (none: only the virtual printer exists).
    void SetPrinter(std::shared_ptr<IfrSystemPrinters> printers);
    void SetPrinterIndex(int index);
    void SetPrinterInfo(int paperSize, std::int32_t width, std::int32_t height, int orientation);
    bool IsEqual(int paperSize, std::int32_t width, std::int32_t height, int orientation) const;
    int GetArrayPos(int paperCode) const;
    void FillPrnInfo(TfrPrnInfo& info) const;
    void GetSettings();
    void SetSettings();
    // No paper in force: the next SetPrinterInfo applies its paper in full.
    void ForgetPaper() { paperSize_ = -1; }

    const std::vector<std::string>& Printers() const { return printers_; }
    int PrinterIndex() const { return printerIndex_; }
    int VirtualPrinterIndex() const { return virtualIndex_; }
    bool IsVirtual() const { return printerIndex_ == virtualIndex_; }
    // The name of the selected printer, as written into streams.
    std::string PrinterName() const;

    const std::vector<std::string>& PaperNames() const { return paperNames_; }
    const std::vector<int>& PaperCodes() const { return paperCodes_; }
    int PaperSize() const { return paperSize_; }
    std::int32_t PaperWidth() const { return paperWidth_; }
    std::int32_t PaperHeight() const { return paperHeight_; }
    int Orientation() const { return orientation_; }
    const TfrDeviceSettings& Device() const { return device_; }
    // The system printers bound (none: only the virtual printer exists).
    IfrSystemPrinters* System() const { return system_.get(); }

private:
    std::shared_ptr<IfrSystemPrinters> system_;
    std::vector<std::string> printers_;
    int printerIndex_ = 0;
    int virtualIndex_ = 0;
    std::vector<std::string> paperNames_;
    std::vector<int> paperCodes_;
    std::vector<std::string> tableNames_;
    int paperSize_ = frPaperA4;
    std::int32_t paperWidth_ = 2100;
    std::int32_t paperHeight_ = 2970;
    int orientation_ = 0;
    TfrDeviceSettings device_;
};
