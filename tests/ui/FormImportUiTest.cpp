// The import dialog, from the main window's action: the folder's rows, the
// remembered folder, imports under new numbers and the closing message.
#include "tests/ui/StoreDialogsSupport.h"

#include "platform/ErrorGuard.h"
#include "platform/Registry.h"
#include "study/ZALBDatabase.h"
#include "ui/FormImport.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using namespace zalb;
using namespace zalb::ui;
using namespace storedialogs;
using zalb::uitest::MessageRecorder;
namespace fs = std::filesystem;

namespace {

// Rows as "file|patient|date", sorted (the folder's order is the file system's).
QStringList rows(QTreeWidget* list)
{
    QStringList cells;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        cells << item->text(0) + "|" + item->text(1) + "|" + item->text(2);
    }
    cells.sort();
    return cells;
}

void selectFiles(QTreeWidget* list, const QStringList& names)
{
    list->clearSelection();
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (names.contains(list->topLevelItem(row)->text(0)))
            list->topLevelItem(row)->setSelected(true);
}

void inImport(const std::function<void(TFormImport*)>& body)
{
    whileModal(formImport, [] { mainForm->FileImport->trigger(); }, [&] { body(formImport); });
}

QString lastLocation()
{
    return QString::fromStdString(Registry("Software\\ZALB").readString("FormImport", "LastLocation", "(none)"));
}

// A folder copied from another installation: study 1 with its report data,
// a file that is no XML, a study without a recording date and one whose
// measurements are broken (listed, but it cannot be imported).
fs::path otherInstallation()
{
    const fs::path folder = zalb::test::freshFolder("import-folder");
    writeStudyCopy(folder, 1, "Elena", "Sosa");
    std::ofstream(folder / "00000001.report", std::ios::binary)
        << "<?xml version=\"1.0\"?><ZALBReport><option key=\"printDataTable\">false</option></ZALBReport>";
    std::ofstream(folder / "broken.zalb") << "<zalbStudy><patient>";
    writeStudyCopy(folder, 7, "Sin", "Fecha", "undated.zalb");
    {
        std::string text = uitest::readLatin1File(folder / "undated.zalb");
        replaceAll(text, "<recordingDateTime>20240312091000</recordingDateTime>",
                   "<recordingDateTime>20241332250000</recordingDateTime>");
        std::ofstream(folder / "undated.zalb", std::ios::binary) << text;
    }
    writeStudyCopy(folder, 8, "Mal", "Medido", "badvalues.zalb");
    {
        std::string text = uitest::readLatin1File(folder / "badvalues.zalb");
        const size_t at = text.find("<ps>");
        text.replace(at, 4, "<ps>x");
        std::ofstream(folder / "badvalues.zalb", std::ios::binary) << text;
    }
    std::ofstream(folder / "notes.txt") << "not a study";
    return folder;
}

} // namespace

class FormImportUiTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        uitest::resetProgram();
        uitest::clearSettings();
        uitest::installSampleStore();
    }
    void cleanup() { uitest::resetProgram(); }

    void startsInTheHomeFolderAndRemembersOnlyAChosenFolder()
    {
        startProgram();
        QVERIFY(mainForm->FileImport->isEnabled());
        const fs::path folder = otherInstallation();
        FileAnswers files;
        files.answerNext(QString()); // cancelled
        files.answerNext(QString::fromStdString(folder.string()));
        inImport([&](TFormImport* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Importar grabaciones de ZALB"));
            QCOMPARE(dialog->size(), QSize(463, 280));
            QCOMPARE(dialog->labelImportDir->text(), QDir::homePath());
            QVERIFY(dialog->labelImportDir->font().bold());
            QVERIFY(dialog->btImport->isDefault());
            dialog->btSearch->click(); // cancelled: nothing changes
            QCOMPARE(dialog->labelImportDir->text(), QDir::homePath());
            QCOMPARE(lastLocation(), QString("(none)"));
            dialog->btSearch->click();
            QCOMPARE(dialog->labelImportDir->text(), QString::fromStdString(folder.string()));
            QCOMPARE(rows(dialog->fileList), (QStringList{"00000001.zalb|Elena Sosa|12/03/2024 09:10",
                                                          "badvalues.zalb|Mal Medido|12/03/2024 09:10",
                                                          "undated.zalb|Sin Fecha|"}));
        });
        QCOMPARE(files.requests.size(), size_t(2));
        QCOMPARE(files.requests[0].kind, FileRequest::Folder);
        QCOMPARE(files.requests[0].caption, QString("Seleccione la carpeta con las grabaciones de ZALB"));
        QCOMPARE(lastLocation(), QString::fromStdString(folder.string()));

        // The next showing scans the remembered folder.
        inImport([&](TFormImport* dialog) {
            QCOMPARE(dialog->labelImportDir->text(), QString::fromStdString(folder.string()));
            QCOMPARE(dialog->fileList->topLevelItemCount(), 3);
        });
    }

    void importsTheSelectedRowsUnderNewNumbersWithTheirReportData()
    {
        const fs::path folder = otherInstallation();
        Registry("Software\\ZALB").writeString("FormImport", "LastLocation", folder.string());
        startProgram();
        MessageRecorder messages;
        inImport([&](TFormImport* dialog) {
            dialog->btImport->click(); // nothing selected: nothing, not even a message
            QCOMPARE(messages.count(), 0);
            selectFiles(dialog->fileList, {"00000001.zalb", "undated.zalb"});
            dialog->btImport->click();
            QVERIFY(dialog->fileList->selectedItems().isEmpty());
            QCOMPARE(dialog->fileList->topLevelItemCount(), 3); // not scanned again
        });
        QCOMPARE(messages.texts(), QStringList{"Los estudios han sido importados"});
        // Rows go in the folder's order: either file may have come first.
        const fs::path store = uitest::storeFolder();
        patientStruct three, four;
        QVERIFY(zalbDatabase->findPatient(3, &three));
        QVERIFY(zalbDatabase->findPatient(4, &four));
        const bool elenaFirst = three.name == "Elena";
        QCOMPARE(QString::fromStdString((elenaFirst ? four : three).surname), QString("Fecha"));
        const int elena = elenaFirst ? 3 : 4, undated = elenaFirst ? 4 : 3;
        QVERIFY(fs::exists(store / numbered(elena, ".zalb")));
        QVERIFY(fs::exists(store / numbered(elena, ".report")));
        QVERIFY(fs::exists(store / numbered(undated, ".zalb")));
        QVERIFY(!fs::exists(store / numbered(undated, ".report"))); // a study file alone
    }

    void aFailingRowIsNamedAtTheClose()
    {
        const fs::path folder = otherInstallation();
        Registry("Software\\ZALB").writeString("FormImport", "LastLocation", folder.string());
        startProgram();
        MessageRecorder messages;
        inImport([&](TFormImport* dialog) {
            selectFiles(dialog->fileList, {"badvalues.zalb", "00000001.zalb"});
            dialog->btImport->click();
        });
        const QStringList texts = messages.texts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[0].startsWith("Error al cargar estudio de archivo: ") && texts[0].contains("badvalues.zalb"),
                 qPrintable(texts[0]));
        QCOMPARE(texts[1], QString("No se pudieron importar estos archivos: badvalues.zalb"));
        QVERIFY(fs::exists(uitest::storeFolder() / "00000003.zalb")); // the good one is in
        QVERIFY(!fs::exists(uitest::storeFolder() / "00000004.zalb"));
    }
};

int main(int argc, char** argv)
{
    zalb::uitest::prepareEnvironment();
    TZalbApplication app(argc, argv);
    FormImportUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FormImportUiTest.moc"
