#pragma once
#include "reportengine/FR_Prntr.h"

#include <memory>

class QPainter;
class QPrinter;

// The system printers through Qt PrintSupport (CUPS on Linux).
class TfrQtSystemPrinters : public IfrSystemPrinters {
public:
    TfrQtSystemPrinters();
    // One printer that writes its jobs to a PDF file (the name it lists).
    explicit TfrQtSystemPrinters(const std::string& pdfFileName);
    ~TfrQtSystemPrinters() override;

    std::vector<std::string> PrinterNames() const override;
    int CurrentIndex() const override;
    void Select(int index) override;
    TfrDeviceSettings Settings() const override;
    std::vector<int> PaperCodes() const override;
    std::vector<std::string> PaperNames() const override;
    void ApplyDeviceMode(const TfrDeviceModeRequest& request) override;

    void BeginDoc(const std::string& title) override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    QPaintDevice* PaintDevice() override;
    QPainter* Painter() override;

    QPrinter& Printer() { return *printer_; }

private:
    std::vector<std::string> names_;
    int current_ = 0;
    bool toPdf_ = false;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
};

// Binds the engine's printer to the system printers; call after frStartup.
void frUseQtPrinters();
