// Rich text (a study's conclusion, a report's rich-text object) as RTF: read
// into the rich-text model, written and read again, and written into a PDF
// page by the PDF writer's own RTF reader, raw and as the model writes it.
#include "pdf/PdfDoc.h"
#include "pdf/Rtf2pdf.h"
#include "platform/RichText.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QTextDocument>

#include <cstdio>
#include <cstdlib>

using namespace zalb::fuzz;

namespace {

void writeIntoPdf(const std::string& rtf)
{
    TPdfDoc doc;
    doc.CompressionMethod = cmFlateDecode;
    doc.NewDoc();
    doc.AddPage();
    answers([&] { TRTF2PDF(rtf, &doc, 50, 800, 400, 700).Execute(); });
    TPdfByteStream out;
    answers([&] { doc.SaveToStream(out); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUp();
    const std::string bytes(bytesOf(data, size));

    QTextDocument document;
    zalb::richtext::loadRtf(document, bytes);
    const std::string written = zalb::richtext::saveRtf(document);
    QTextDocument again;
    zalb::richtext::loadRtf(again, written);
    if (const std::string rewritten = zalb::richtext::saveRtf(again); rewritten != written) {
        // What the model writes does not read back as itself.
        std::fprintf(stderr, "written:\n%s\nread and written again:\n%s\n", written.c_str(), rewritten.c_str());
        std::abort();
    }

    writeIntoPdf(bytes);
    writeIntoPdf(written);
    return 0;
}
