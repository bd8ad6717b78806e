// Pictures of the preview window with a find highlighted, in Spanish and
// English, and the window's engine texts in each language. The pictures go
// to $ZALB_SCREENSHOT_DIR when set (the docs/ folder), else to a temporary
// folder.
#include "ReportBuilder.h"
#include "platform/Translation.h"
#include "reportengine/FR_Ctrls.h"
#include "reportengine/FR_RichForm.h"
#include "reportengine/FR_Srch.h"
#include "reportengine/FR_Var.h"
#include "reportengine/FR_fmted.h"
#include "reportengine/FR_State.h"
#include "reportengine/FR_View.h"
#include "reportengine/Fr_const.h"
#include "reportengine/Fr_utilsQt.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QtTest>

#include <cstdlib>

namespace {

// A short measurements table over three pages.
void buildReport(TfrReport& report)
{
    report.ShowProgress = false;
    report.ModalPreview = false;
    report.OnGetValue = [](const std::string& name, TfrVariant& value) {
        const int row = frCur().CurBand ? frCur().CurBand->RecordNo[psGlobal] : 0;
        if (name == "ROW")
            value = row;
        else if (name == "TIME")
            value = std::to_string(8 + row / 4 % 24) + ":" + (row % 4 == 0 ? "00" : std::to_string(row % 4 * 15));
        else if (name == "PS")
            value = 112 + row * 7 % 41;
        else if (name == "PD")
            value = 68 + row * 5 % 23;
        else if (name == "NOTE")
            value = row % 9 == 4 ? "Presión elevada al despertar" : "";
    };
    TfrPage& page = fixture::addPage(report);
    fixture::addBand(page, btReportTitle, 20, 80, 0, {}, "Titulo");
    TfrMemoView& title = fixture::addMemo(page, 20, 30, 700, 40, {"Monitorización ambulatoria de la presión arterial"});
    title.Font.Size = 16;
    title.Font.Style.Bold = true;
    fixture::addBand(page, btMasterData, 110, 24, 0, "90", "Datos");
    fixture::addMemo(page, 20, 112, 50, 20, {"[ROW]"});
    fixture::addMemo(page, 80, 112, 70, 20, {"[TIME]"});
    fixture::addMemo(page, 160, 112, 90, 20, {"[PS]/[PD] mmHg"});
    fixture::addMemo(page, 260, 112, 440, 20, {"[NOTE]"});
    report.PrepareReport();
}

} // namespace

class PreviewScreenshotUiTest : public QObject {
    Q_OBJECT
private:
    QString folder;

    void shoot(const char* language, const char* search, const QString& pageLabel, const QString& zoomHint)
    {
        zalb::translation::setLanguage(language);
        TfrReport report;
        buildReport(report);
        TfrPreviewForm window;
        window.setWindowTitle(QString::fromStdString(frLoadStr(55207)) + " - Informe del estudio");
        frZoomMemory() = TfrZoomMemory{1.0, mdNone};
        window.Show_Modal(&report);
        window.resize(1100, 760);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.N3Click(75);
        QCOMPARE(window.Label1->text(), pageLabel);
        QCOMPARE(window.ZoomBtn->toolTip(), zoomHint);
        frSetDialogResponder([search](QDialog& d) {
            dynamic_cast<TfrPreviewSearchForm&>(d).Edit1->setText(QString::fromUtf8(search));
            return int(QDialog::Accepted);
        });
        window.FindBtnClick();
        frSetDialogResponder({});
        QVERIFY(window.SearchFound);
        QApplication::processEvents();
        const QImage picture = window.grab().toImage();
        QVERIFY(picture.save(folder + "/preview-window-" + language + ".png"));
        window.close();
    }

private slots:
    void initTestCase()
    {
        frStartup();
        const char* target = std::getenv("ZALB_SCREENSHOT_DIR");
        folder = target ? QString::fromUtf8(target) : QString::fromStdString(zalb::test::freshFolder("shots").string());
    }
    void cleanupTestCase() { zalb::translation::setLanguage("es"); }
    void spanish() { shoot("es", "presión elevada", "Página 1/3", "Zoom"); }
    void english() { shoot("en", "presión elevada", "Page 1/3", "Zoom"); }

    // The engine's three design dialogs, in Spanish.
    void dialogs()
    {
        zalb::translation::setLanguage("es");
        TfrReport report;
        report.SetVars({"Paciente", " Nombre", " Apellidos", " Edad", "Estudio", " Fecha del estudio"});
        frCur().CurReport = &report;
        TfrVarForm picker;
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        picker.ValList->setCurrentRow(1);
        QVERIFY(picker.grab().toImage().save(folder + "/engine-variable-picker-es.png"));
        picker.reject();
        frCur().CurReport = nullptr;

        TfrRichForm rich;
        rich.resize(579, 410);
        rich.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rich));
        rich.RichEdit1->setHtml("<p style=\"font-size:10pt\"><b>Conclusión:</b> presión arterial de 24 horas dentro de los límites "
                                "normales, con descenso nocturno conservado.</p><p style=\"font-size:10pt\">[Nombre] [Apellidos]</p>");
        rich.RichEdit1->moveCursor(QTextCursor::Start);
        rich.SelectionChange();
        QApplication::processEvents();
        QVERIFY(rich.grab().toImage().save(folder + "/engine-rich-text-editor-es.png"));
        rich.close();

        TfrFmtForm format;
        format.EditedFormat = frFormatCode(fcNumber, 1, 2, ',');
        format.show();
        QVERIFY(QTest::qWaitForWindowExposed(&format));
        QVERIFY(format.grab().toImage().save(folder + "/engine-format-editor-es.png"));
        format.close();
    }

    // Every text the window and the search dialog show, in each language.
    void windowTexts()
    {
        struct Row {
            const char* language;
            const char* label;
            const char* exit;
            const char* findTitle;
            const char* whole;
        };
        const Row rows[] = {{"es", "Página", "Cerrar vista previa", "Buscar texto", "Página &completa"},
                            {"en", "Page", "Close preview", "Find text", "&Whole page"},
                            {"it", "Pagina", "Chiudi anteprima", "Cerca testo", "Pagina &intera"},
                            {"pt", "Página", "Fechar pré-visualização", "Localizar texto", "Página &inteira"}};
        for (const Row& row : rows) {
            zalb::translation::setLanguage(row.language);
            TfrPreviewForm window;
            TfrPreviewSearchForm search;
            QVERIFY2(frLoadText(55004) == QString::fromUtf8(row.label), row.language);
            QVERIFY2(window.ExitBtn->toolTip() == QString::fromUtf8(row.exit), row.language);
            QVERIFY2(search.windowTitle() == QString::fromUtf8(row.findTitle), row.language);
            QVERIFY2(window.N2->text() == QString::fromUtf8(row.whole), row.language);
            for (int n : {53000, 53001, 53002, 53003, 53004, 53005, 53006, 53020, 53021, 53022, 53023, 53024, 53025,
                          53026, 53027, 53028, 53029, 53030, 53031, 53032, 55000, 55001, 55004, 55207, 55211})
                QVERIFY2(!frLoadText(n).isEmpty(), qPrintable(QString("%1 %2").arg(row.language).arg(n)));
        }
    }
};

int main(int argc, char** argv)
{
    const char* target = std::getenv("ZALB_SCREENSHOT_DIR");
    std::string keep = target ? target : "";
    zalb::test::isolateEnvironment();
    if (!keep.empty())
        setenv("ZALB_SCREENSHOT_DIR", keep.c_str(), 1);
    QApplication app(argc, argv);
    zalb::translation::setLocaleDir(ZALB_LOCALE_DIR);
    PreviewScreenshotUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PreviewScreenshotUiTest.moc"
