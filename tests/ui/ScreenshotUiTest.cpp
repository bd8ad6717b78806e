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
#include "ui/Forms.h"
#include "ui/MDIChild.h"
#include "ui/MainForm.h"

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>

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

        // The same window restored, so that its caption shows.
        QMdiSubWindow* sub = mainForm->mdiArea()->activeSubWindow();
        sub->showNormal();
        sub->setGeometry(40, 30, 760, 520);
        QTest::qWait(50);
        QVERIFY(mainForm->grab().toImage().save(folder + "/study-window-" + suffix + ".png"));
        mainForm->close();
        uitest::resetProgram();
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
    zalb::uitest::prepareEnvironment();
    if (!keep.empty())
        setenv("ZALB_SCREENSHOT_DIR", keep.c_str(), 1);
    TZalbApplication app(argc, argv);
    app.setApplicationDisplayName("Pelomirax ZALB");
    ScreenshotUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ScreenshotUiTest.moc"
