#pragma once
// What the preview and the export do with prepared pages, for the report
// engine's targets: each page drawn at the preview's scale, and the whole
// report exported to PDF.
#include "report/fr_e_pdf_3.h"
#include "reportengine/FR_Canvas.h"
#include "reportengine/FR_Class.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QImage>

#include <algorithm>

namespace zalb::fuzz {

// A few pages are enough: every page of a stream is read the same way.
inline constexpr std::size_t kPagesDrawn = 3;

inline void drawPages(TfrReport& report)
{
    const std::size_t pages = std::min(report.EMFPages.Count(), kPagesDrawn);
    for (std::size_t p = 0; p < pages; ++p) {
        QImage image(376, 536, QImage::Format_RGB32);
        image.fill(Qt::white);
        report.EMFPages.Pages(p).Visible = 1;
        answers([&] {
            TfrCanvas canvas(image);
            report.EMFPages.Draw(p, canvas, {0, 0, 376, 536});
        });
    }
}

inline void exportPages(TfrReport& report, std::size_t maxPages = kPagesDrawn)
{
    if (report.EMFPages.Count() == 0 || report.EMFPages.Count() > maxPages)
        return;
    Scratch folder("export");
    answers([&] { report.ExportTo<TfrPDFExportFilter2>((folder / "informe.pdf").string()); });
}

} // namespace zalb::fuzz
