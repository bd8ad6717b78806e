// The progress window and the print dialog: Cancel, copies, printer choice,
// the choice read back, and their pictures in Spanish and English (to
// $ZALB_SCREENSHOT_DIR when set, the docs/ folder, else a temporary folder).
#include "reportengine/FR_Class.h"
#include "reportengine/FR_PrDlg.h"
#include "reportengine/FR_progrQt.h"
#include "reportengine/Fr_const.h"
#include "platform/Translation.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

namespace {

// Printers the dialog lists; selecting "Roto" fails.
class ListedPrinters : public IfrSystemPrinters {
public:
    std::vector<std::string> Names{"Consulta", "Planta 2", "Roto"};
    int Current = 0;
    std::vector<std::string> PrinterNames() const override { return Names; }
    int CurrentIndex() const override { return Current; }
    void Select(int index) override
    {
        if (index == 2)
            throw zalb::Failure("printer cannot be selected");
        Current = index;
    }
    TfrDeviceSettings Settings() const override
    {
        TfrDeviceSettings s;
        s.PaperSize = 9;
        s.PhysicalWidth = 794;
        s.PhysicalHeight = 1123;
        s.PageWidth = 774;
        s.PageHeight = 1103;
        s.OffsetX = s.OffsetY = 10;
        s.PixelsPerInchX = s.PixelsPerInchY = 96;
        return s;
    }
    std::vector<int> PaperCodes() const override { return {9}; }
    std::vector<std::string> PaperNames() const override { return {"A4"}; }
    void ApplyDeviceMode(const TfrDeviceModeRequest&) override {}
};

QString screenshotFolder()
{
    const QByteArray dir = qgetenv("ZALB_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        return QString::fromLocal8Bit(dir);
    return QString::fromStdString(zalb::test::freshFolder("engine-dialogs").string());
}

} // namespace

class EngineDialogsUiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        zalb::translation::setLocaleDir(ZALB_LOCALE_DIR);
        zalb::translation::setLanguage("es");
        frStartup();
        frUseQtProgressForm();
    }
    void cleanupTestCase() { frShutdown(); }

    void cancelStopsTheRunWithResultTwo()
    {
        auto* window = dynamic_cast<TfrProgressForm*>(&frProgressForm());
        QVERIFY(window);
        TfrReport report;
        window->Caption = "Preparando informe";
        window->FirstCaption = "Procesando página:";
        bool sawCancel = false;
        window->OnBeforeModal = [&] {
            for (int page = 1; page <= 1000 && !report.Terminated; ++page) {
                window->SetLabel("Procesando página:  " + std::to_string(page));
                if (page == 3)
                    QTest::mouseClick(window->Button1, Qt::LeftButton);
                window->ProcessMessages();
            }
            sawCancel = report.Terminated;
            window->SetModalResult(report.Terminated ? mrCancel : mrOk);
        };
        QCOMPARE(window->Show_Modal(&report), static_cast<int>(mrCancel));
        QVERIFY(sawCancel);
        QVERIFY(report.Terminated);
        QVERIFY(!window->Visible());
        QCOMPARE(window->Label(), std::string("Procesando página:  3"));
        QCOMPARE(window->Button1->text(), QString("Cancelar"));
        QCOMPARE(window->size(), QSize(278, 106));
    }

    void anErrorOfTheWorkClosesTheWindowAndReachesTheCaller()
    {
        IfrProgressForm& window = frProgressForm();
        TfrReport report;
        window.OnBeforeModal = [] { throw zalb::Failure("disk full"); };
        bool caught = false;
        try {
            window.Show_Modal(&report);
        } catch (const zalb::Failure& e) {
            caught = std::string(e.what()) == "disk full";
        }
        QVERIFY(caught);
        QVERIFY(!window.Visible());
    }

    void aPreparationRunsUnderTheWindow()
    {
        TfrReport report(nullptr, "Informe");
        report.Title = "Paciente";
        TfrPage& page = report.Pages.Add();
        auto band = std::make_unique<TfrBandView>();
        band->SetBandType(btMasterData);
        band->SetBounds(0, 100, 752, 20);
        band->FormatString = "120";
        band->Name = "Datos";
        page.Objects.push_back(std::move(band));
        auto memo = std::make_unique<TfrMemoView>();
        memo->SetBounds(20, 100, 300, 18);
        memo->Memo = {"Fila"};
        memo->Name = "Memo1";
        page.Objects.push_back(std::move(memo));
        QVERIFY(report.PrepareReport());
        QVERIFY(report.EMFPages.Count() >= 3);
        auto* window = dynamic_cast<TfrProgressForm*>(&frProgressForm());
        QCOMPARE(window->windowTitle(), QString("Preparando informe - Paciente"));
        QCOMPARE(window->Label1->text(), QString("Procesando página:  %1").arg(report.EMFPages.Count()));
    }

    void copiesNeverBelowOneAndTheChoiceReadsBack()
    {
        auto printers = std::make_shared<ListedPrinters>();
        frEngine().Prn->SetPrinter(printers);
        TfrPrintForm dialog;
        QCOMPARE(dialog.objectName(), QString("TfrPrintForm"));
        QCOMPARE(dialog.CB1->count(), 3); // the virtual printer is not listed
        QCOMPARE(dialog.E1->value(), 1);
        dialog.E1->stepDown();
        QCOMPARE(dialog.E1->value(), 1);
        dialog.E1->setValue(0);
        QCOMPARE(dialog.Copies(), 1);
        QVERIFY(dialog.RB1->isChecked());
        QCOMPARE(dialog.PageList(), std::string());

        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.E1->setValue(3);
            dialog.RB2->setChecked(true);
            dialog.OkB->click();
        });
        QVERIFY(dialog.Execute(4));
        QCOMPARE(dialog.Copies(), 3);
        QCOMPARE(dialog.PageList(), std::string("4"));

        QTimer::singleShot(0, &dialog, [&dialog] {
            QTest::mouseClick(dialog.E2, Qt::LeftButton);
            QTest::keyClicks(dialog.E2, "1,3,5-7");
            dialog.OkB->click();
        });
        QVERIFY(dialog.Execute(1));
        QVERIFY(dialog.RB3->isChecked()); // clicking the box picks the page list
        QCOMPARE(dialog.PageList(), std::string("1,3,5-7"));
        frEngine().Prn->SetPrinter(nullptr);
    }

    void cancelRestoresThePrinter()
    {
        auto printers = std::make_shared<ListedPrinters>();
        frEngine().Prn->SetPrinter(printers);
        TfrPrinter& prn = *frEngine().Prn;
        QCOMPARE(prn.PrinterIndex(), 0);
        TfrPrintForm dialog;
        QTimer::singleShot(0, &dialog, [&dialog, &prn] {
            dialog.CB1->setCurrentIndex(1);
            QCOMPARE(prn.PrinterIndex(), 1); // chosen at once
            dialog.CancelB->click();
        });
        QVERIFY(!dialog.Execute(1));
        QCOMPARE(prn.PrinterIndex(), 0);
        QCOMPARE(printers->Current, 0);

        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.CB1->setCurrentIndex(1);
            dialog.OkB->click();
        });
        QVERIFY(dialog.Execute(1));
        QCOMPARE(prn.PrinterIndex(), 1); // OK keeps the choice
        frEngine().Prn->SetPrinter(nullptr);
    }

    void inputAndErrorBoxesAreQtDialogs()
    {
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->labelText(), QString("Edad"));
            QCOMPARE(dialog->textValue(), QString("30"));
            dialog->setTextValue("31");
            dialog->accept();
        });
        QCOMPARE(frEngine().InputQuery("", "Edad", "30"), std::string("31"));
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        QCOMPARE(frEngine().InputQuery("", "Edad", "30"), std::string("30")); // Cancel keeps the default

        QString shown;
        QTimer::singleShot(0, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown = box->windowTitle() + ": " + box->text();
            box->accept();
        });
        frEngine().ErrorBox("La impresora seleccionada no es válida", "Error");
        QCOMPARE(shown, QString("Error: La impresora seleccionada no es válida"));
    }

    void screenshotsInSpanishAndEnglish()
    {
        const QString folder = screenshotFolder();
        auto printers = std::make_shared<ListedPrinters>();
        for (const char* language : {"es", "en"}) {
            zalb::translation::setLanguage(language);
            frEngine().Prn->SetPrinter(printers);
            TfrPrintForm dialog;
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            if (std::string(language) == "en")
                QCOMPARE(dialog.windowTitle(), QString("Print"));
            QVERIFY(dialog.grab().toImage().save(folder + "/engine-print-dialog-" + language + ".png"));
            dialog.hide();

            TfrProgressForm progress;
            progress.setWindowTitle(QString::fromStdString(frLoadStr(55203) + " - Paciente"));
            progress.SetLabel(frLoadStr(55205) + "  3 " + frLoadStr(55199) + " 12");
            progress.Button1->setText(QString::fromStdString(frLoadStr(55001)));
            progress.show();
            QVERIFY(QTest::qWaitForWindowExposed(&progress));
            QVERIFY(progress.grab().toImage().save(folder + "/engine-progress-" + language + ".png"));
            if (std::string(language) == "en")
                QCOMPARE(progress.Label1->text(), QString("Processing page:  3 of 12"));
        }
        zalb::translation::setLanguage("es");
        frEngine().Prn->SetPrinter(nullptr);
    }
};

int main(int argc, char** argv)
{
    zalb::test::isolateEnvironment();
    QApplication app(argc, argv);
    EngineDialogsUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EngineDialogsUiTest.moc"
