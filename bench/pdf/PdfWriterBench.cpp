// The same six-page report-like document written by this library and by Qt's
// QPdfWriter: text lines in four styles, frames and dashed lines, two
// 2,400 x 1,000 indexed chart images, a JPEG logo on every page and a rich-text
// block. Reports the time per document and the file size of each.
#include "pdf/PdfDoc.h"
#include "pdf/PdfImages.h"
#include "pdf/PdfJpegImage.h"
#include "pdf/Rtf2pdf.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <jpeglib.h>

namespace {

constexpr int Pages = 6;
constexpr int LinesPerPage = 36;

QImage makeChart(int seed)
{
    QImage image(2400, 1000, QImage::Format_Indexed8);
    QList<QRgb> palette = {qRgb(255, 255, 255), qRgb(0, 0, 0),     qRgb(200, 0, 0),
                           qRgb(0, 0, 200),     qRgb(220, 220, 220), qRgb(0, 140, 0)};
    image.setColorTable(palette);
    image.fill(0);
    for (int y = 0; y < 1000; y += 50)
        for (int x = 0; x < 2400; ++x)
            image.setPixel(x, y, 4);
    for (int x = 0; x < 2400; ++x) {
        const int sys = 500 + static_cast<int>(300 * std::sin((x + seed) / 180.0));
        const int dia = 750 + static_cast<int>(120 * std::cos((x + seed) / 140.0));
        for (int d = -2; d <= 2; ++d) {
            image.setPixel(x, std::clamp(sys + d, 0, 999), 2);
            image.setPixel(x, std::clamp(dia + d, 0, 999), 3);
        }
    }
    return image;
}

std::string makeJpegLogo()
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 300;
    info.image_height = 120;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(300 * 3);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < 300; ++x) {
            row[x * 3] = static_cast<unsigned char>(x * 255 / 300);
            row[x * 3 + 1] = static_cast<unsigned char>(info.next_scanline * 2);
            row[x * 3 + 2] = 160;
        }
        unsigned char* rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

struct Fixture {
    QImage chart1 = makeChart(0);
    QImage chart2 = makeChart(777);
    std::string logoBytes = makeJpegLogo();
    TJPEGImage logo;
    QImage logoImage;
    std::vector<std::string> lines;
    std::string rtf;
    std::vector<std::string> richParagraphs;
    Fixture()
    {
        logo.LoadFromBytes(logoBytes);
        logoImage = logo.ToImage();
        for (int i = 0; i < LinesPerPage; ++i)
            lines.push_back("Medida " + std::to_string(i + 1) + ": 12:" + std::to_string(10 + i) +
                            "  PAS 128 mmHg  PAD 84 mmHg  FC 72 lpm  Presión media 99");
        richParagraphs = {
            "Conclusión",
            "Presión arterial elevada durante el período de sueño, con patrón no dipper. Se observa una "
            "carga sistólica nocturna del 45 % y un descenso nocturno del 4 %.",
            "Se recomienda repetir el estudio en tres meses con la medicación habitual y control de la presión "
            "arterial en domicilio; valorar ajuste del tratamiento antihipertensivo nocturno.",
        };
        rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\b\\fs28 Conclusi\\'f3n\\b0\\fs22\\par "
              "Presi\\'f3n arterial elevada durante el per\\'edodo de sue\\'f1o, con patr\\'f3n \\i no dipper\\i0 . "
              "Se observa una carga sist\\'f3lica nocturna del 45 % y un descenso nocturno del 4 %.\\par "
              "Se recomienda repetir el estudio en tres meses con la medicaci\\'f3n habitual y control de la "
              "presi\\'f3n arterial en domicilio; valorar ajuste del tratamiento antihipertensivo nocturno.\\par}";
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

const char* const styles[] = {"Arial", "Arial-Bold", "Arial-Italic", "Arial-BoldItalic"};

std::string writeWithZalb(const Fixture& f)
{
    TPdfDoc doc;
    doc.CompressionMethod = cmFlateDecode;
    doc.NewDoc();
    doc.GetInfo()->SetTitle("Informe MAPA");
    doc.GetInfo()->SetCreator("ReportEngine to PDF export filter");
    int images = 0;
    const auto addImage = [&](const TPdfGraphic& graphic, const char* converter) {
        const std::string name = "imageXObject" + std::to_string(++images);
        doc.AddXObject(name, CreatePdfImage(graphic, converter).release());
        return name;
    };
    for (int page = 0; page < Pages; ++page) {
        doc.AddPage();
        TPdfCanvas& c = *doc.GetCanvas();
        c.SetPageWidth(595);
        c.SetPageHeight(841);
        // The export filter converts every picture object anew.
        c.DrawXObject(40, 760, 150, 60, addImage(f.logo, "Pdf-Jpeg"));
        c.SetLineWidth(0.79f);
        c.SetRGBStrokeColor(0);
        c.SetDash({0}, 0);
        for (float side : {40.0f, 555.0f}) {
            c.MoveTo(side, 820);
            c.LineTo(side, 30);
            c.Stroke();
        }
        c.SetDash({16, 8}, 0);
        c.MoveTo(40, 750);
        c.LineTo(555, 750);
        c.Stroke();
        float y = 730;
        for (int i = 0; i < LinesPerPage; ++i, y -= 12) {
            c.SetFont(styles[i % 4], 9);
            c.SetRGBFillColor(i % 4 == 1 ? 0x000000C0 : 0);
            c.TextOut(50, y, f.lines[static_cast<std::size_t>(i)]);
        }
        if (page == 1 || page == 2) {
            const std::string name = addImage(page == 1 ? f.chart1 : f.chart2, "Pdf-Bitmap");
            c.DrawXObject(50, 60, 480, 200, name);
        }
        if (page == 5)
            TRTF2PDF(f.rtf, &doc, 50, 280, 480, 200).Execute();
    }
    TPdfByteStream out;
    doc.SaveToStream(out);
    return out;
}

QByteArray writeWithQt(const Fixture& f)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle("Informe MAPA");
    writer.setCreator("ReportEngine to PDF export filter");
    QPainter p(&writer);
    QFont fonts[4];
    for (int s = 0; s < 4; ++s) {
        fonts[s] = QFont("Liberation Sans");
        fonts[s].setPointSizeF(9);
        fonts[s].setBold(s == 1 || s == 3);
        fonts[s].setItalic(s >= 2);
    }
    const double height = 841;
    for (int page = 0; page < Pages; ++page) {
        if (page > 0)
            writer.newPage();
        p.drawImage(QRectF(40, height - 820, 150, 60), f.logoImage);
        QPen pen(Qt::black, 0.79);
        p.setPen(pen);
        p.drawLine(QPointF(40, height - 820), QPointF(40, height - 30));
        p.drawLine(QPointF(555, height - 820), QPointF(555, height - 30));
        pen.setDashPattern({16 / 0.79, 8 / 0.79});
        p.setPen(pen);
        p.drawLine(QPointF(40, height - 750), QPointF(555, height - 750));
        double y = 730;
        for (int i = 0; i < LinesPerPage; ++i, y -= 12) {
            p.setFont(fonts[i % 4]);
            p.setPen(i % 4 == 1 ? QColor(192, 0, 0) : QColor(Qt::black));
            p.drawText(QPointF(50, height - y), QString::fromStdString(f.lines[static_cast<std::size_t>(i)]));
        }
        if (page == 1 || page == 2)
            p.drawImage(QRectF(50, height - 260, 480, 200), page == 1 ? f.chart1 : f.chart2);
        if (page == 5) {
            double top = height - 280;
            for (std::size_t k = 0; k < f.richParagraphs.size(); ++k) {
                QFont font("Liberation Sans");
                font.setPointSizeF(k == 0 ? 14 : 11);
                font.setBold(k == 0);
                p.setFont(font);
                QRectF box(50, top, 480, 200);
                QRectF used;
                p.drawText(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                           QString::fromStdString(f.richParagraphs[k]), &used);
                top += used.height();
            }
        }
    }
    p.end();
    return bytes;
}

void BM_ZalbPdf(benchmark::State& state)
{
    const Fixture& f = fixture();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = writeWithZalb(f);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["file_bytes"] = static_cast<double>(size);
}

void BM_QPdfWriter(benchmark::State& state)
{
    const Fixture& f = fixture();
    std::size_t size = 0;
    for (auto _ : state) {
        const QByteArray bytes = writeWithQt(f);
        size = static_cast<std::size_t>(bytes.size());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["file_bytes"] = static_cast<double>(size);
}

BENCHMARK(BM_ZalbPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPdfWriter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    pdfStartup();
    // ZALB_PDF_BENCH_OUT=folder keeps one file of each for a look.
    if (const char* folder = std::getenv("ZALB_PDF_BENCH_OUT")) {
        const std::string zalb = writeWithZalb(fixture());
        const QByteArray qt = writeWithQt(fixture());
        FILE* a = std::fopen((std::string(folder) + "/zalb.pdf").c_str(), "wb");
        FILE* b = std::fopen((std::string(folder) + "/qt.pdf").c_str(), "wb");
        if (a && b) {
            std::fwrite(zalb.data(), 1, zalb.size(), a);
            std::fwrite(qt.data(), 1, static_cast<std::size_t>(qt.size()), b);
        }
        if (a)
            std::fclose(a);
        if (b)
            std::fclose(b);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
