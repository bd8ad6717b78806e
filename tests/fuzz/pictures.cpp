// A picture file: as a JPEG into the PDF writer, as the report reads a logo
// file (the kind found from its bytes), and in a report exported to PDF.
#include "pdf/PdfDoc.h"
#include "pdf/PdfJpegImage.h"
#include "report/fr_e_pdf_3.h"
#include "reportengine/FR_Class.h"
#include "reportengine/FR_State.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/reportengine/ReportBuilder.h"

#include <QImage>

#include <memory>

using namespace zalb::fuzz;

namespace {

void jpegIntoPdf(const std::string& bytes)
{
    TJPEGImage jpeg;
    if (!answers([&] { jpeg.LoadFromBytes(bytes); }))
        return;
    answers([&] { jpeg.CheckComplete(); });
    answers([&] { jpeg.ToImage(); });
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    answers([&] {
        doc.AddXObject("jpeg", CreatePdfImage(jpeg, "Pdf-Jpeg").release());
        doc.GetCanvas()->DrawXObject(50, 500, 200, 100, "jpeg");
    });
    TPdfByteStream out;
    answers([&] { doc.SaveToStream(out); });
}

void bitmapIntoPdf(const QImage& image)
{
    TPdfDoc doc;
    doc.NewDoc();
    doc.AddPage();
    answers([&] {
        doc.AddXObject("bitmap", CreatePdfImage(image, "Pdf-Bitmap").release());
        doc.GetCanvas()->DrawXObject(50, 500, 200, 100, "bitmap");
    });
    TPdfByteStream out;
    answers([&] { doc.SaveToStream(out); });
}

// The logo's road: a picture object of a prepared report, exported to PDF.
void reportWithPicture(const TfrPicture& picture, const fs::path& pdf)
{
    TfrStateScope scope{TfrStateScope::Start::Clean};
    frCur().DocMode = dmDesigning;
    TfrForm form{TfrFormKind::Form, "FuzzForm"};
    TfrReport report{&form, "Informe"};
    report.ShowProgress = false;
    TfrPage& page = fixture::addPage(report);
    fixture::addBand(page, btReportTitle, 20, 300);
    for (int flags : {0, 1, 1 | 4}) {
        auto view = std::make_unique<TfrPictureView>();
        view->SetBounds(20 + 200 * (flags & 1) + 100 * (flags >> 2), 20, 180, 90);
        view->Flags = static_cast<std::uint16_t>(flags);
        view->Picture = picture;
        page.Objects.push_back(std::move(view));
    }
    if (!answers([&] { fixture::build(report); }))
        return;
    answers([&] { report.ExportTo<TfrPDFExportFilter2>(pdf.string()); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUp();
    const std::string bytes(bytesOf(data, size));
    jpegIntoPdf(bytes);

    TfrPicture picture;
    if (!answers([&] { picture.LoadFromBytes(bytes); }))
        return 0;
    if (const auto image = picture.Image(); image && !image->isNull())
        bitmapIntoPdf(*image);
    Scratch folder("pdf");
    reportWithPicture(picture, folder / "logo.pdf");
    return 0;
}
