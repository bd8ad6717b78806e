// The study organizer, from the main window's action: listing and sorting as
// the open-study dialog does, deleting, archiving and restoring.
#include "tests/ui/StoreDialogsSupport.h"

#include "platform/ErrorGuard.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "tests/support/TestEnv.h"
#include "ui/FormOpenStudy.h"
#include "ui/FormStudyOrganizer.h"
#include "ui/MDIChild.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

using namespace zalb;
using namespace zalb::ui;
using namespace storedialogs;
using zalb::uitest::MessageRecorder;
namespace fs = std::filesystem;

namespace {

QStringList column(QTreeWidget* list, int index)
{
    QStringList cells;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        cells << list->topLevelItem(row)->text(index);
    return cells;
}

void selectNumbers(QTreeWidget* list, const QStringList& numbers)
{
    list->clearSelection();
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (numbers.contains(list->topLevelItem(row)->text(0)))
            list->topLevelItem(row)->setSelected(true);
}

// Runs `body` with the organizer shown from the main window's action.
void inOrganizer(const std::function<void(TFormStudyOrganizer*)>& body)
{
    whileModal(formStudyOrganizer, [] { mainForm->FileOrganizer->trigger(); }, [&] { body(formStudyOrganizer); });
}

QStringList numberedFiles(const fs::path& folder)
{
    QStringList names;
    for (const auto& entry : fs::directory_iterator(folder))
        names << QString::fromStdString(entry.path().filename().string());
    names.sort();
    return names;
}

std::string run(const std::string& command)
{
    auto result = zalb::test::runCommand(command);
    if (result.status != 0)
        qWarning("%s: %s", command.c_str(), result.output.c_str());
    return result.output;
}

std::string quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

} // namespace

class StudyOrganizerUiTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        uitest::resetProgram();
        uitest::clearSettings();
    }
    void cleanup()
    {
        if (mainForm)
            for (QMdiSubWindow* window : mainForm->mdiArea()->subWindowList())
                if (auto* child = qobject_cast<TMDIChild*>(window->widget()); child && child->getStudy())
                    child->getStudy()->modified = false;
        uitest::resetProgram();
    }

    void listsAndSortsAsTheOpenStudyDialog()
    {
        installStoreWith({{"Zoe", "abad"}, {"Ana", "Zárate"}});
        startProgram();
        QVERIFY(mainForm->FileOrganizer->isEnabled());
        formOpenStudy->fillList();
        inOrganizer([](TFormStudyOrganizer* organizer) {
            QCOMPARE(organizer->windowTitle(), QString("Organizador de estudios"));
            QCOMPARE(organizer->size(), QSize(553, 305));
            QCOMPARE(organizer->listStudies->selectionMode(), QAbstractItemView::ExtendedSelection);
            QCOMPARE(organizer->btDelete->text(), QString("Eliminar"));
            QVERIFY(!organizer->btDelete->isEnabled() && !organizer->btArchiveSave->isEnabled());
            QVERIFY(organizer->btArchiveLoad->isEnabled());
            for (int c = 0; c < 5; ++c)
                QCOMPARE(column(organizer->listStudies, c), column(formOpenStudy->listStudies, c));
            QCOMPARE(column(organizer->listStudies, 3).first(), QString("13/03/2024 10:15"));
            QCOMPARE(organizer->listStudies->headerItem()->text(3), QString("Fecha estudio"));
            for (int c : {1, 0, 0, 3, 2, 4, 1}) {
                organizer->listStudiesColumnClick(c);
                formOpenStudy->listStudiesColumnClick(c);
                QCOMPARE(organizer->currentSortColumn(), c);
                QCOMPARE(column(organizer->listStudies, 0), column(formOpenStudy->listStudies, 0));
            }
            // Sorting keeps the rows chosen.
            selectNumbers(organizer->listStudies, {"1", "4"});
            organizer->listStudiesColumnClick(2);
            QCOMPARE(organizer->listStudies->selectedItems().size(), 2);
            QVERIFY(organizer->btDelete->isEnabled());
        });
    }

    void deletesSeveralWithOneQuestionAndRebuildsBothIndexes()
    {
        installStoreWith({{"Tres", "Uno"}, {"Cuatro", "Dos"}, {"Cinco", "Tres"}});
        startProgram();
        MessageRecorder messages;
        // Declined: nothing goes.
        inOrganizer([&](TFormStudyOrganizer* organizer) {
            selectNumbers(organizer->listStudies, {"3", "5"});
            organizer->btDelete->click();
        });
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, MessageKind::Confirmation);
        QVERIFY(fs::exists(uitest::storeFolder() / "00000003.zalb"));

        messages.clear();
        messages.answerNext(Answer::Yes);
        inOrganizer([&](TFormStudyOrganizer* organizer) {
            selectNumbers(organizer->listStudies, {"3", "5"});
            organizer->btDelete->click();
            QCOMPARE(column(organizer->listStudies, 0), (QStringList{"1", "2", "4"}));
        });
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.startsWith("ATENCIÓN: se eliminarán las señales"));
        for (const char* gone : {"00000003.zalb", "00000003.report", "00000005.zalb"})
            QVERIFY2(!fs::exists(uitest::storeFolder() / gone), gone);
        QCOMPARE(column(formOpenStudy->listStudies, 0), (QStringList{"1", "2", "4"}));
        const std::string studies = uitest::readLatin1File(uitest::storeFolder() / "STUDIES");
        const std::string patients = uitest::readLatin1File(uitest::storeFolder() / "PATIENTS");
        QVERIFY(studies.find("id=\"4\"") != std::string::npos);
        QVERIFY(studies.find("id=\"3\"") == std::string::npos && studies.find("id=\"5\"") == std::string::npos);
        QVERIFY(patients.find("id=\"4\"") != std::string::npos);
        QVERIFY(patients.find("id=\"3\"") == std::string::npos && patients.find("id=\"5\"") == std::string::npos);
    }

    void anOpenStudyInTheSelectionRefusesDeleteAndArchive()
    {
        installStoreWith({});
        startProgram();
        TZALBStudy* study = zalbDatabase->openStudy(1);
        mainForm->analyzeStudy(study);
        mainForm->openStudyWindow(study);
        MessageRecorder messages;
        FileAnswers files;
        inOrganizer([&](TFormStudyOrganizer* organizer) {
            selectNumbers(organizer->listStudies, {"1", "2"});
            organizer->btDelete->click();
            selectNumbers(organizer->listStudies, {"2", "1"});
            organizer->btArchiveSave->click();
        });
        QCOMPARE(messages.texts(),
                 (QStringList{"El estudio seleccionado se encuentra abierto en edición.\nAntes de eliminarlo debe cerrar "
                              "la ventana correspondiente.",
                              "El estudio seleccionado se encuentra abierto en edición, ciérrelo y vuelva a intentar"}));
        QVERIFY(files.requests.empty());
        QVERIFY(fs::exists(uitest::storeFolder() / "00000002.zalb"));
    }

    void proposesArchiveNamesFromTheSelectedRows()
    {
        installStoreWith({{"Tres", "Ruiz/Paz"}, {"Cuatro", "D"}, {"Cinco", "E"}, {"Seis", "F"}, {"Siete", "G"}});
        startProgram();
        inOrganizer([](TFormStudyOrganizer* organizer) {
            struct Case {
                QStringList rows;
                QString name;
            };
            const QString five = "Archivo ZALB_[María José García Pérez]_[Roberto Luis Fernández]_[Tres Ruiz-Paz]"
                                 "_[Cuatro D]_[Cinco E]";
            const Case cases[] = {
                {{"2"}, "Archivo ZALB_[Roberto Luis Fernández].zip"},
                {{"3"}, "Archivo ZALB_[Tres Ruiz-Paz].zip"}, // a '/' would make a folder
                {{"1", "2", "3", "4", "5", "6"}, five + "_[etc].zip"},
                {{"1", "2", "3", "4", "5", "6", "7"}, five + "_[etc].zip"},
            };
            for (const Case& c : cases) {
                selectNumbers(organizer->listStudies, c.rows);
                QCOMPARE(organizer->defaultArchiveName(), c.name);
            }
        });
    }

    void exportsThenRestoresIntoAnotherStoreWithNewNumbers()
    {
        installStoreWith({});
        startProgram();
        MessageRecorder messages;
        FileAnswers files;
        const fs::path zip = zalb::test::freshFolder("organizer-zip") / "both.zip";
        files.answerNext(QString::fromStdString(zip.string()));
        inOrganizer([&](TFormStudyOrganizer* organizer) {
            selectNumbers(organizer->listStudies, {"1", "2"});
            organizer->btArchiveSave->click();
            QVERIFY(organizer->listStudies->selectedItems().isEmpty());
        });
        QCOMPARE(files.requests.size(), size_t(1));
        QCOMPARE(files.requests[0].kind, FileRequest::SaveFile);
        QCOMPARE(files.requests[0].fileName, QString("Archivo ZALB_[María José García Pérez]_[Roberto Luis Fernández].zip"));
        QCOMPARE(files.requests[0].filter, QString("Estudios archivados (*.zip)"));
        QCOMPARE(messages.texts(), QStringList{QString("El estudio se guardó en el archivo ") + zip.c_str()});
        QVERIFY(fs::exists(zip));

        // Another store: the sample's two studies and three more.
        uitest::resetProgram();
        installStoreWith({{"A", "B"}, {"C", "D"}, {"E", "F"}});
        startProgram();
        messages.clear();
        files.answerNext(QString::fromStdString(zip.string()));
        inOrganizer([&](TFormStudyOrganizer* organizer) {
            organizer->btArchiveLoad->click();
            QCOMPARE(column(organizer->listStudies, 0), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
            QCOMPARE(column(organizer->listStudies, 1).mid(5), (QStringList{"García Pérez", "Fernández"}));
        });
        QCOMPARE(messages.texts(),
                 QStringList{"Estudio recuperado con el número 6\nEstudio recuperado con el número 7"});
        patientStruct patient;
        QVERIFY(zalbDatabase->findPatient(7, &patient));
        QCOMPARE(QString::fromStdString(patient.name), QString("Roberto Luis"));
        QVERIFY(fs::exists(uitest::storeFolder() / "00000007.report"));
    }

    void aBrokenSecondStudyIsNamedAndTheOthersAreRestored_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("reason");
        QTest::newRow("bad XML") << "xml" << "00000009.zalb" << "";
        QTest::newRow("missing entry") << "missing" << "00000009.zalb" << "no hay archivo de estudio";
        QTest::newRow("CRC damage") << "crc" << "00000009.zalb" << "Archivo zip dañado";
    }

    void aBrokenSecondStudyIsNamedAndTheOthersAreRestored()
    {
        QFETCH(QString, damage);
        QFETCH(QString, entry);
        QFETCH(QString, reason);
        const fs::path source = zalb::test::freshFolder("organizer-broken");
        writeStudyCopy(source, 1, "Primero", "Uno");
        writeStudyCopy(source, 2, "Segundo", "Dos");
        writeStudyCopy(source, 9, "Noveno", "Nueve");
        if (damage == "xml") {
            std::string bytes = uitest::readLatin1File(source / "00000009.zalb");
            std::ofstream(source / "00000009.zalb", std::ios::binary) << bytes.substr(0, bytes.size() - 40);
        }
        const std::string entries = damage == "missing" ? "00000001.zalb 00000002.zalb"
                                                        : "00000001.zalb 00000009.zalb 00000002.zalb";
        const fs::path zip = source / "three.zip";
        run("cd " + quoted(source) + " && printf '[zalbArchive]\\nStudyID=1\\nStudyID=9\\nStudyID=2\\n \\n' | zip -q " +
            (damage == "crc" ? "-0 " : "") + "-X -z " + quoted(zip) + " " + entries);
        if (damage == "crc") {
            std::string bytes = uitest::readLatin1File(zip);
            size_t at = bytes.find("<name>Noveno</name>");
            QVERIFY(at != std::string::npos);
            bytes[at + 7] = 'X';
            std::ofstream(zip, std::ios::binary) << bytes;
        }

        installStoreWith({});
        startProgram();
        MessageRecorder messages;
        FileAnswers files;
        files.answerNext(QString::fromStdString(zip.string()));
        inOrganizer([](TFormStudyOrganizer* organizer) { organizer->btArchiveLoad->click(); });
        QCOMPARE(messages.count(), 1);
        const QStringList lines = messages.last().text.split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QString("Estudio recuperado con el número 3"));
        QCOMPARE(lines[1], QString("Estudio recuperado con el número 4"));
        QVERIFY2(lines[2].startsWith("Error al cargar estudio de archivo: ") && lines[2].contains(entry) &&
                     lines[2].contains(reason),
                 qPrintable(lines[2]));
        QCOMPARE(numberedFiles(uitest::storeFolder()),
                 (QStringList{"00000001.report", "00000001.zalb", "00000002.report", "00000002.zalb", "00000003.zalb",
                              "00000004.zalb", "HEADINGS", "PATIENTS", "STUDIES"}));
        patientStruct patient;
        QVERIFY(zalbDatabase->findPatient(4, &patient));
        QCOMPARE(QString::fromStdString(patient.name), QString("Segundo"));
        QVERIFY(!zalbDatabase->findPatient(5, &patient));
    }

    void aFileThatIsNoArchiveReportsTheStoresError()
    {
        installStoreWith({});
        startProgram();
        const fs::path bogus = zalb::test::freshFolder("organizer-bogus") / "notes.zip";
        std::ofstream(bogus) << "not a zip file";
        MessageRecorder messages;
        FileAnswers files;
        files.answerNext(QString::fromStdString(bogus.string()));
        files.answerNext(QString()); // then a cancelled choice: nothing at all
        inOrganizer([](TFormStudyOrganizer* organizer) {
            organizer->listStudies->clear();
            organizer->btArchiveLoad->click();
            QCOMPARE(organizer->listStudies->topLevelItemCount(), 2); // listed again all the same
            organizer->btArchiveLoad->click();
        });
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.startsWith(
                     "Error al cargar estudio de archivo: No se puede abrir el archivo zip: "),
                 qPrintable(messages.last().text));
    }

    void theOpenStudyDialogShowsTheOrganizerThenListsAgain()
    {
        installStoreWith({{"Tres", "Uno"}});
        startProgram();
        MessageRecorder messages;
        messages.answerNext(Answer::Yes);
        whileModal(formOpenStudy, [] { mainForm->FileOpen->trigger(); }, [] {
            QCOMPARE(formOpenStudy->listStudies->topLevelItemCount(), 3);
            QVERIFY(formOpenStudy->Button3->isEnabled());
            whileModal(formStudyOrganizer, [] { formOpenStudy->Button3->click(); }, [] {
                selectNumbers(formStudyOrganizer->listStudies, {"3"});
                formStudyOrganizer->btDelete->click();
            });
            QCOMPARE(column(formOpenStudy->listStudies, 0), (QStringList{"1", "2"}));
        });
    }
};

int main(int argc, char** argv)
{
    zalb::uitest::prepareEnvironment();
    TZalbApplication app(argc, argv);
    StudyOrganizerUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StudyOrganizerUiTest.moc"
