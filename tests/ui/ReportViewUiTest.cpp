// The report view of the study window and the two report dialogs, and the
// whole path through the program: open a study, show its report, save it as PDF.
#include "tests/ui/UiTestSupport.h"

#include "platform/ErrorGuard.h"
#include "platform/Errors.h"
#include "platform/FileDialogs.h"
#include "platform/Registry.h"
#include "platform/Translation.h"
#include "report/ReportForms.h"
#include "report/ReportStartup.h"
#include "report/fReportDataEditor.h"
#include "report/fReportOptions.h"
#include "report/frReport.h"
#include "reportengine/FR_Class.h"
#include "reportengine/FR_View.h"
#include "study/ReportData.h"
#include "study/ZALBAnalyzer.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "tests/reportengine/RunSupport.h"
#include "tests/support/TestEnv.h"
#include "reportengine/FR_PrDlg.h"
#include "reportengine/FR_PrntrQt.h"
#include "reportengine/Fr_utilsQt.h"
#include "ui/Forms.h"
#include "ui/MDIChild.h"
#include "ui/MainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <string>
#include <vector>

using namespace zalb;
using namespace zalb::ui;
using zalb::uitest::MessageRecorder;

namespace {

// A store that records which configuration keys are written, in order.
class RecordingStore : public TRawFileZALBDatabase {
public:
    using TRawFileZALBDatabase::TRawFileZALBDatabase;
    std::vector<std::pair<std::string, std::string>> written;
    void writeConfigString(const std::string& key, const std::string& value) override
    {
        written.emplace_back(key, value);
        TRawFileZALBDatabase::writeConfigString(key, value);
    }
};

std::string quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

// qpdf's verdict and the text pdftotext reads.
std::string checkedPdfText(const std::filesystem::path& pdf)
{
    const auto check = test::runCommand("qpdf --check " + quoted(pdf) + " 2>&1");
    if (check.status != 0)
        return "qpdf failed: " + check.output;
    return test::runCommand("pdftotext -layout " + quoted(pdf) + " - 2>&1").output;
}

// The text field of the selector shows the name whole.
bool wideEnough(const QComboBox& combo, const std::string& name)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    return field.width() >= combo.fontMetrics().horizontalAdvance(QString::fromStdString(name));
}

} // namespace

class ReportViewUiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        uitest::installSampleStore();
        store = new RecordingStore();
        zalbDatabase = store;
        reportStartup();
        formReportOptions = new TFormReportOptions();
        formReportDataEditor = new TFormReportDataEditor();
    }
    void cleanupTestCase()
    {
        delete formReportDataEditor;
        delete formReportOptions;
        formReportDataEditor = nullptr;
        formReportOptions = nullptr;
    }

    void zoomSteps_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::newRow("7") << 7.0 << 10.0 << 7.0;
        QTest::newRow("10") << 10.0 << 25.0 << 10.0;
        QTest::newRow("120") << 120.0 << 150.0 << 100.0;
        QTest::newRow("300") << 300.0 << 300.0 << 200.0;
        QTest::newRow("400") << 400.0 << 400.0 << 200.0;
    }
    void zoomSteps()
    {
        QFETCH(double, zoom);
        QFETCH(double, in);
        QFETCH(double, out);
        QCOMPARE(TFrameReport::zoomInStep(zoom), in);
        QCOMPARE(TFrameReport::zoomOutStep(zoom), out);
    }

    void proposedFileNameAndCaptions()
    {
        TZALBStudy* study = zalbDatabase->openStudy(1);
        TFrameReport frame;
        frame.setStudy(study);
        const QString surname = QString::fromUtf8(study->getProperty("patient/surname"));
        const QString name = QString::fromUtf8(study->getProperty("patient/name"));
        QCOMPARE(frame.proposedFileName(), surname + " " + name + " - Informe ZALB");
        study->setProperty("patient/surname", "");
        QCOMPARE(frame.proposedFileName(), " " + name + " - Informe ZALB");
        QCOMPARE(frame.ActionZoomIn->shortcut(), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
        QCOMPARE(frame.ActionSave->text(), QString("Guardar"));
        QCOMPARE(frame.ActionSave->toolTip(), QString("Guardar informe"));
        QVERIFY(frame.acStick->isChecked());
        zalbDatabase->closeStudy(study);
    }

    void nothingBeforeTheFirstBuild()
    {
        TFrameReport frame;
        MessageRecorder messages;
        frame.saveReport();
        frame.printReport();
        frame.buildReport(); // no study
        QCOMPARE(messages.count(), 0);
        QVERIFY(!frame.currentReport());
    }

    void styleActionsRebuildKeepingThePage()
    {
        TZALBStudy* study = openAnalysed(1);
        TFrameReport frame;
        frame.setStudy(study);
        frame.show();
        frame.buildReport();
        TfrReport* first = frame.currentReport();
        QVERIFY(first);
        QVERIFY(frame.frPreview->GetAllPages() >= 3);
        frame.ActionNext->trigger();
        frame.ActionNext->trigger();
        QCOMPARE(frame.currentPage(), 3);
        frame.acHipo->trigger();
        QCOMPARE(int(frame.viewStyle()), 2);
        QVERIFY(frame.acHipo->isChecked() && !frame.acStick->isChecked());
        QVERIFY(frame.currentReport() != first);
        QCOMPARE(frame.currentPage(), 3);
        // A tag outside the styles rebuilds without changing the style.
        QAction odd("odd");
        odd.setData(7);
        frame.acDistExecute(&odd);
        QCOMPARE(int(frame.viewStyle()), 2);
        zalbDatabase->closeStudy(study);
    }

    void zoomActionsStepThePreview_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::newRow("7") << 7.0 << 10.0 << 7.0;
        QTest::newRow("300") << 300.0 << 300.0 << 200.0;
        QTest::newRow("400") << 400.0 << 400.0 << 200.0;
        QTest::newRow("10") << 10.0 << 25.0 << 10.0;
        QTest::newRow("120") << 120.0 << 150.0 << 100.0;
    }
    void zoomActionsStepThePreview()
    {
        QFETCH(double, zoom);
        QFETCH(double, in);
        QFETCH(double, out);
        TZALBStudy* study = openAnalysed(1);
        TFrameReport frame;
        frame.setStudy(study);
        frame.show();
        frame.buildReport();
        frame.setZoom(zoom);
        frame.ActionZoomIn->trigger();
        QCOMPARE(frame.zoom(), in);
        frame.setZoom(zoom);
        frame.ActionZoomOut->trigger();
        QCOMPARE(frame.zoom(), out);
        frame.ActionZoomOriginal->trigger();
        QCOMPARE(frame.zoom(), 100.0);
        zalbDatabase->closeStudy(study);
    }

    void printsEveryPageThroughThePrintDialog()
    {
        auto printers = std::make_shared<runtest::FakeJobPrinters>();
        frEngine().Prn->SetPrinter(printers);
        TZALBStudy* study = openAnalysed(1);
        TFrameReport frame;
        frame.setStudy(study);
        frame.show();
        frame.buildReport();
        const int pages = frame.frPreview->GetAllPages();
        QVERIFY(pages >= 3);
        frame.setCurrentPage(2);
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = dynamic_cast<TfrPrintForm*>(w); dialog && dialog->isVisible())
                    dialog->OkB->click();
        });
        MessageRecorder messages;
        frame.printReport();
        QCOMPARE(messages.count(), 0);
        QCOMPARE(int(printers->Jobs.size()), 1);
        QCOMPARE(int(printers->Jobs[0].Pages.size()), pages);
        QVERIFY(printers->Jobs[0].Ended);
        QCOMPARE(frame.currentPage(), 2);
        QCOMPARE(frame.frPreview->GetAllPages(), pages); // the pages came back to the preview
        frEngine().Prn->SetPrinter(nullptr);
        zalbDatabase->closeStudy(study);
    }

    void exclusionStartsAsStoredAndWritesTheOption()
    {
        TZALBStudy* study = openAnalysed(1);
        study->getReportData()->setOption("printExcluded", "TRUE");
        TFrameReport frame;
        frame.setStudy(study);
        frame.show();
        QVERIFY(frame.tbExclude && frame.tbExclude->isChecked());
        frame.tbExclude->click();
        QCOMPARE(std::string(study->getReportData()->getOption("printExcluded")), std::string("false"));
        QVERIFY(frame.currentReport());
        frame.tbExclude->click();
        QCOMPARE(std::string(study->getReportData()->getOption("printExcluded")), std::string("true"));
        zalbDatabase->closeStudy(study);
    }

    void letterheadWritesTheFiveKeysInOrder()
    {
        auto& headings = zalbDatabase->getHeadings();
        headings.clear();
        headings.push_back({"Clínica Norte", "Cardiología", "", "Calle 1", "Tel. 2", "false"});
        headings.push_back({"Hospital Sur", "Clínica", "", "Av. 3", "Tel. 4", "false"});
        zalbDatabase->writeConfigString("institution/name", "hospital sur");
        TZALBStudy* study = openAnalysed(1);
        TFrameReport frame;
        frame.setStudy(study);
        frame.show();
        frame.fillHeadings();
        QCOMPARE(frame.cbHeadings->count(), 2);
        QCOMPARE(frame.cbHeadings->currentIndex(), 1); // the exact search ignores case
        zalbDatabase->writeConfigString("institution/name", "gone");
        frame.fillHeadings();
        QCOMPARE(frame.cbHeadings->currentIndex(), -1);
        store->written.clear();
        frame.ActionHeadingExecute(); // no selection: nothing
        QVERIFY(store->written.empty());
        QVERIFY(!frame.currentReport());
        frame.cbHeadings->setCurrentIndex(0);
        frame.ActionHeadingExecute();
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"institution/name", "Clínica Norte"}, {"institution/department", "Cardiología"},
            {"institution/data[0]", "Calle 1"},    {"institution/data[1]", "Tel. 2"},
            {"institution/logo", ""}};
        QVERIFY(store->written == expected);
        QVERIFY(frame.currentReport());
        headings.clear();
        zalbDatabase->closeStudy(study);
    }

    void failingBuildKeepsTheShownReport()
    {
        TZALBStudy* study = openAnalysed(1);
        TFrameReport frame;
        frame.setStudy(study);
        frame.show();
        frame.buildReport();
        TfrReport* shown = frame.currentReport();
        QVERIFY(shown);
        // A study whose analyses are gone and whose protocol no longer reads.
        std::array<TZALBAnalyzer*, 4> kept = {study->totalAnalyzer, study->awakeAnalyzer, study->asleepAnalyzer,
                                              study->specialAnalyzer};
        const std::string sleep = study->getSleepTime();
        study->totalAnalyzer = study->awakeAnalyzer = study->asleepAnalyzer = study->specialAnalyzer = nullptr;
        study->setSleepTime("25:00");
        MessageRecorder messages;
        frame.buildReport();
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.texts().first().startsWith("Error durante generación del informe: "),
                 qPrintable(messages.texts().first()));
        QCOMPARE(frame.currentReport(), shown);
        study->setSleepTime(sleep.c_str());
        if (!study->totalAnalyzer) {
            study->totalAnalyzer = kept[0];
            study->awakeAnalyzer = kept[1];
            study->asleepAnalyzer = kept[2];
            study->specialAnalyzer = kept[3];
        } else {
            for (TZALBAnalyzer* a : kept)
                delete a;
        }
        zalbDatabase->closeStudy(study);
    }

    void optionsDialogRoundTrip()
    {
        TZALBStudy* study = zalbDatabase->openStudy(1);
        TZALBReportData* data = study->getReportData();
        data->setOption("printStatistics", "TRUE");
        data->setOption("printSeriesGraphic", "1");
        TFormReportOptions& dialog = *formReportOptions;
        dialog.setReportData(nullptr);
        QVERIFY_THROWS_EXCEPTION(zalb::Failure, dialog.FormShow());
        dialog.setReportData(data);
        dialog.FormShow();
        QVERIFY(dialog.checkPrintStatistics->isChecked());
        QVERIFY(!dialog.checkPrintSeriesGraphic->isChecked());
        QVERIFY(dialog.checkPrintDataTable->isChecked());
        QVERIFY(!dialog.checkPrintCorrelationGraphic->isChecked());
        dialog.checkPrintCorrelationGraphic->setChecked(true);
        dialog.checkPrintDataTable->setChecked(false);
        dialog.btOK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(std::string(data->getOption("printStatistics")), std::string("true"));
        QCOMPARE(std::string(data->getOption("printSeriesGraphic")), std::string("false"));
        QCOMPARE(std::string(data->getOption("printCorrelationGraphic")), std::string("true"));
        QCOMPARE(std::string(data->getOption("printDataTable")), std::string("false"));
        // Cancel leaves the stored options alone.
        dialog.FormShow();
        dialog.checkPrintDataTable->setChecked(true);
        dialog.btCancel->click();
        QCOMPARE(std::string(data->getOption("printDataTable")), std::string("false"));
        zalbDatabase->closeStudy(study);
    }

    void aFailedSaveIsShownAndTheDialogStaysOpen()
    {
        // Report data whose file cannot be written: its folder does not exist.
        TXmlFileZALBReportData data((test::freshFolder("gone") / "missing" / "study.report").string().c_str(), false);
        MessageRecorder messages;
        TFormReportOptions& options = *formReportOptions;
        options.setReportData(&data);
        options.FormShow();
        options.setResult(0);
        options.btOK->click();
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.texts().first().startsWith("Error al guardar las opciones del informe: "),
                 qPrintable(messages.texts().first()));
        QCOMPARE(options.result(), 0);
        TFormReportDataEditor& editor = *formReportDataEditor;
        editor.setReportData(&data);
        editor.FormShow();
        editor.setResult(0);
        editor.btOK->click();
        QCOMPARE(messages.count(), 2);
        QCOMPARE(editor.result(), 0);
    }

    void dataEditorRoundTrip()
    {
        TZALBStudy* study = zalbDatabase->openStudy(1);
        TZALBReportData* data = study->getReportData();
        data->setUserData("maxBPMvalue", "120");
        TFormReportDataEditor& dialog = *formReportDataEditor;
        dialog.setReportData(nullptr);
        QVERIFY_THROWS_EXCEPTION(zalb::Failure, dialog.FormShow());
        dialog.setReportData(data);
        dialog.FormShow();
        QCOMPARE(dialog.dataGrid->rowCount(), 5);
        QCOMPARE(dialog.dataGrid->item(0, 0)->text(), QString("Frecuencia cardíaca promedio 24 hs."));
        QCOMPARE(dialog.dataGrid->item(3, 1)->text(), QString("120"));
        QCOMPARE(dialog.dataGrid->item(0, 1)->text(), QString());
        dialog.dataGrid->item(0, 1)->setText(" 75 ");
        dialog.dataGrid->item(3, 1)->setText("   ");
        dialog.btOK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(std::string(data->getUserData("avgBPMvalue")), std::string("75"));
        QVERIFY(!data->hasUserData("maxBPMvalue"));
        dialog.FormShow();
        dialog.dataGrid->item(1, 1)->setText("50");
        dialog.btCancel->click();
        QVERIFY(!data->hasUserData("minBPMvalue"));
        zalbDatabase->closeStudy(study);
    }

private:
    TZALBStudy* openAnalysed(int number)
    {
        TZALBStudy* study = zalbDatabase->openStudy(number);
        study->dataChanged();
        return study;
    }

    RecordingStore* store = nullptr;
};

// The real program on the sample store: open a study, show its report, save it.
class ReportFlowUiTest : public QObject {
    Q_OBJECT
private slots:
    void savesTheShownReportAsPdf_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("es") << "" << QStringList{"Paciente", "Estadísticas", "Tabla de Datos"};
        QTest::newRow("en") << "en" << QStringList{"Patient", "Statistics", "Data table"};
    }
    void savesTheShownReportAsPdf()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, words);
        uitest::installSampleStore();
        uitest::clearSettings();
        uitest::resetProgram();
        createForms();
        zalbDatabase->writeConfigString("language/report", language.toStdString());
        mainForm->resize(1024, 720);
        mainForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainForm));
        MessageRecorder messages;

        TZALBStudy* study = zalbDatabase->openStudy(1);
        mainForm->analyzeStudy(study);
        TMDIChild* child = mainForm->openStudyWindow(study);
        QVERIFY(child);
        child->showView("report");
        auto* frame = dynamic_cast<TFrameReport*>(child->report);
        QVERIFY(frame && frame->isVisible());
        QVERIFY(frame->currentReport());
        // The preview holds the prepared pages; the report lends them.
        QVERIFY(frame->frPreview->GetAllPages() >= 5);
        QCOMPARE(frame->currentPage(), 1);

        if (language.isEmpty()) {
            child->resize(900, 600);
            QApplication::processEvents();
            child->grab().save("report-view.png");
        }
        const std::filesystem::path pdf = test::freshFolder("saved") / "informe.pdf";
        QString proposed, suffix;
        setFileResponder([&](const FileRequest& request) -> QString {
            proposed = request.fileName;
            suffix = request.defaultSuffix;
            return QString::fromStdString(pdf.string());
        });
        child->doAction("saveReport");
        setFileResponder(nullptr);
        QCOMPARE(messages.count(), 0);
        QVERIFY(proposed.endsWith(" - Informe ZALB"));
        QCOMPARE(suffix, QString("pdf"));
        QVERIFY(std::filesystem::exists(pdf));
        const std::string text = checkedPdfText(pdf);
        QVERIFY2(text.find("qpdf failed") == std::string::npos, text.c_str());
        const std::string name = study->getProperty("patient/name");
        const std::string surname = study->getProperty("patient/surname");
        QVERIFY2(text.find(name) != std::string::npos, name.c_str());
        QVERIFY2(text.find(surname) != std::string::npos, surname.c_str());
        for (const QString& word : words)
            QVERIFY2(text.find(word.toStdString()) != std::string::npos, qPrintable(word));
        for (const TZALBAnalyzer* period : {study->totalAnalyzer, study->awakeAnalyzer, study->asleepAnalyzer}) {
            const std::string mean = std::to_string(period->stats[TZALBAnalyzer::PS].mean);
            QVERIFY2(text.find(mean) != std::string::npos, mean.c_str());
        }
        const double vrta = study->totalAnalyzer->stats[TZALBAnalyzer::PS].vrta;
        const char* dip = vrta < 0 ? "Riser" : vrta < 10 ? "Non Dipper" : vrta < 20 ? "Dipper" : "Over Dipper";
        QVERIFY2(text.find(dip) != std::string::npos, dip);
        QCOMPARE(QString::fromStdString(translation::language()), QString("es"));
        QCOMPARE(QString::fromStdString(translation::currentDomain()), QString("default"));
        zalbDatabase->writeConfigString("language/report", "");
    }

    // The letterhead selector stays in the tool row at every width, as wide as
    // the names it lists; the buttons that do not fit are in the overflow
    // menu and work from there.
    void letterheadSelectorWithinReach_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("overflows");
        QTest::addColumn<bool>("whole"); // the long name whole in the closed box
        QTest::newRow("es 1920") << "es" << 1920 << false << true;
        QTest::newRow("es 1280") << "es" << 1280 << true << true;
        QTest::newRow("en 1280") << "en" << 1280 << true << true;
        QTest::newRow("es 800") << "es" << 800 << true << false;
    }
    void letterheadSelectorWithinReach()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        QFETCH(bool, overflows);
        QFETCH(bool, whole);
        uitest::installSampleStore();
        uitest::clearSettings();
        uitest::resetProgram();
        Registry("Software\\ZALB\\DB").writeString("Config", "language/application", language.toStdString());
        createForms();
        const std::string longName = "Hospital Universitario de Cardiología y Cirugía Cardiovascular";
        zalbDatabase->getHeadings() = {{longName, "Unidad de Hipertensión", "", "Av. Libertador 1234", "", "true"},
                                       {"Clínica Norte", "Cardiología", "", "Calle 1", "Tel. 2", "false"}};
        zalbDatabase->writeConfigString("institution/name", longName);
        mainForm->resize(width, 800);
        mainForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainForm));
        MessageRecorder messages;
        TZALBStudy* study = zalbDatabase->openStudy(1);
        mainForm->analyzeStudy(study);
        TMDIChild* child = mainForm->openStudyWindow(study);
        child->showView("report");
        QApplication::processEvents();
        auto* frame = dynamic_cast<TFrameReport*>(child->report);
        QVERIFY(frame && frame->currentReport());

        // The selector: shown whole inside the frame, the default selected.
        QComboBox* selector = frame->cbHeadings;
        QVERIFY(selector->isVisible() && frame->lbHeading->isVisible());
        QVERIFY(frame->rect().contains(QRect(selector->mapTo(frame, QPoint(0, 0)), selector->size())));
        QCOMPARE(selector->currentIndex(), 0);
        QVERIFY2(wideEnough(*selector, longName) == whole, qPrintable(QString::number(selector->width())));
        QVERIFY(wideEnough(*selector, "Clínica Norte"));
        selector->showPopup();
        QTRY_VERIFY(selector->view()->isVisible());
        const int listWidth = selector->view()->viewport()->width();
        selector->hidePopup();
        QVERIFY2(listWidth >= selector->view()->fontMetrics().horizontalAdvance(QString::fromStdString(longName)),
                 qPrintable(QString::number(listWidth)));

        // The overflow holds every button the bar hides, enabled.
        auto* more = frame->ToolBar1->findChild<QToolButton*>("qt_toolbar_ext_button");
        QVERIFY(more);
        QCOMPARE(more->isVisible(), overflows);
        if (overflows) {
            QList<QAction*> hidden;
            for (QAction* action : frame->ToolBar1->actions())
                if (action->isVisible() && !action->isSeparator() && frame->ToolBar1->widgetForAction(action)->isHidden())
                    hidden << action;
            QVERIFY(!hidden.isEmpty());
            QStringList problems;
            bool opened = false;
            QTimer::singleShot(50, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                opened = true;
                for (QAction* action : hidden)
                    if (!menu->actions().contains(action) || !action->isEnabled())
                        problems << action->objectName();
                menu->close();
            });
            QTest::mouseClick(more, Qt::LeftButton);
            QTRY_VERIFY(opened);
            QVERIFY2(problems.isEmpty(), qPrintable("not in the overflow: " + problems.join(", ")));
        }

        // The other letterhead, chosen with the keyboard.
        selector->setFocus();
        QTest::keyClick(selector, Qt::Key_Down);
        QCOMPARE(selector->currentIndex(), 1);
        QCOMPARE(zalbDatabase->readConfigString("institution/name"), std::string("Clínica Norte"));
        QCOMPARE(zalbDatabase->readConfigString("institution/department"), std::string("Cardiología"));
        QVERIFY2(messages.count() == 0, qPrintable(messages.texts().join("\n")));
        mainForm->close();
        uitest::resetProgram();
    }

    // Ctrl+G and Ctrl+I on the main window while a study shows its graphics:
    // the report view comes up, then the save dialog or the print dialog,
    // answered as the user would; the PDF printer writes a file.
    void reportKeysOfTheMainWindow_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("answered");
        QTest::newRow("Ctrl+G saves") << false << true;
        QTest::newRow("Ctrl+G cancelled") << false << false;
        QTest::newRow("Ctrl+I prints") << true << true;
        QTest::newRow("Ctrl+I cancelled") << true << false;
    }
    void reportKeysOfTheMainWindow()
    {
        QFETCH(bool, print);
        QFETCH(bool, answered);
        uitest::installSampleStore();
        uitest::clearSettings();
        uitest::resetProgram();
        reportStartup();
        const std::filesystem::path pdf = test::freshFolder("report-keys") / "informe.pdf";
        // The one printer there is writes PDF files; it is bound as the program binds CUPS.
        frEngine().Prn->SetPrinter(std::make_shared<TfrQtSystemPrinters>(pdf.string()));
        createForms();
        mainForm->resize(1280, 800);
        mainForm->show();
        mainForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mainForm));
        MessageRecorder messages;
        mainForm->updateMenus();
        QVERIFY(!mainForm->FileSaveReport->isEnabled() && !mainForm->FilePrintReport->isEnabled());

        TZALBStudy* study = zalbDatabase->openStudy(2);
        mainForm->analyzeStudy(study);
        TMDIChild* child = mainForm->openStudyWindow(study);
        QVERIFY(child->isViewVisible("graphics") && !child->isViewVisible("report"));
        QVERIFY(mainForm->FileSaveReport->isEnabled() && mainForm->FilePrintReport->isEnabled());

        int asked = 0;
        setFileResponder([&](const FileRequest&) -> QString {
            ++asked;
            return answered ? QString::fromStdString(pdf.string()) : QString();
        });
        frSetDialogResponder([&](QDialog& dialog) {
            ++asked;
            auto* form = dynamic_cast<TfrPrintForm*>(&dialog);
            if (!form)
                return int(QDialog::Rejected);
            form->RB1->setChecked(true); // every page
            return int(answered ? QDialog::Accepted : QDialog::Rejected);
        });
        QTest::keyClick(mainForm, print ? Qt::Key_I : Qt::Key_G, Qt::ControlModifier);
        setFileResponder(nullptr);
        frSetDialogResponder({});

        QCOMPARE(asked, 1);
        QVERIFY2(messages.count() == 0, qPrintable(messages.texts().join("\n")));
        QVERIFY(child->isViewVisible("report"));
        auto* frame = dynamic_cast<TFrameReport*>(child->report);
        QVERIFY(frame && frame->currentReport());
        const int pages = frame->frPreview->GetAllPages();
        QVERIFY(pages >= 5);
        QCOMPARE(std::filesystem::exists(pdf), answered);
        if (answered) {
            const std::string text = checkedPdfText(pdf);
            QVERIFY2(text.find("qpdf failed") == std::string::npos, text.c_str());
            for (const char* key : {"patient/name", "patient/surname"}) {
                const std::string value = study->getProperty(key);
                QVERIFY2(text.find(value) != std::string::npos, (value + "\n" + text).c_str());
            }
            for (const char* word : {"Paciente", "Estadísticas", "Tabla de Datos"})
                QVERIFY2(text.find(word) != std::string::npos, word);
            const std::string info = test::runCommand("pdfinfo " + quoted(pdf)).output;
            QVERIFY2(info.find("Pages:") != std::string::npos &&
                         std::stoi(info.substr(info.find("Pages:") + 6)) == pages,
                     info.c_str());
        }
        frEngine().Prn->SetPrinter(nullptr);
        mainForm->close();
        uitest::resetProgram();
    }
};

int main(int argc, char** argv)
{
    zalb::uitest::prepareEnvironment();
    TZalbApplication app(argc, argv);
    app.setApplicationDisplayName("Pelomirax ZALB");
    int status = 0;
    {
        ReportViewUiTest view;
        status |= QTest::qExec(&view, argc, argv);
    }
    ReportFlowUiTest flow;
    status |= QTest::qExec(&flow, argc, argv);
    return status;
}

#include "ReportViewUiTest.moc"
