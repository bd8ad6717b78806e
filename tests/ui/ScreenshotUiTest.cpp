// Pictures of the main window with a study open and of the open-study
// dialog, in Spanish and English. They go to $ZALB_SCREENSHOT_DIR when set
// (the docs/ folder), else to a temporary folder.
#include "tests/ui/UiTestSupport.h"

#include "platform/Registry.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "tests/support/TestEnv.h"
#include "platform/ErrorGuard.h"
#include "ui/FormOpenStudy.h"
#include "ui/FrameConclusion.h"
#include "ui/Forms.h"
#include "ui/MDIChild.h"
#include "ui/MainForm.h"

#include <QAction>
#include <QImage>
#include <QTextCursor>
#include <QTextEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>

using namespace zalb;
using namespace zalb::ui;

class ScreenshotUiTest : public QObject {
    Q_OBJECT
private:
    QString folder;

    void shoot(const char* language)
    {
        uitest::resetProgram();
        uitest::installSampleStore();
        Registry("Software\\ZALB\\DB").writeString("Config", "language/application", language);
        mainForm = new TMainForm();
        formOpenStudy = new TFormOpenStudy();
        mainForm->resize(1100, 720);
        mainForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainForm));

        const QString suffix = QString::fromLatin1(language);
        QTest::qWait(50);
        QVERIFY(mainForm->grab().toImage().save(folder + "/start-" + suffix + ".png"));

        formOpenStudy->show();
        QVERIFY(QTest::qWaitForWindowExposed(formOpenStudy));
        formOpenStudy->listStudies->setCurrentItem(formOpenStudy->listStudies->topLevelItem(0));
        QImage dialog = formOpenStudy->grab().toImage();
        QVERIFY(dialog.save(folder + "/open-study-" + suffix + ".png"));
        formOpenStudy->hide();

        TZALBStudy* study = zalbDatabase->openStudy(1);
        mainForm->analyzeStudy(study);
        TMDIChild* child = mainForm->openStudyWindow(study);
        child->showView("data");
        mainForm->updateMenus();
        QTest::qWait(50);
        QImage window = mainForm->grab().toImage();
        QCOMPARE(window.size(), QSize(1100, 720));
        QVERIFY(window.save(folder + "/main-window-" + suffix + ".png"));

        // Each view of the view pane; the sample study's conclusion is formatted.
        child->hideView("data");
        writeConclusion(child);
        const std::pair<const char*, const char*> views[] = {{"graphics", "graph"},
                                                             {"curves", "curves"},
                                                             {"histograms", "histograms"},
                                                             {"dispersion", "dispersion"},
                                                             {"conclusion", "conclusion"}};
        for (const auto& [view, file] : views) {
            child->showView(view);
            mainForm->updateMenus();
            QTest::qWait(50);
            QVERIFY(mainForm->grab().toImage().save(folder + "/view-" + file + "-" + suffix + ".png"));
        }
        child->showView("graphics");
        child->showView("data");

        // The same window restored, so that its caption shows.
        QMdiSubWindow* sub = mainForm->mdiArea()->activeSubWindow();
        sub->showNormal();
        sub->setGeometry(40, 30, 760, 520);
        QTest::qWait(50);
        QVERIFY(mainForm->grab().toImage().save(folder + "/study-window-" + suffix + ".png"));
        mainForm->close();
        uitest::resetProgram();
    }

    // Study 1 gets a formatted conclusion, typed and saved by the program, once;
    // with $ZALB_SAMPLE_DIR set the saved study file goes there (samples/ZALBDB).
    void writeConclusion(TMDIChild* child)
    {
        TZALBStudy* study = child->getStudy();
        if (!std::string(study->getProperty("conclusions")).empty())
            return;
        child->showView("conclusion");
        auto* frame = static_cast<TFrameConclusion*>(child->conclusion);
        frame->richEditText->setFocus();
        QTextCursor cursor = frame->richEditText->textCursor();
        QTextCharFormat plain, bold, italic;
        bold.setFontWeight(QFont::Bold);
        italic.setFontItalic(true);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(centred);
        cursor.insertText("Conclusión", bold);
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText("Monitoreo ambulatorio de 24 horas con promedios de presión arterial ", plain);
        cursor.insertText("dentro de los límites normales", italic);
        cursor.insertText(" durante la vigilia y el sueño.", plain);
        cursor.insertBlock();
        cursor.insertText("Descenso nocturno conservado (patrón dipper). ", plain);
        cursor.insertText("Control en seis meses.", bold);
        mainForm->updateMenus();
        mainForm->Update->trigger();
        QVERIFY(!study->modified);
        if (const char* samples = std::getenv("ZALB_SAMPLE_DIR"))
            std::filesystem::copy_file(uitest::storeFolder() / "00000001.zalb",
                                       std::filesystem::path(samples) / "00000001.zalb",
                                       std::filesystem::copy_options::overwrite_existing);
    }

private slots:
    void initTestCase()
    {
        const char* target = std::getenv("ZALB_SCREENSHOT_DIR");
        folder = target ? QString::fromUtf8(target) : QString::fromStdString(test::freshFolder("shots").string());
    }
    void spanish() { shoot("es"); }
    void english() { shoot("en"); }
};

int main(int argc, char** argv)
{
    const char* target = std::getenv("ZALB_SCREENSHOT_DIR");
    std::string keep = target ? target : "";
    const char* samples = std::getenv("ZALB_SAMPLE_DIR");
    std::string keepSamples = samples ? samples : "";
    zalb::uitest::prepareEnvironment();
    if (!keep.empty())
        setenv("ZALB_SCREENSHOT_DIR", keep.c_str(), 1);
    if (!keepSamples.empty())
        setenv("ZALB_SAMPLE_DIR", keepSamples.c_str(), 1);
    TZalbApplication app(argc, argv);
    app.setApplicationDisplayName("Pelomirax ZALB");
    ScreenshotUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ScreenshotUiTest.moc"
