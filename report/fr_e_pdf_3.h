#pragma once
// The PDF export filter: prepared pages drawn through the PDF writer. Texts,
// frames and fills become PDF text and paths, pictures and chart objects
// images, the rich text of the conclusion PDF text of its own.
#include "reportengine/FR_Class.h"
#include "reportengine/FR_ViewKinds.h"

#include <QImage>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class TfrCustomGraphicView;
class TfrPictureView;
class TfrRichView;
class TfrShapeView;
class TPdfDoc;
class TPdfImage;

class TfrPDFExportFilter2 : public TfrExportFilter {
public:
    // A new document: Title the exported report's, Author empty, Creator
    // "ReportEngine to PDF export filter", page contents Flate-compressed.
    explicit TfrPDFExportFilter2(std::ostream& stream);
    ~TfrPDFExportFilter2() override;

    void OnBeginPage() override;
    void OnData(std::int32_t x, std::int32_t y, TfrView* view) override;
    void OnText(std::int32_t x, std::int32_t y, const std::string& text, TfrView* view) override;
    // Writes the document to the output stream. Nothing is written before,
    // so an export that fails on any page leaves no file or the old one.
    void Finish() override;

    TPdfDoc& Document() { return *FPdfDoc; }

    // Page units (1/3.6 mm) to points.
    static double toPoints(double units) { return units * 0.7874015748031497; }

private:
    void DrawView(double X, double Y, double W, double H, TfrPictureView& view);
    void DrawView(double X, double Y, double W, double H, TfrRichView& view);
    void DrawView(double X, double Y, double W, double H, TfrShapeView& view);
    void DrawView(double X, double Y, double W, double H, TfrCustomGraphicView& view);
    // Adds the image under the next "imageXObject" name and draws it.
    // Returns the name; none without an image.
    std::string placeImage(std::unique_ptr<TPdfImage> image, double x, double y, double w, double h);
    void takeReport();

    // A chart object is copied when the export reaches it and drawn (and
    // deflated) on the document's workers while the pages go on; its name and
    // place on the page are given at once, its picture when the export ends.
    struct ChartJob;
    static void warmUpChartText();
    void finishCharts();

    std::unique_ptr<TPdfDoc> FPdfDoc;
    // The objects drawn beyond their background and frame, in the order tried.
    using TKinds = TfrViewKinds<TfrView, TfrPictureView, TfrRichView, TfrShapeView, TfrCustomGraphicView>;
    TKinds FKinds;
    // The current page's height in points, read once a page.
    double FPageHeight = 0;
    int FImageCount = 0;
    int FPageIndex = 0;
    TfrReport* report_ = nullptr;
    // Set when the filter goes: the jobs not begun yet draw nothing.
    std::atomic<bool> FStopping = false;
    // After the document: the jobs end before the workers go.
    std::vector<std::unique_ptr<ChartJob>> FCharts;
};

namespace zalb::report {

// The picture as an Indexed8 image with an exact palette when it holds at
// most 256 colours, else unchanged (never quantised).
QImage exactIndexed(const QImage& rgb);

// A chart object as a PDF image: drawn at 300 dots per inch of its report
// size (1 unit = 1/3.6 mm) and converted with "Pdf-Bitmap"; none for an
// object without area.
std::unique_ptr<TPdfImage> chartImage(TfrCustomGraphicView& view);

// Registers the filter under "Adobe PDF (*.pdf)", "*.pdf" (once).
void registerPdfExportFilter();

} // namespace zalb::report
