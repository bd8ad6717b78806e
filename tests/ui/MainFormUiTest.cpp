// The main window: start-up language, tool bar setting, actions, opening
// studies, views, saving and the close order.
#include "tests/ui/UiTestSupport.h"

#include "platform/Errors.h"
#include "platform/Registry.h"
#include "platform/Translation.h"
#include "study/Signal.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "platform/ErrorGuard.h"
#include "ui/FormOpenStudy.h"
#include "ui/Forms.h"
#include "ui/MDIChild.h"
#include "ui/MainForm.h"

#include <QAction>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

using namespace zalb;
using namespace zalb::ui;
using zalb::uitest::MessageRecorder;

namespace {

// A fresh program on the sample store, as the entry makes it.
void startProgram()
{
    QApplication::processEvents();
    uitest::resetProgram();
    createForms();
    mainForm->resize(1024, 720);
    mainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(mainForm));
}

QStringList menuTitles()
{
    QStringList titles;
    for (QAction* action : mainForm->menuBar()->actions())
        if (action->isVisible())
            titles << action->text();
    return titles;
}

// Runs `body` against the open-study dialog once it is modal.
void whenDialogShows(std::function<void(TFormOpenStudy*)> body)
{
    QTimer::singleShot(0, [body] { body(formOpenStudy); });
}

void selectStudy(TFormOpenStudy* dialog, int number)
{
    for (int row = 0; row < dialog->listStudies->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = dialog->listStudies->topLevelItem(row);
        if (item->text(0).toInt() == number)
            dialog->listStudies->setCurrentItem(item);
    }
}

// Opens a study through the dialog, as the user does.
TMDIChild* openThroughDialog(int number)
{
    whenDialogShows([number](TFormOpenStudy* dialog) {
        selectStudy(dialog, number);
        dialog->Button1->click();
        if (dialog->isVisible())
            dialog->Button2->click();
    });
    mainForm->FileOpen->trigger();
    return mainForm->activeChild();
}

// Opens a study directly: store, analysis, window.
TMDIChild* openDirectly(int number)
{
    TZALBStudy* study = zalbDatabase->openStudy(number);
    mainForm->analyzeStudy(study);
    return mainForm->openStudyWindow(study);
}

int windowCount()
{
    return static_cast<int>(mainForm->mdiArea()->subWindowList().size());
}

} // namespace

class MainFormUiTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        uitest::resetProgram();
        uitest::clearSettings();
        uitest::installSampleStore();
        qputenv("LANG", "es_ES.UTF-8");
    }
    void cleanup()
    {
        if (mainForm)
            for (QMdiSubWindow* window : mainForm->mdiArea()->subWindowList())
                if (auto* child = qobject_cast<TMDIChild*>(window->widget()); child && child->getStudy())
                    child->getStudy()->modified = false;
        uitest::resetProgram();
    }

    void startUpLanguage_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("systemLang");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("menus");
        const QStringList spanish = {"&Archivo", "&Estudio", "&Ver", "&Configurar", "A&yuda"};
        const QStringList english = {"&File", "&Study", "&View", "Se&ttings", "&Help"};
        QTest::newRow("Spanish system") << "" << "es_AR.UTF-8" << "es" << spanish;
        QTest::newRow("French system falls back to English") << "" << "fr_FR.UTF-8" << "en" << english;
        QTest::newRow("C system falls back to English") << "" << "C" << "en" << english;
        QTest::newRow("configured English on a Spanish system") << "en" << "es_ES.UTF-8" << "en" << english;
        QTest::newRow("configured Italian") << "it" << "es_ES.UTF-8" << "it"
                                            << QStringList{"&File", "S&tudio", "&Visualizza", "&Configura", "&Guida"};
        QTest::newRow("configured Portuguese") << "pt" << "en_US.UTF-8" << "pt"
                                               << QStringList{"&Arquivo", "&Estudo", "&Ver", "&Configurar", "A&juda"};
    }
    void startUpLanguage()
    {
        QFETCH(QString, configured);
        QFETCH(QString, systemLang);
        QFETCH(QString, code);
        QFETCH(QStringList, menus);
        if (!configured.isEmpty())
            Registry("Software\\ZALB\\DB").writeString("Config", "language/application", configured.toStdString());
        qputenv("LANG", systemLang.toUtf8());
        startProgram();
        QCOMPARE(QString::fromStdString(translation::language()), code);
        QCOMPARE(menuTitles(), menus);
        QCOMPARE(mainForm->windowTitle(), QString("Pelomirax ZALB"));
    }

    void actionsCarryCaptionsShortcutsAndHints_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("statusTip");
        QTest::newRow("FileOpen") << "FileOpen" << "&Abrir estudio" << "Ctrl+A" << "Abrir estudio"
                                  << "Abre un estudio existente para revisión/edición";
        QTest::newRow("FileNew") << "FileNew" << "&Nuevo estudio" << "Ctrl+N" << "Nuevo estudio"
                                 << "Crea un nuevo estudio a partir de una grabación";
        QTest::newRow("FileSaveReport") << "FileSaveReport" << "&Guardar informe" << "Ctrl+G" << "Guardar informe"
                                        << "Guarda el informe correspondiente al estudio en un archivo";
        QTest::newRow("FileOrganizer") << "FileOrganizer" << "&Organizador de estudios" << "Ctrl+O"
                                       << "Organizador de estudios"
                                       << "Permite archivar estudios, recuperar estudios archivados y eliminar "
                                          "estudios del sistema";
        QTest::newRow("FileImport without bar") << "FileImport" << "Importar desde Carpeta..." << ""
                                                << "Importar grabación de OmbraVEST ZALB"
                                                << "Importar grabación de OmbraVEST ZALB";
        QTest::newRow("StudyDemo") << "StudyDemo" << "Datos del estudio" << "F2" << "Datos del estudio"
                                   << "Revisar/modificar los datos del estudio";
        QTest::newRow("ShowData") << "ShowData" << "Datos estadística" << "F4" << "Ver datos estadística"
                                  << "Ver información del latido seleccionado";
        QTest::newRow("ShowReport") << "ShowReport" << "Informe" << "F9" << "Informe"
                                    << "Ver presentación preliminar del informe";
        QTest::newRow("ActionNextView") << "ActionNextView" << "Vista siguiente" << "F7" << "Vista siguiente"
                                        << "Vista siguiente";
        QTest::newRow("ActionPreviousView") << "ActionPreviousView" << "Vista anterior" << "F8" << "Vista anterior"
                                            << "Vista anterior";
        QTest::newRow("Update") << "Update" << "Update" << "" << "Guardar" << "Guardar cambios";
        QTest::newRow("HelpContents") << "HelpContents" << "&Contenido" << "F1" << "Contenido"
                                      << "Contenido de la ayuda";
        QTest::newRow("StudyUpdateResults") << "StudyUpdateResults" << "Actualizar resultados" << "F5"
                                            << "Actualizar resultados"
                                            << "Recalcular los resultados del estudio (requerido después de editar "
                                               "los latidos clasificados)";
    }
    void actionsCarryCaptionsShortcutsAndHints()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(QString, toolTip);
        QFETCH(QString, statusTip);
        startProgram();
        auto* action = mainForm->findChild<QAction*>(name);
        QVERIFY2(action, qPrintable(name));
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut().toString(), shortcut);
        QCOMPARE(action->toolTip(), toolTip);
        QCOMPARE(action->statusTip(), statusTip);
    }

    void menusAndToolBarFollowTheirOrder()
    {
        startProgram();
        QMenu* file = mainForm->findChild<QMenu*>("MenuFile");
        QStringList entries;
        for (QAction* action : file->actions())
            entries << (action->isSeparator() ? "-" : action->isVisible() ? action->objectName() : "(hidden)");
        QCOMPARE(entries, (QStringList{"DeviceLoad", "FileNew", "FileOpen", "FileClose", "-", "FileSaveReport",
                                       "FilePrintReport", "-", "FileOrganizer", "FileImport", "(hidden)", "-",
                                       "FileExit"}));
        // Every menu's entries as the user reads them.
        auto captions = [](const char* menuName) {
            QStringList shown;
            for (QAction* action : mainForm->findChild<QMenu*>(menuName)->actions())
                shown << (action->isSeparator() ? "-" : action->text());
            return shown;
        };
        QCOMPARE(captions("MenuStudy"),
                 (QStringList{"Datos del estudio", "Parámetros del estudio", "Actualizar resultados"}));
        QCOMPARE(captions("MenuView"),
                 (QStringList{"Gráficos", "Curvas", "Tablas", "Histogramas", "Datos estadística",
                              "Conclusiones del estudio", "-", "Vista siguiente", "Vista anterior", "-", "Informe", "-",
                              "Barra de herramientas"}));
        QCOMPARE(captions("MenuConfig"), (QStringList{"Parámetros de análisis...", "Dispositivo de adquisición...",
                                                      "Datos institucionales...", "Lenguaje..."}));
        QCOMPARE(captions("MenuUtilities"), (QStringList{"Borrar grabadora...", "Editor de Protocolos"}));
        QCOMPARE(captions("MenuHelp"), (QStringList{"&Contenido", "&Indice", "&Acerca de..."}));
        QMenu* exportMenu = mainForm->findChild<QMenu*>("MenuExport");
        QCOMPARE(exportMenu->title(), QString("Exportar"));
        QVERIFY(!exportMenu->menuAction()->isEnabled());
        QCOMPARE(captions("MenuExport"), QStringList{"Estudios archivados..."});
        QVERIFY(!mainForm->findChild<QMenu*>("MenuUtilities")->menuAction()->isVisible());

        // The "Parámetros del estudio" entry has a hint of its own; the other
        // entries with their own caption keep their action's hint.
        QAction* studyData = mainForm->findChild<QMenu*>("MenuStudy")->actions().at(1);
        QCOMPARE(studyData->statusTip(), QString("Revisar/modificar los parámetros del estudio"));
        QAction* analysis = mainForm->findChild<QMenu*>("MenuConfig")->actions().at(0);
        QCOMPARE(analysis->statusTip(), QString("Modificar los parámetros de análisis del ECG"));
        QCOMPARE(studyData->isEnabled(), mainForm->StudyData->isEnabled());
        // The entry is a proxy of its own that follows its action both ways.
        QVERIFY(studyData != mainForm->StudyData);
        const bool wasEnabled = mainForm->StudyData->isEnabled();
        mainForm->StudyData->setEnabled(!wasEnabled);
        QCOMPARE(studyData->isEnabled(), !wasEnabled);
        mainForm->StudyData->setEnabled(wasEnabled);
        QCOMPARE(studyData->isEnabled(), wasEnabled);

        auto* toolBar = mainForm->findChild<QToolBar*>("ToolBar1");
        QStringList buttons;
        for (QAction* action : toolBar->actions())
            buttons << (action->isSeparator() ? "-" : action->objectName());
        QCOMPARE(buttons, (QStringList{"FileNew", "-", "ShowGraphics", "ShowCurves", "ShowDispersion",
                                       "ShowHistograms", "-", "ShowTables", "ShowData", "-", "StudyDemo",
                                       "ShowConclusion", "ShowReport", "-", "Update"}));
        QCOMPARE(toolBar->iconSize(), QSize(32, 32));
    }

    // No two entries of one menu, nor two menus of the bar, share an access key.
    void accessKeysAreUniqueInEveryLanguage_data()
    {
        QTest::addColumn<QString>("code");
        for (const char* code : {"es", "en", "it", "pt"})
            QTest::newRow(code) << code;
    }
    void accessKeysAreUniqueInEveryLanguage()
    {
        QFETCH(QString, code);
        Registry("Software\\ZALB\\DB").writeString("Config", "language/application", code.toStdString());
        startProgram();
        auto checkUnique = [](const QList<QAction*>& actions, const QString& where) {
            QMap<QChar, QString> seen;
            for (QAction* action : actions) {
                const QString text = action->text();
                const int at = text.indexOf('&');
                if (action->isSeparator() || at < 0 || at + 1 >= text.size())
                    continue;
                const QChar key = text.at(at + 1).toLower();
                QVERIFY2(!seen.contains(key), qPrintable(where + ": \"" + seen.value(key) + "\" and \"" + text + "\""));
                seen.insert(key, text);
            }
        };
        checkUnique(mainForm->menuBar()->actions(), "menu bar");
        for (QMenu* menu : mainForm->findChildren<QMenu*>())
            checkUnique(menu->actions(), menu->objectName());
    }

    void laterDialogsArePresentButDisabled()
    {
        startProgram();
        mainForm->updateMenus();
        for (const char* name : {"FileSaveReport", "FilePrintReport"}) // no study window
            QVERIFY2(!mainForm->findChild<QAction*>(name)->isEnabled(), name);
        openDirectly(1);
        mainForm->updateMenus();
        for (const char* name : {"StudyUpdateResults", "HelpIndex"})
            QVERIFY2(!mainForm->findChild<QAction*>(name)->isEnabled(), name);
        for (const char* name : {"FileSaveReport", "FilePrintReport", "FileOpen", "FileClose", "FileExit",
                                 "ShowGraphics", "ShowReport", "ActionNextView",
                                 "HelpContents", "ActionShowToolbar", "FileNew", "DeviceLoad", "StudyDemo",
                                 "StudyData", "ConfigAnalysis", "ConfigSource", "UtilClearRecorder", "ProtocolEdit",
                                 "FileOrganizer", "FileImport", "ConfigInstitutionData", "ConfigLanguage", "HelpAbout"})
            QVERIFY2(mainForm->findChild<QAction*>(name)->isEnabled(), name);
        mainForm->activeChild()->getStudy()->modified = false;
    }

    void toolBarSettingPersistsAcrossRestart()
    {
        startProgram();
        auto* toolBar = mainForm->findChild<QToolBar*>("ToolBar1");
        QVERIFY(!toolBar->isHidden());
        QVERIFY(mainForm->ActionShowToolbar->isChecked());
        mainForm->ActionShowToolbar->trigger();
        QVERIFY(toolBar->isHidden());
        mainForm->updateMenus();
        QVERIFY(!mainForm->ActionShowToolbar->isChecked());
        uitest::resetProgram(); // leaving writes the setting
        QVERIFY(!Registry("Software\\ZALB").readBool("MainForm", "ShowToolbar", true));

        startProgram();
        toolBar = mainForm->findChild<QToolBar*>("ToolBar1");
        QVERIFY(toolBar->isHidden());
        mainForm->ActionShowToolbar->trigger();
        QVERIFY(!toolBar->isHidden());
        uitest::resetProgram();
        QVERIFY(Registry("Software\\ZALB").readBool("MainForm", "ShowToolbar", false));
    }

    void openingThroughTheDialogShowsTheStudy()
    {
        startProgram();
        TMDIChild* child = openThroughDialog(1);
        QVERIFY(child);
        QCOMPARE(windowCount(), 1);
        QCOMPARE(child->windowTitle(), QString("Estudio: María José García Pérez - 13/03/2024"));
        QVERIFY(mainForm->mdiArea()->activeSubWindow()->isMaximized());
        QVERIFY(zalbDatabase->isStudyOpen(1));
        QVERIFY(!child->getStudy()->needsAnalysis());
        QVERIFY(child->getStudy()->totalAnalyzer);
        mainForm->updateMenus();
        QVERIFY(mainForm->ShowGraphics->isChecked());
        QVERIFY(mainForm->ShowTables->isChecked());
        QVERIFY(!mainForm->ShowData->isChecked());
        QVERIFY(!mainForm->Update->isEnabled());
    }

    void captionInEnglishAndWithoutDate()
    {
        Registry("Software\\ZALB\\DB").writeString("Config", "language/application", "en");
        startProgram();
        TZALBStudy* study = zalbDatabase->openStudy(2);
        QCOMPARE(TMainForm::studyCaption(study), QString("Study: Roberto Luis Fernández - 09/04/2024"));
        study->setStudyDateTime("00000000000000");
        QCOMPARE(TMainForm::studyCaption(study), QString("Study: Roberto Luis Fernández - "));
        zalbDatabase->closeStudy(study);
    }

    void studyAlreadyOpenIsRefusedByTheDialog()
    {
        MessageRecorder messages;
        startProgram();
        openThroughDialog(2);
        QCOMPARE(windowCount(), 1);
        bool stayedOpen = false;
        whenDialogShows([&](TFormOpenStudy* dialog) {
            selectStudy(dialog, 2);
            dialog->Button1->click();
            stayedOpen = dialog->isVisible();
            dialog->Button2->click();
        });
        mainForm->FileOpen->trigger();
        QVERIFY(stayedOpen);
        QCOMPARE(messages.texts(), QStringList{"El estudio seleccionado ya se encuentra abierto en edición"});
        QCOMPARE(windowCount(), 1);

        // Once its window is closed the same study opens again.
        mainForm->FileClose->trigger();
        QCOMPARE(windowCount(), 0);
        QVERIFY(!zalbDatabase->isStudyOpen(2));
        QVERIFY(openThroughDialog(2));
        QCOMPARE(windowCount(), 1);
    }

    void refusedStudiesGoBackToTheStore_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("message");
        QTest::newRow("one measurement") << "single"
                                         << "Error al abrir estudio: El estudio no tiene mediciones suficientes: se "
                                            "necesitan al menos dos para analizarlo.";
        QTest::newRow("new study") << "new"
                                   << "Error al abrir estudio: Esta función aún no está implementada.";
        QTest::newRow("broken study file") << "broken" << "Error al abrir estudio: ";
    }
    void refusedStudiesGoBackToTheStore()
    {
        QFETCH(QString, edit);
        QFETCH(QString, message);
        const auto file = uitest::storeFolder() / "00000002.zalb";
        std::string text = uitest::readLatin1File(file);
        if (edit == "single") {
            // Keep only the first event.
            size_t second = text.find("<event id=\"2\"");
            size_t end = text.find("</resultSet>");
            text.erase(second, end - second);
        } else if (edit == "new") {
            auto index = uitest::storeFolder() / "STUDIES";
            std::string studies = uitest::readLatin1File(index);
            size_t at = studies.find("ACQUIRED_STUDY");
            studies.replace(at, 14, "NEW_STUDY");
            std::ofstream(index, std::ios::binary) << studies;
        } else {
            text.erase(text.size() / 2);
        }
        std::ofstream(file, std::ios::binary) << text;

        MessageRecorder messages;
        startProgram();
        // A new study is never listed by the dialog; the open road refuses it all the same.
        if (edit == "new")
            mainForm->openStoredStudy(2);
        else
            openThroughDialog(2);
        QCOMPARE(windowCount(), 0);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.startsWith(message), qPrintable(messages.last().text));
        QCOMPARE(messages.last().kind, MessageKind::Plain);
        QVERIFY(!zalbDatabase->isStudyOpen(2));
    }

    void viewActionsShowHideAndCycle()
    {
        startProgram();
        TMDIChild* child = openDirectly(1);
        auto visibleViews = [child] {
            QStringList names;
            for (const char* name : {"graphics", "curves", "dispersion", "histograms", "conclusion", "report", "tables",
                                     "data"})
                if (child->isViewVisible(name))
                    names << name;
            return names;
        };
        QCOMPARE(visibleViews(), (QStringList{"graphics", "tables"}));

        mainForm->updateMenus();
        mainForm->ShowData->trigger(); // not selected: shows
        QCOMPARE(visibleViews(), (QStringList{"graphics", "tables", "data"}));
        QVERIFY(mainForm->ShowData->isChecked());
        mainForm->ShowData->trigger(); // selected: hides
        QCOMPARE(visibleViews(), (QStringList{"graphics", "tables"}));

        mainForm->ShowCurves->trigger();
        QCOMPARE(visibleViews(), (QStringList{"curves", "tables"}));
        QVERIFY(mainForm->ShowCurves->isChecked());
        QVERIFY(!mainForm->ShowGraphics->isChecked());
        mainForm->ShowCurves->trigger();
        QCOMPARE(visibleViews(), (QStringList{"tables"}));

        // The cycle, forward from nothing visible, then around.
        const QStringList forward = {"graphics", "curves", "dispersion", "histograms", "conclusion", "report", "graphics"};
        for (const QString& expected : forward) {
            mainForm->ActionNextView->trigger();
            QVERIFY2(child->isViewVisible(expected), qPrintable(expected));
        }
        // After the report, the table stays hidden.
        QVERIFY(!child->isViewVisible("tables"));
        const QStringList backward = {"report", "conclusion", "histograms", "dispersion", "curves", "graphics"};
        for (const QString& expected : backward) {
            mainForm->ActionPreviousView->trigger();
            QVERIFY2(child->isViewVisible(expected), qPrintable(expected));
        }
    }

    void saveWritesTheStudyFile()
    {
        startProgram();
        TMDIChild* child = openDirectly(1);
        TZALBStudy* study = child->getStudy();
        mainForm->updateMenus();
        QVERIFY(!mainForm->Update->isEnabled());

        study->setProperty("comments", "Control en tres meses");
        study->modified = true;
        mainForm->updateMenus();
        QVERIFY(mainForm->Update->isEnabled());
        mainForm->Update->trigger();
        QVERIFY(!study->modified);
        QVERIFY(!mainForm->Update->isEnabled());
        QVERIFY(uitest::readLatin1File(uitest::storeFolder() / "00000001.zalb").find("Control en tres meses") !=
                std::string::npos);
    }

    void closeAsksToSaveAModifiedStudy_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Yes saves and closes") << int(Answer::Yes) << true << true;
        QTest::newRow("No closes without saving") << int(Answer::No) << true << false;
        QTest::newRow("Cancel keeps the window") << int(Answer::Cancel) << false << false;
    }
    void closeAsksToSaveAModifiedStudy()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        MessageRecorder messages;
        startProgram();
        TMDIChild* child = openDirectly(1);
        TZALBStudy* study = child->getStudy();
        study->setProperty("comments", "Revisado");
        study->modified = true;
        messages.answerNext(static_cast<Answer>(answer));
        mainForm->FileClose->trigger();

        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, MessageKind::YesNoCancel);
        QCOMPARE(messages.last().caption, QString("ATENCIÓN"));
        QCOMPARE(messages.last().text, QString("¿Desea guardar las modificaciones efectuadas a este estudio?"));
        QCOMPARE(windowCount(), closed ? 0 : 1);
        QCOMPARE(zalbDatabase->isStudyOpen(1), !closed);
        const bool fileHasIt =
            uitest::readLatin1File(uitest::storeFolder() / "00000001.zalb").find("Revisado") != std::string::npos;
        QCOMPARE(fileHasIt, saved);
        if (!closed)
            QVERIFY(study->modified);
    }

    void closingAnUnmodifiedStudyAsksNothing()
    {
        MessageRecorder messages;
        startProgram();
        openDirectly(2);
        mainForm->FileClose->trigger();
        QCOMPARE(messages.count(), 0);
        QCOMPARE(windowCount(), 0);
        QVERIFY(!zalbDatabase->isStudyOpen(2));
    }

    void shutDownStopsAtTheFirstRefusal()
    {
        uitest::addThirdStudy();
        MessageRecorder messages;
        startProgram();
        TMDIChild* first = openDirectly(1);
        TMDIChild* second = openDirectly(2);
        TMDIChild* third = openDirectly(3);
        QVERIFY(first && second && third);
        second->getStudy()->modified = true;
        messages.answerNext(Answer::Cancel);

        QVERIFY(!mainForm->close());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(windowCount(), 2);
        QVERIFY(!zalbDatabase->isStudyOpen(1));
        QVERIFY(zalbDatabase->isStudyOpen(2));
        QVERIFY(zalbDatabase->isStudyOpen(3));
        QVERIFY(second->getStudy()->modified);

        // Asked again, the answer No lets everything close.
        messages.answerNext(Answer::No);
        QVERIFY(mainForm->close());
        QCOMPARE(windowCount(), 0);
        QVERIFY(!zalbDatabase->isStudyOpen(2) && !zalbDatabase->isStudyOpen(3));
    }

    void failingSaveKeepsTheWindowAndTheChanges()
    {
        MessageRecorder messages;
        startProgram();
        TMDIChild* child = openDirectly(1);
        TZALBStudy* study = child->getStudy();
        // A folder in the study file's place: no file can be written there.
        const auto file = uitest::storeFolder() / "00000001.zalb";
        std::filesystem::remove(file);
        std::filesystem::create_directory(file);
        study->modified = true;

        mainForm->updateMenus();
        mainForm->Update->trigger();
        QCOMPARE(messages.count(), 1);
        QVERIFY(study->modified);

        messages.clear();
        messages.answerNext(Answer::Yes);
        mainForm->FileClose->trigger();
        QCOMPARE(messages.count(), 2); // the question, then the failure
        QCOMPARE(messages.last().kind, MessageKind::Plain);
        QCOMPARE(windowCount(), 1);
        QVERIFY(study->modified);
        QVERIFY(zalbDatabase->isStudyOpen(1));

        std::filesystem::remove(file);
        messages.answerNext(Answer::Yes);
        mainForm->FileClose->trigger();
        QCOMPARE(windowCount(), 0);
        QVERIFY(std::filesystem::is_regular_file(file));
    }

    void missingHelpDocumentIsReported()
    {
        MessageRecorder messages;
        startProgram();
        QCOMPARE(mainForm->helpFile(), QString::fromStdString(translation::localeDir()) + "/ZALB.pdf");
        mainForm->HelpContents->trigger();
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.startsWith("No se encontró el documento de ayuda: "));
    }

    void retranslatesFromTheSpanishTexts()
    {
        startProgram();
        translation::setLanguage("en");
        mainForm->retranslate();
        QCOMPARE(mainForm->FileOpen->text(), QString("&Open study"));
        QCOMPARE(mainForm->FileOpen->statusTip(), QString("Opens an existing study for review/editing"));
        QCOMPARE(formOpenStudy->windowTitle(), QString("Open study"));
        QCOMPARE(mainForm->helpFile(), QString::fromStdString(translation::localeDir()) + "/ZALB-en.pdf");
        translation::setLanguage("es");
        mainForm->retranslate();
        QCOMPARE(mainForm->FileOpen->text(), QString("&Abrir estudio"));
        QCOMPARE(formOpenStudy->listStudies->headerItem()->text(0), QString("Estudio N°"));
    }

    void repairsOfTheStoreAreShownOnce()
    {
        {
            std::ofstream broken(uitest::storeFolder() / "STUDIES", std::ios::trunc);
            broken << "<studyTable version=\"1\"><study";
        }
        MessageRecorder messages;
        startProgram();
        mainForm->showStoreWarnings();
        QCOMPARE(messages.count(), 1);
        QVERIFY(messages.last().text.startsWith("El almacén de estudios se ha reparado:\n"));
        QVERIFY(messages.last().text.contains("STUDIES"));
        // The store's own words, in the program's language.
        QVERIFY2(messages.last().text.contains("No se pudo leer el índice de estudios (") &&
                     messages.last().text.contains("El índice de estudios se reconstruyó a partir de los archivos"),
                 qPrintable(messages.last().text));
        mainForm->showStoreWarnings();
        QCOMPARE(messages.count(), 1);

        startProgram();
        mainForm->showStoreWarnings();
        QCOMPARE(messages.count(), 1); // the rebuilt index reads cleanly the next time
    }

    void noExceptionCrossesTheEventLoop()
    {
        MessageRecorder messages;
        startProgram();
        QObject thrower;
        QTimer::singleShot(0, &thrower, [] { throw zalb::Failure("disco lleno"); });
        QTest::qWait(20);
        QCOMPARE(messages.texts(), QStringList{"disco lleno"});
    }
};

int main(int argc, char** argv)
{
    zalb::uitest::prepareEnvironment();
    TZalbApplication app(argc, argv);
    app.setApplicationDisplayName("Pelomirax ZALB");
    MainFormUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainFormUiTest.moc"
