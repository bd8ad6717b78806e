// Writes the seeds of the fuzz corpora that are easier made by the program's
// own writers than by hand: store files, an archive, pictures, a template and
// a prepared report. Run once with the output folder; its files were copied
// into corpus/<target>/ (the study files come from samples/ZALBDB).
#include "reportengine/FR_Class.h"
#include "reportengine/FR_State.h"
#include "study/ReportData.h"
#include "study/ZALBDatabase.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/reportengine/ReportBuilder.h"

#include <QBuffer>
#include <QImage>

#include <cstdio>

using namespace zalb::fuzz;

namespace {

std::string imageBytes(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

QImage sample(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 40));
    for (int x = 0; x < w; ++x)
        image.setPixel(x, x % h, qRgb(0, 0, 255));
    return image;
}

void storeSeeds(const fs::path& out, const fs::path& studyFile)
{
    Scratch folder("seed-store");
    fs::copy_file(studyFile, folder / "00000001.zalb");
    {
        TXmlFileZALBReportData data((folder / "00000001.report").c_str(), true);
        data.setUserData("summary/awake/PS", "131");
        data.setOption("printDataTable", "false");
        data.setOption("printCorrelationGraphic", "true");
        data.save();
    }
    TRawFileZALBDatabase store(folder.path().string());
    store.getPlans() = {"24 horas", "48 horas"};
    store.getDoctors() = {"Dr. A"};
    store.getMedications() = {"Enalapril 10 mg"};
    store.saveAuxTables();
    store.exportArchive({"1"}, (out / "archive.zip").string());
    fs::copy_file(folder / "AUXTABLES", out / "AUXTABLES");
    fs::copy_file(folder / "00000001.report", out / "study.report");
}

void reportSeeds(const fs::path& out)
{
    TfrStateScope scope{TfrStateScope::Start::Clean};
    TfrForm form{TfrFormKind::Form, "SeedForm"};
    TfrReport report{&form, "Informe"};
    TfrPage& page = fixture::addPage(report);
    fixture::addBand(page, btReportTitle, 20, 80);
    fixture::addMemo(page, 20, 20, 300, 18, {"Informe [DATE]", "Paciente"}, 3).Font.Size = 12;
    auto picture = std::make_unique<TfrPictureView>();
    picture->SetBounds(400, 20, 60, 30);
    picture->Picture.LoadFromBytes(imageBytes(sample(12, 6), "BMP"));
    page.Objects.push_back(std::move(picture));
    auto line = std::make_unique<TfrLineView>();
    line->SetBounds(20, 90, 600, 0);
    page.Objects.push_back(std::move(line));
    fixture::addBand(page, btMasterData, 120, 20, 0, "3", "Datos");
    fixture::addMemo(page, 20, 120, 200, 18, {"Fila [LINE#]"});
    TfrStream stream;
    report.SaveToStream(stream);
    writeFile(out / "small.frf", stream.ToString());
    report.SaveTemplate((out / "small.frt").string(), {"Plantilla de prueba"}, nullptr);
    report.ShowProgress = false;
    report.PrepareReport();
    report.SavePreparedReport((out / "small.frp").string());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER STUDY-FILE\n", argv[0]);
        return 2;
    }
    setUp();
    const fs::path out(argv[1]);
    fs::create_directories(out);
    storeSeeds(out, argv[2]);
    reportSeeds(out);
    writeFile(out / "picture.jpg", imageBytes(sample(16, 8), "JPG"));
    writeFile(out / "picture-gray.jpg", imageBytes(sample(8, 8).convertToFormat(QImage::Format_Grayscale8), "JPG"));
    writeFile(out / "picture.bmp", imageBytes(sample(9, 5), "BMP"));
    writeFile(out / "picture-indexed.bmp", imageBytes(sample(9, 5).convertToFormat(QImage::Format_Indexed8), "BMP"));
    writeFile(out / "picture.ico", imageBytes(sample(16, 16), "ICO"));
    return 0;
}
