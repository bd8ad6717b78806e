// Pictures of the study window's views (statistics tree, measurements table,
// hourly averages) and of the measurement editor, in Spanish and English.
// They go to $ZALB_SCREENSHOT_DIR when set (the docs/ folder), else to a
// temporary folder.
#include "tests/ui/UiTestSupport.h"

#include "platform/ErrorGuard.h"
#include "platform/Registry.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "tests/support/TestEnv.h"
#include "ui/FormOpenStudy.h"
#include "ui/FormRecordData.h"
#include "ui/Forms.h"
#include "ui/FrameTables.h"
#include "ui/MDIChild.h"
#include "ui/MainForm.h"

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

using namespace zalb;
using namespace zalb::ui;

class StudyViewsScreenshotUiTest : public QObject {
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
        mainForm->resize(1280, 800);
        mainForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainForm));
        const QString suffix = QString::fromLatin1(language);

        TZALBStudy* study = zalbDatabase->openStudy(1);
        mainForm->analyzeStudy(study);
        TMDIChild* child = mainForm->openStudyWindow(study);
        child->showView("data");
        auto* tables = qobject_cast<TFrameTables*>(child->tables);
        QVERIFY(tables);
        tables->sbAverages->click();
        tables->table->selectRow(17); // a rejected measurement
        mainForm->updateMenus();
        QTest::qWait(50);
        QImage window = mainForm->grab().toImage();
        QCOMPARE(window.size(), QSize(1280, 800));
        QVERIFY(window.save(folder + "/study-views-" + suffix + ".png"));

        tables->table->selectRow(5);
        {
            TFormRecordData editor(child, study);
            editor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
            QTest::qWait(20);
            QVERIFY(editor.grab().toImage().save(folder + "/record-editor-" + suffix + ".png"));
            editor.reject();
        }
        study->modified = false;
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
    StudyViewsScreenshotUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StudyViewsScreenshotUiTest.moc"
