#pragma once
// The PDF export filter: prepared pages drawn through the PDF writer.
#include <QImage>

#include <memory>

class TfrCustomGraphicView;
class TPdfImage;

namespace zalb::report {

// The picture as an Indexed8 image with an exact palette when it holds at
// most 256 colours, else unchanged (never quantised).
QImage exactIndexed(const QImage& rgb);

// A chart object as a PDF image: drawn at 300 dots per inch of its report
// size (1 unit = 1/3.6 mm) and converted with "Pdf-Bitmap"; none for an
// object without area.
std::unique_ptr<TPdfImage> chartImage(TfrCustomGraphicView& view);

} // namespace zalb::report
