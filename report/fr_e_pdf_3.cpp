#include "report/fr_e_pdf_3.h"

#include "pdf/PdfDoc.h"
#include "pdf/PdfImages.h"
#include "pdf/PdfJpegImage.h"
#include "pdf/PdfWorkers.h"
#include "pdf/Rtf2pdf.h"
#include "platform/Pictures.h"
#include "platform/RichText.h"
#include "report/frepCustomGraphicView.h"
#include "reportengine/FR_Canvas.h"
#include "reportengine/FR_Rich.h"
#include "reportengine/FR_Shape.h"
#include "reportengine/FR_State.h"

#include <QFont>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <ostream>

namespace zalb::report {

QImage exactIndexed(const QImage& source)
{
    const QImage rgb = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width(), height = rgb.height();
    QImage indexed(width, height, QImage::Format_Indexed8);
    QList<QRgb> palette;
    // Charts are long runs of one colour: look a colour up once per run, in a
    // small direct-mapped cache before the palette itself.
    struct Slot {
        QRgb colour = 0;
        int index = -1;
    };
    std::array<Slot, 1024> cache{};
    const auto lookup = [&](QRgb colour) -> int {
        Slot& slot = cache[(colour * 2654435761u) >> 22];
        if (slot.index >= 0 && slot.colour == colour)
            return slot.index;
        int found = static_cast<int>(palette.indexOf(colour));
        if (found < 0) {
            if (palette.size() == 256)
                return -1;
            found = static_cast<int>(palette.size());
            palette.append(colour);
        }
        slot = {colour, found};
        return found;
    };
    for (int y = 0; y < height; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        // A row like the one above (plain areas, bars) takes its indexes.
        if (y > 0 && std::memcmp(in, rgb.constScanLine(y - 1), static_cast<std::size_t>(width) * 4) == 0) {
            std::memcpy(out, indexed.constScanLine(y - 1), static_cast<std::size_t>(width));
            continue;
        }
        int x = 0;
        while (x < width) {
            const QRgb colour = in[x];
            const int index = lookup(colour | 0xFF000000u);
            if (index < 0)
                return rgb; // more colours than a palette holds: never quantised
            int end = x + 1;
            while (end < width && in[end] == colour)
                ++end;
            std::memset(out + x, index, static_cast<std::size_t>(end - x));
            x = end;
        }
    }
    indexed.setColorTable(palette);
    return indexed;
}

namespace {

// 300 dots per inch: an object of 100 x 36 units gives 328 x 118 pixels.
QSize chartPixels(const TfrView& view)
{
    const double perUnit = 300 / 25.4 * (1 / 3.6);
    return {static_cast<int>(std::trunc(perUnit * view.Width)), static_cast<int>(std::trunc(perUnit * view.Height))};
}

} // namespace

std::unique_ptr<TPdfImage> chartImage(TfrCustomGraphicView& view)
{
    const QSize size = chartPixels(view);
    const int width = size.width(), height = size.height();
    if (width <= 0 || height <= 0 || !zalb::picturePixelsFit(width, height))
        return nullptr;
    QImage bitmap(width, height, QImage::Format_RGB32);
    bitmap.setDotsPerMeterX(11811); // 300 dots per inch
    bitmap.setDotsPerMeterY(11811);
    view.DrawToBitmap(bitmap);
    return CreatePdfImage(exactIndexed(bitmap), "Pdf-Bitmap");
}

void registerPdfExportFilter()
{
    const char* description = "Adobe PDF (*.pdf)";
    const auto& filters = frEngine().frFilters;
    if (std::any_of(filters.begin(), filters.end(),
                    [&](const TfrExportFilterInfo& info) { return info.Description == description; }))
        return;
    frRegisterExportFilter([](std::ostream& stream) { return std::make_unique<TfrPDFExportFilter2>(stream); },
                           description, "*.pdf");
}

} // namespace zalb::report

// ---------------------------------------------------------------- the filter

// A chart object's copy and its picture, drawn on a worker.
struct TfrPDFExportFilter2::ChartJob {
    ChartJob(std::string name, std::unique_ptr<TfrView> view, TPdfWorkers& workers)
        : Name(std::move(name)), View(std::move(view)), Group(&workers)
    {
    }
    std::string Name;
    std::unique_ptr<TfrView> View;
    std::unique_ptr<TPdfImage> Image;
    TPdfWorkers::TGroup Group; // last: waits before the rest goes
};

namespace {

// A report colour (system colours from the engine's table) as 0x00BBGGRR.
TPdfColor pdfColor(std::int32_t color)
{
    const auto value = static_cast<std::uint32_t>(color);
    if (!(value & 0x80000000u))
        return static_cast<TPdfColor>(value & 0xFFFFFFu);
    const std::uint32_t rgb = frSystemColor(value & 0xFFu); // 0x00RRGGBB
    return static_cast<TPdfColor>(((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16));
}

// Dash arrays by frame style, in points (not scaled).
std::vector<std::uint8_t> dashOf(std::uint16_t style)
{
    switch (style) {
    case 1: return {16, 8};
    case 2: return {3};
    case 3: return {8, 7, 2, 7};
    case 4: return {8, 4, 2, 4, 2, 4};
    default: return {0};
    }
}

} // namespace

TfrPDFExportFilter2::TfrPDFExportFilter2(std::ostream& stream)
    : TfrExportFilter(stream), FPdfDoc(std::make_unique<TPdfDoc>())
{
    FPdfDoc->NewDoc();
    FPdfDoc->CompressionMethod = cmFlateDecode;
    FPdfDoc->GetInfo()->SetAuthor("");
    FPdfDoc->GetInfo()->SetCreator("ReportEngine to PDF export filter");
    takeReport();
}

TfrPDFExportFilter2::~TfrPDFExportFilter2()
{
    // An export that stopped early: what is still queued is not drawn.
    FStopping = true;
}

void TfrPDFExportFilter2::takeReport()
{
    // The export makes the filter before it names the report as current:
    // the title is taken again at the first page.
    TfrReport* report = frCur().CurReport;
    if (!report || report == report_)
        return;
    report_ = report;
    FPdfDoc->GetInfo()->SetTitle(report->Title);
}

void TfrPDFExportFilter2::warmUpChartText()
{
    // The font libraries make their shared tables at the first text they lay
    // out; that happens here, before the workers lay out chart text side by
    // side.
    QImage scratch(64, 32, QImage::Format_RGB32);
    QFont font(QStringLiteral("Arial"));
    font.setStyleStrategy(QFont::NoAntialias);
    font.setPixelSize(33); // 8 points at 300 dots per inch
    QPainter painter(&scratch);
    painter.setFont(font);
    painter.drawText(QPoint(0, 30), QStringLiteral("000.0"));
    painter.setFont(QFont(font.family(), -1, QFont::Bold));
    painter.drawText(QPoint(0, 30), QStringLiteral("0"));
}

void TfrPDFExportFilter2::finishCharts()
{
    for (std::unique_ptr<ChartJob>& job : FCharts) {
        job->Group.Wait();
        FPdfDoc->ReplaceXObject(job->Name, std::move(job->Image));
        job.reset();
    }
    FCharts.clear();
}

void TfrPDFExportFilter2::OnBeginPage()
{
    takeReport();
    FPdfDoc->AddPage();
    TPdfCanvas& canvas = *FPdfDoc->GetCanvas();
    if (report_ && static_cast<std::size_t>(FPageIndex) < report_->EMFPages.Count()) {
        const TfrPageInfo& info = report_->EMFPages.Pages(static_cast<std::size_t>(FPageIndex));
        // Tenths of a millimetre to points, truncated (an A4 page is 595 x 841).
        const long double perTenth = 0.1L * 2.8346456692913385826L;
        canvas.SetPageWidth(static_cast<int>(std::trunc(info.PaperWidth * perTenth)));
        canvas.SetPageHeight(static_cast<int>(std::trunc(info.PaperHeight * perTenth)));
    }
    FPageHeight = canvas.GetPageHeight();
    ++FPageIndex;
}

void TfrPDFExportFilter2::OnData(std::int32_t x, std::int32_t y, TfrView* view)
{
    if (!view)
        return;
    TPdfCanvas& canvas = *FPdfDoc->GetCanvas();
    const double X = toPoints(x), Y = FPageHeight - toPoints(y);
    const double W = toPoints(view->Width), H = toPoints(view->Height);
    if (view->FillColor != clNone) {
        canvas.SetRGBFillColor(pdfColor(view->FillColor));
        canvas.Rectangle(static_cast<float>(X), static_cast<float>(Y - H), static_cast<float>(W), static_cast<float>(H));
        canvas.Fill();
    }
    switch (FKinds.Of(*view)) {
    case 0: DrawView(X, Y, W, H, TKinds::As<0>(*view)); break;
    case 1: DrawView(X, Y, W, H, TKinds::As<1>(*view)); break;
    case 2: DrawView(X, Y, W, H, TKinds::As<2>(*view)); break;
    case 3: DrawView(X, Y, W, H, TKinds::As<3>(*view)); break;
    default: break;
    }
    if (view->FrameTyp == 0)
        return;
    canvas.SetLineWidth(static_cast<float>(toPoints(std::trunc(view->FrameWidth))));
    canvas.SetRGBStrokeColor(pdfColor(view->FrameColor));
    canvas.SetDash(dashOf(view->FrameStyle), 0);
    const auto side = [&](double x1, double y1, double x2, double y2) {
        canvas.MoveTo(static_cast<float>(x1), static_cast<float>(y1));
        canvas.LineTo(static_cast<float>(x2), static_cast<float>(y2));
        canvas.Stroke();
    };
    if (view->FrameTyp & frbRight)
        side(X + W, Y, X + W, Y - H);
    if (view->FrameTyp & frbLeft)
        side(X, Y, X, Y - H);
    if (view->FrameTyp & frbTop)
        side(X, Y, X + W, Y);
    if (view->FrameTyp & frbBottom)
        side(X, Y - H, X + W, Y - H);
}

void TfrPDFExportFilter2::OnText(std::int32_t x, std::int32_t y, const std::string& text, TfrView* view)
{
    const auto* memo = dynamic_cast<const TfrMemoView*>(view);
    if (!memo)
        return;
    TPdfCanvas& canvas = *FPdfDoc->GetCanvas();
    const double X = toPoints(x), Y = FPageHeight - toPoints(y);
    // The style alone picks the face; the name plays no part.
    const TfrFontStyles& style = memo->Font.Style;
    const char* face = style.Bold && style.Italic ? "Arial-BoldItalic"
                       : style.Bold              ? "Arial-Bold"
                       : style.Italic            ? "Arial-Italic"
                                                 : "Arial";
    const float size = static_cast<float>(memo->Font.Size);
    canvas.SetFont(face, size);
    canvas.SetRGBFillColor(pdfColor(memo->Font.Color));
    if (!(memo->Adjust & 4)) {
        canvas.TextOut(static_cast<float>(X), static_cast<float>(Y - size), text);
        return;
    }
    // A quarter turn counter-clockwise about (X + size, Y). The matrix goes
    // before the text object: PDF allows no "cm" inside one.
    canvas.GSave();
    canvas.Concat(0, 1, -1, 0, static_cast<float>(X + size), static_cast<float>(Y));
    canvas.BeginText();
    canvas.ShowText(text);
    canvas.EndText();
    canvas.GRestore();
}

std::string TfrPDFExportFilter2::placeImage(std::unique_ptr<TPdfImage> image, double x, double y, double w, double h)
{
    if (!image)
        return {};
    ++FImageCount;
    const std::string name = "imageXObject" + std::to_string(FImageCount);
    FPdfDoc->AddXObject(name, image.release());
    FPdfDoc->GetCanvas()->DrawXObject(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                      static_cast<float>(h), name);
    return name;
}

void TfrPDFExportFilter2::DrawView(double X, double Y, double W, double H, TfrPictureView& view)
{
    const TfrPicture& picture = view.Picture;
    std::unique_ptr<TPdfImage> image;
    int width = 0, height = 0;
    if (picture.Kind() == TfrPictureKind::Bitmap && picture.Image() && !picture.Image()->isNull()) {
        image = CreatePdfImage(*picture.Image(), "Pdf-Bitmap");
        width = picture.Image()->width();
        height = picture.Image()->height();
    } else if (picture.Kind() == TfrPictureKind::Jpeg) {
        TJPEGImage jpeg;
        jpeg.LoadFromBytes(picture.Data());
        image = CreatePdfImage(jpeg, "Pdf-Jpeg");
        width = jpeg.Width();
        height = jpeg.Height();
    }
    if (!image)
        return; // metafiles, icons and empty pictures: background and frame only
    const double pw = toPoints(width), ph = toPoints(height);
    if (!(view.Flags & 1)) {
        placeImage(std::move(image), X, Y - ph, pw, ph);
        return;
    }
    if (!(view.Flags & 4)) {
        placeImage(std::move(image), X, Y - H, W, H);
        return;
    }
    const double k = std::min(W / pw, H / ph);
    const double pw2 = std::trunc(pw * k), ph2 = std::trunc(ph * k);
    placeImage(std::move(image), X, Y - ph2, pw2, ph2);
}

void TfrPDFExportFilter2::DrawView(double X, double Y, double W, double H, TfrRichView& view)
{
    if (!view.RichEdit)
        return;
    TRTF2PDF writer(zalb::richtext::saveRtf(*view.RichEdit), FPdfDoc.get(), X, Y, W, H);
    writer.Execute();
}

void TfrPDFExportFilter2::DrawView(double, double, double, double, TfrShapeView&)
{
    // A shape's figure is not exported; its background and frame are.
}

void TfrPDFExportFilter2::DrawView(double X, double Y, double W, double H, TfrCustomGraphicView& view)
{
    const QSize pixels = zalb::report::chartPixels(view);
    if (pixels.isEmpty() || !zalb::picturePixelsFit(pixels.width(), pixels.height()))
        return; // no area, or far larger than a page: no picture, as chartImage makes none
    // The engine frees its object after this call: the worker draws a copy.
    std::unique_ptr<TfrView> copy = frCreateObject(view.ObjectType, view.ClassName());
    copy->Assign(view);
    copy->IsPrinting = view.IsPrinting;
    // Stands for the picture until the export ends: the name and the page's
    // drawing of it are fixed now.
    auto placeholder = std::make_unique<TPdfImage>();
    placeholder->Attributes().AddNameItem("Type", "XObject");
    placeholder->Attributes().AddNameItem("Subtype", "Image");
    std::string name = placeImage(std::move(placeholder), X, Y - H, W, H);
    if (FCharts.empty())
        warmUpChartText();
    TPdfWorkers& workers = FPdfDoc->Workers();
    auto job = std::make_unique<ChartJob>(std::move(name), std::move(copy), workers);
    ChartJob* const own = job.get();
    own->Group.Run([this, own, &workers] {
        if (FStopping)
            return;
        own->Image = zalb::report::chartImage(static_cast<TfrCustomGraphicView&>(*own->View));
        own->View.reset();
        if (own->Image)
            own->Image->Encode(&workers);
    });
    FCharts.push_back(std::move(job));
}

void TfrPDFExportFilter2::Finish()
{
    finishCharts();
    TPdfByteStream bytes;
    FPdfDoc->SaveToStream(bytes);
    if (!OutputStream)
        throw zalb::Failure("PDF export --no output stream");
    OutputStream->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    OutputStream->flush();
    if (!*OutputStream)
        throw zalb::Failure("PDF export --the file could not be written");
}
