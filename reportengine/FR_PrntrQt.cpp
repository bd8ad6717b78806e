#include "reportengine/FR_PrntrQt.h"

#include "platform/Errors.h"
#include "reportengine/FR_State.h"

#include <QPageLayout>
#include <QPainter>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

std::int32_t toInt(double v)
{
    return static_cast<std::int32_t>(std::nearbyint(v)); // ties to even
}

} // namespace

TfrQtSystemPrinters::TfrQtSystemPrinters() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    const QList<QPrinterInfo> list = QPrinterInfo::availablePrinters();
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (qsizetype i = 0; i < list.size(); ++i) {
        names_.push_back(list[i].printerName().toStdString());
        if (list[i].printerName() == defaultName)
            current_ = static_cast<int>(i);
    }
    if (!names_.empty())
        printer_->setPrinterName(QString::fromStdString(names_[static_cast<std::size_t>(current_)]));
}

TfrQtSystemPrinters::TfrQtSystemPrinters(const std::string& pdfFileName)
    : toPdf_(true), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(QString::fromStdString(pdfFileName));
    names_.push_back(pdfFileName);
}

TfrQtSystemPrinters::~TfrQtSystemPrinters()
{
    if (painter_)
        Abort();
}

std::vector<std::string> TfrQtSystemPrinters::PrinterNames() const
{
    return names_;
}

int TfrQtSystemPrinters::CurrentIndex() const
{
    return current_;
}

void TfrQtSystemPrinters::Select(int index)
{
    if (index < 0 || index >= static_cast<int>(names_.size()))
        throw zalb::Failure("printer index " + std::to_string(index) + " out of range");
    current_ = index;
    if (toPdf_)
        return;
    printer_->setPrinterName(QString::fromStdString(names_[static_cast<std::size_t>(index)]));
    if (!printer_->isValid())
        throw zalb::Failure("printer \"" + names_[static_cast<std::size_t>(index)] + "\" cannot be selected");
}

TfrDeviceSettings TfrQtSystemPrinters::Settings() const
{
    TfrDeviceSettings s;
    s.Device = printer_->printerName().toStdString();
    s.Driver = "CUPS";
    s.Port = s.Device;
    s.PaperSize = printer_->pageLayout().pageSize().windowsId();
    if (s.PaperSize == 0)
        s.PaperSize = 256;
    const int dpi = printer_->resolution();
    s.PixelsPerInchX = dpi;
    s.PixelsPerInchY = dpi;
    const QRectF paper = printer_->paperRect(QPrinter::DevicePixel);
    const QRectF page = printer_->pageRect(QPrinter::DevicePixel);
    s.PhysicalWidth = toInt(paper.width());
    s.PhysicalHeight = toInt(paper.height());
    s.OffsetX = toInt(page.left() - paper.left());
    s.OffsetY = toInt(page.top() - paper.top());
    s.PageWidth = toInt(page.width());
    s.PageHeight = toInt(page.height());
    return s;
}

std::vector<int> TfrQtSystemPrinters::PaperCodes() const
{
    std::vector<int> codes;
    const QPrinterInfo info(*printer_);
    for (const QPageSize& size : info.supportedPageSizes())
        if (size.windowsId() != 0)
            codes.push_back(size.windowsId());
    return codes;
}

std::vector<std::string> TfrQtSystemPrinters::PaperNames() const
{
    std::vector<std::string> names;
    const QPrinterInfo info(*printer_);
    for (const QPageSize& size : info.supportedPageSizes())
        if (size.windowsId() != 0)
            names.push_back(size.name().left(64).toStdString());
    return names;
}

void TfrQtSystemPrinters::ApplyDeviceMode(const TfrDeviceModeRequest& r)
{
    QPageSize size;
    if (r.PaperSize == 256)
        size = QPageSize(QSizeF(r.PaperWidth / 10.0, r.PaperLength / 10.0), QPageSize::Millimeter);
    else
        size = QPageSize(QPageSize::id(r.PaperSize));
    if (!size.isValid() || !printer_->setPageSize(size))
        throw zalb::Failure("the printer cannot take paper " + std::to_string(r.PaperSize));
    printer_->setPageOrientation(r.Orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer_->setCopyCount(r.Copies);
}

void TfrQtSystemPrinters::BeginDoc(const std::string& title)
{
    if (painter_)
        throw zalb::Failure("a print job is already running on \"" + printer_->printerName().toStdString() + "\"");
    printer_->setDocName(QString::fromStdString(title));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        throw zalb::Failure("the printer \"" + names_[static_cast<std::size_t>(current_)] +
                            "\" cannot start the job \"" + title + "\"");
    }
}

void TfrQtSystemPrinters::NewPage()
{
    if (!painter_ || !printer_->newPage())
        throw zalb::Failure("the printer \"" + names_[static_cast<std::size_t>(current_)] +
                            "\" cannot start a new page");
}

void TfrQtSystemPrinters::EndDoc()
{
    if (!painter_)
        return;
    const bool ended = painter_->end();
    painter_.reset();
    if (!ended)
        throw zalb::Failure("the printer \"" + names_[static_cast<std::size_t>(current_)] +
                            "\" did not finish the job");
}

void TfrQtSystemPrinters::Abort()
{
    if (!painter_)
        return;
    printer_->abort();
    painter_->end();
    painter_.reset();
}

QPaintDevice* TfrQtSystemPrinters::PaintDevice()
{
    return printer_.get();
}

QPainter* TfrQtSystemPrinters::Painter()
{
    return painter_.get();
}

void frUseQtPrinters()
{
    if (TfrPrinter* prn = frEngine().Prn.get())
        prn->SetPrinter(std::make_shared<TfrQtSystemPrinters>());
}
