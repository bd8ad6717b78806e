// Pictures of the organizer, import, letterhead and language dialogs on the
// sample store, in Spanish and English. They go to $ZALB_SCREENSHOT_DIR when
// set (the docs/ folder), else to a temporary folder.
#include "tests/ui/StoreDialogsSupport.h"

#include "platform/ErrorGuard.h"
#include "platform/Registry.h"
#include "ui/FormImport.h"
#include "ui/FormInstitutionDataConfig.h"
#include "ui/FormLanguageConfig.h"
#include "ui/FormStudyOrganizer.h"

#include <QImage>
#include <QTreeWidget>
#include <cstdlib>

using namespace zalb;
using namespace zalb::ui;

class StoreDialogsScreenshotUiTest : public QObject {
    Q_OBJECT
private:
    QString folder;

    void grabDialog(QDialog* dialog, const QString& name, const std::function<void()>& arrange = {})
    {
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        if (arrange)
            arrange();
        QTest::qWait(30);
        const QImage picture = dialog->grab().toImage();
        QCOMPARE(picture.size(), dialog->size());
        QVERIFY(picture.save(folder + "/" + name + ".png"));
        dialog->hide();
    }

    void shoot(const char* language)
    {
        uitest::resetProgram();
        uitest::clearSettings();
        uitest::installSampleStore();
        Registry("Software\\ZALB\\DB").writeString("Config", "language/application", language);
        // The import dialog looks at the shipped samples, as copied from another installation.
        Registry("Software\\ZALB")
            .writeString("FormImport", "LastLocation", (zalb::test::sourceDir() / "samples" / "ZALBDB").string());
        storedialogs::startProgram();
        const QString suffix = QString::fromLatin1(language);

        grabDialog(formStudyOrganizer, "organizer-" + suffix, [] {
            formStudyOrganizer->listStudies->topLevelItem(1)->setSelected(true);
        });
        grabDialog(formImport, "import-" + suffix, [] { formImport->fileList->topLevelItem(0)->setSelected(true); });
        grabDialog(formInstitutionDataConfig, "letterheads-" + suffix);
        grabDialog(formLanguageConfig, "language-" + suffix);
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
    StoreDialogsScreenshotUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StoreDialogsScreenshotUiTest.moc"
