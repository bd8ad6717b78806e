#include "report/fr_e_pdf_3.h"

#include "pdf/PdfImages.h"
#include "report/frepCustomGraphicView.h"

#include <array>
#include <cmath>
#include <cstring>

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

std::unique_ptr<TPdfImage> chartImage(TfrCustomGraphicView& view)
{
    // 300 dots per inch: an object of 100 x 36 units gives 328 x 118 pixels.
    const double perUnit = 300 / 25.4 * (1 / 3.6);
    const int width = static_cast<int>(std::trunc(perUnit * view.Width));
    const int height = static_cast<int>(std::trunc(perUnit * view.Height));
    if (width <= 0 || height <= 0)
        return nullptr;
    QImage bitmap(width, height, QImage::Format_RGB32);
    bitmap.setDotsPerMeterX(11811); // 300 dots per inch
    bitmap.setDotsPerMeterY(11811);
    view.DrawToBitmap(bitmap);
    return CreatePdfImage(exactIndexed(bitmap), "Pdf-Bitmap");
}

} // namespace zalb::report
