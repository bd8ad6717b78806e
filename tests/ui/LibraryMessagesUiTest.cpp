// The messages of the store, the archives, the devices and the platform layer
// reach a window in the program's language: each family fails for real and is
// shown through the UI kit's error guard, in Spanish, Italian and English.
#include "tests/ui/UiTestSupport.h"

#include "acquisition/MemoryCardSource.h"
#include "acquisition/ProtocolFile.h"
#include "acquisition/SerialPortZALBDevice.h"
#include "platform/ErrorGuard.h"
#include "platform/Registry.h"
#include "platform/SerialPort.h"
#include "platform/Translation.h"
#include "study/ZALBDatabase.h"
#include "tests/support/RecorderSimulator.h"
#include "tests/support/TestEnv.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

using namespace zalb;
using namespace zalb::ui;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The sample store in a folder of its own.
fs::path sampleStore()
{
    const fs::path folder = test::freshFolder("messages") / "ZALBDB";
    fs::copy(test::sourceDir() / "samples" / "ZALBDB", folder);
    return folder;
}

struct Family {
    const char* name;
    std::function<void(const std::string& place)> fail; // raises, `place` a fresh folder
    const char* es;                                    // the message as shown, after the prefix
    const char* it;
    const char* en;
};

// "<place>" in an expected text stands for the row's folder, "<ENOENT>" for the
// system's own text of a missing file (in the language of that moment).
QString expand(const char* text, const std::string& place)
{
    return QString::fromUtf8(text)
        .replace("<place>", QString::fromStdString(place))
        .replace("<ENOENT>", QString::fromLocal8Bit(std::strerror(ENOENT)));
}

const Family families[] = {
    {"store",
     [](const std::string& place) {
         TRawFileZALBDatabase store(place + "/ZALBDB");
         fs::remove_all(place + "/ZALBDB");
         store.nextStudyNumber();
     },
     "No se puede leer la carpeta <place>/ZALBDB: <ENOENT>",
     "Impossibile leggere la cartella <place>/ZALBDB: <ENOENT>",
     "Cannot read the folder <place>/ZALBDB: <ENOENT>"},
    {"study file",
     [](const std::string& place) {
         const fs::path folder = sampleStore();
         std::string text = readAll(folder / "00000002.zalb");
         text.replace(text.find("<time>08:45</time>"), 18, "<time>25:45</time>");
         std::ofstream(folder / "00000002.zalb", std::ios::binary) << text;
         fs::rename(folder, place + "/ZALBDB");
         TRawFileZALBDatabase store(place + "/ZALBDB");
         store.openStudy(2);
     },
     "<place>/ZALBDB/00000002.zalb: '25:45' no es una hora válida",
     "<place>/ZALBDB/00000002.zalb: '25:45' non è un'ora valida",
     "<place>/ZALBDB/00000002.zalb: '25:45' is not a valid time"},
    {"XML document",
     [](const std::string& place) {
         const fs::path folder = sampleStore();
         std::ofstream(folder / "00000002.zalb", std::ios::binary) << "<study><patient>";
         fs::rename(folder, place + "/ZALBDB");
         TRawFileZALBDatabase store(place + "/ZALBDB");
         store.openStudy(2);
     },
     "No se puede leer el documento XML \"<place>/ZALBDB/00000002.zalb\": "
     "input ended before all started tags were ended; last tag started is 'patient' (line 1, column 17)",
     "Impossibile leggere il documento XML \"<place>/ZALBDB/00000002.zalb\": "
     "input ended before all started tags were ended; last tag started is 'patient' (line 1, column 17)",
     "Cannot read the XML document \"<place>/ZALBDB/00000002.zalb\": "
     "input ended before all started tags were ended; last tag started is 'patient' (line 1, column 17)"},
    {"archive",
     [](const std::string& place) {
         std::ofstream(place + "/notes.zip") << "not a zip file";
         TRawFileZALBDatabase store(sampleStore().string());
         store.restoreArchive(place + "/notes.zip");
     },
     "No se puede abrir el archivo zip: <place>/notes.zip", "Impossibile aprire il file zip: <place>/notes.zip",
     "Cannot open zip file: <place>/notes.zip"},
    {"serial port",
     [](const std::string& place) {
         TSerialPort port;
         port.open(place + "/ttyUSB0");
     },
     "No se puede abrir el puerto serie <place>/ttyUSB0: <ENOENT>",
     "Impossibile aprire la porta seriale <place>/ttyUSB0: <ENOENT>",
     "Cannot open serial port <place>/ttyUSB0: <ENOENT>"},
    {"serial recorder",
     [](const std::string& place) {
         TRawFileZALBDatabase store(place + "/ZALBDB");
         zalbDatabase = &store;
         test::RecorderScript script;
         script.endless = true; // a recorder that never says it is done
         test::RecorderSimulator recorder(script);
         store.writeConfigString("acquisition/sourcePort", recorder.portName());
         TSerialPortZALBDevice device(nullptr, SerialTimeouts{2, 150});
         try {
             device.download(0.0);
         } catch (...) {
             zalbDatabase = nullptr;
             throw;
         }
         zalbDatabase = nullptr;
     },
     "La grabadora envió más de 10000 mediciones; descarga interrumpida",
     "Il registratore ha inviato più di 10000 misurazioni; scaricamento interrotto",
     "The recorder sent more than 10000 measurements; download stopped"},
    {"memory card",
     [](const std::string& place) {
         TMemoryCardSource card;
         card.readData(place + "/0001.ZAL");
     },
     "No se pudo abrir el archivo", "Impossibile aprire il file", "The file could not be opened"},
    {"protocol file",
     [](const std::string&) {
         ProtocolData data;
         data.inflateLimit = 20;
         buildProtocolFile(data);
     },
     "El límite de inflado debe estar entre 40 y 300 mmHg", "Il limite di gonfiaggio deve essere tra 40 e 300 mmHg",
     "The inflation limit must be between 40 and 300 mmHg"},
    {"settings",
     [](const std::string&) {
         const fs::path ini = fs::path(std::getenv("XDG_CONFIG_HOME")) / "ZALB" / "ZALB.ini";
         fs::create_directories(ini.parent_path());
         std::ofstream(ini) << "[Config]\nacquisition/AwakeInit=07:00\n";
         Registry("Software\\ZALB").readFloat("Config", "acquisition/AwakeInit");
     },
     "El valor \"acquisition/AwakeInit\" de la sección \"Config\" en \"<config>/ZALB/ZALB.ini\" no es un número "
     "decimal",
     "Il valore \"acquisition/AwakeInit\" della sezione \"Config\" in \"<config>/ZALB/ZALB.ini\" non è un numero "
     "decimale",
     "The value \"acquisition/AwakeInit\" of section \"Config\" in \"<config>/ZALB/ZALB.ini\" is not a "
     "floating-point number"},
};

} // namespace

class LibraryMessagesUiTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { translation::setLanguage(""); }

    void everyFamilyIsShownInTheProgramsLanguage()
    {
        const std::string config = std::getenv("XDG_CONFIG_HOME");
        struct Language {
            const char* code;
            const char* prefix; // "Error al abrir estudio: " in that language
        };
        const Language languages[] = {{"es", "Error al abrir estudio: "},
                                      {"it", "Errore durante l'apertura dello studio: "},
                                      {"en", "Error opening study: "},
                                      {"es", "Error al abrir estudio: "}};
        for (const Language& language : languages) {
            translation::setLanguage(language.code);
            for (const Family& family : families) {
                const std::string place = test::freshFolder("family").string();
                uitest::MessageRecorder messages;
                const bool done = guarded(nullptr, N_("Error al abrir estudio: "), N_("Error no especificado"),
                                          [&] { family.fail(place); });
                const QString row = QString("%1, %2").arg(family.name, language.code);
                QVERIFY2(!done, qPrintable(row));
                QCOMPARE(messages.count(), 1);
                const char* expected = language.code == std::string("es")   ? family.es
                                       : language.code == std::string("it") ? family.it
                                                                            : family.en;
                const QString text = QString::fromUtf8(language.prefix) +
                                     expand(expected, place).replace("<config>", QString::fromStdString(config));
                QCOMPARE(messages.last().text + "  [" + row + "]", text + "  [" + row + "]");
            }
        }
    }
};

int main(int argc, char** argv)
{
    return zalb::uitest::runUiTest<LibraryMessagesUiTest>(argc, argv);
}

#include "LibraryMessagesUiTest.moc"
