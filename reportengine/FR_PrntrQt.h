#pragma once
#include "reportengine/FR_Prntr.h"

#include <memory>

class QPrinter;

// The system printers through Qt PrintSupport (CUPS on Linux).
class TfrQtSystemPrinters : public IfrSystemPrinters {
public:
    TfrQtSystemPrinters();
    ~TfrQtSystemPrinters() override;

    std::vector<std::string> PrinterNames() const override;
    int CurrentIndex() const override;
    void Select(int index) override;
    TfrDeviceSettings Settings() const override;
    std::vector<int> PaperCodes() const override;
    std::vector<std::string> PaperNames() const override;
    void ApplyDeviceMode(const TfrDeviceModeRequest& request) override;

    QPrinter& Printer() { return *printer_; }

private:
    std::vector<std::string> names_;
    int current_ = 0;
    std::unique_ptr<QPrinter> printer_;
};

// Binds the engine's printer to the system printers; call after frStartup.
void frUseQtPrinters();
