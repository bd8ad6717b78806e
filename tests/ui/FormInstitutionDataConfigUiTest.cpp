// The letterhead editor, from the main window's action: add, edit, default,
// delete, and closing during an edit.
#include "tests/ui/StoreDialogsSupport.h"

#include "platform/ErrorGuard.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "ui/FormInstitutionDataConfig.h"
#include "ui/MDIChild.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <regex>

using namespace zalb;
using namespace zalb::ui;
using namespace storedialogs;
using zalb::uitest::MessageRecorder;
namespace fs = std::filesystem;

namespace {

void inEditor(const std::function<void(TFormInstitutionDataConfig*)>& body)
{
    whileModal(formInstitutionDataConfig, [] { mainForm->ConfigInstitutionData->trigger(); },
               [&] { body(formInstitutionDataConfig); });
}

QStringList names(QTreeWidget* list)
{
    QStringList cells;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        cells << list->topLevelItem(row)->text(0);
    return cells;
}

QStringList boldRows(QTreeWidget* list)
{
    QStringList bold;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        if (list->topLevelItem(row)->font(0).bold())
            bold << list->topLevelItem(row)->text(0);
    return bold;
}

std::string headingsFile()
{
    return uitest::readLatin1File(uitest::storeFolder() / "HEADINGS");
}

std::string config(const char* key)
{
    return zalbDatabase->readConfigString(key);
}

void fill(TFormInstitutionDataConfig* dialog, const QString& name, const QString& department, const QString& memo)
{
    dialog->editInstitutionName->setText(name);
    dialog->editDepartment->setText(department);
    dialog->memoData->setPlainText(memo);
}

} // namespace

class FormInstitutionDataConfigUiTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        uitest::resetProgram();
        uitest::clearSettings();
        uitest::installSampleStore();
    }
    void cleanup() { uitest::resetProgram(); }

    void showsTheStoresLetterheadsInBrowsingMode()
    {
        startProgram();
        inEditor([](TFormInstitutionDataConfig* dialog) {
            QCOMPARE(dialog->windowTitle(), QString("Datos institucionales"));
            QCOMPARE(dialog->size(), QSize(438, 426));
            QCOMPARE(names(dialog->lvHeadings), QStringList{"Hospital Central"});
            QCOMPARE(boldRows(dialog->lvHeadings), QStringList{"Hospital Central"});
            QCOMPARE(dialog->editInstitutionName->text(), QString("Hospital Central"));
            QCOMPARE(dialog->memoData->toPlainText(), QString("Av. Colón 1200 - Córdoba\nTel. 0351 400-1000"));
            QVERIFY(!dialog->editing());
            QVERIFY(dialog->pnList->isEnabled());
            QVERIFY(!dialog->editInstitutionName->isEnabled() && !dialog->btOK->isEnabled());
            QVERIFY(!dialog->Button1->isEnabled());
        });
    }

    void addEditDefaultAndDelete()
    {
        startProgram();
        MessageRecorder messages;
        inEditor([&](TFormInstitutionDataConfig* dialog) {
            // Add: a new row, not the default.
            dialog->btAdd->click();
            QVERIFY(dialog->editing());
            QVERIFY(!dialog->pnList->isEnabled());
            QVERIFY(dialog->editInstitutionName->text().isEmpty());
            fill(dialog, "Clínica Norte", "Cardiología", "Calle 1");
            dialog->btOK->click();
            QVERIFY(!dialog->editing());
            QCOMPARE(names(dialog->lvHeadings), (QStringList{"Hospital Central", "Clínica Norte"}));
            QCOMPARE(dialog->lvHeadings->currentItem()->text(0), QString("Clínica Norte"));
            QCOMPARE(dialog->lvHeadings->currentItem()->text(3), QString()); // a one-line memo
            QCOMPARE(boldRows(dialog->lvHeadings), QStringList{"Hospital Central"});
            QCOMPARE(zalbDatabase->getHeadings().size(), size_t(2));
            QVERIFY(headingsFile().find("<name>Cl\xednica Norte</name>") != std::string::npos);

            // Default: one bold row, the file and the five values follow.
            dialog->btDefault->click();
            QCOMPARE(boldRows(dialog->lvHeadings), QStringList{"Clínica Norte"});
            const std::string file = headingsFile();
            const size_t norte = file.find("Cl\xednica Norte");
            QVERIFY(file.find("<selected>false</selected>") < norte);
            QVERIFY(file.find("<selected>true</selected>") > norte);
            QCOMPARE(config("institution/name"), std::string("Clínica Norte"));
            QCOMPARE(config("institution/department"), std::string("Cardiología"));
            QCOMPARE(config("institution/data[0]"), std::string("Calle 1"));
            QCOMPARE(config("institution/data[1]"), std::string());

            // Edit the default: its mark stays, the five values follow the edit.
            dialog->btEdit->click();
            QCOMPARE(dialog->editInstitutionName->text(), QString("Clínica Norte"));
            fill(dialog, "Clínica Sur", "Cardiología", "Calle 2\nTel. 1");
            dialog->btOK->click();
            QCOMPARE(names(dialog->lvHeadings), (QStringList{"Hospital Central", "Clínica Sur"}));
            QCOMPARE(boldRows(dialog->lvHeadings), QStringList{"Clínica Sur"});
            QCOMPARE(dialog->lvHeadings->currentItem()->text(3), QString("Tel. 1"));
            QCOMPARE(config("institution/name"), std::string("Clínica Sur"));
            QCOMPARE(config("institution/data[0]"), std::string("Calle 2"));
            QCOMPARE(config("institution/data[1]"), std::string("Tel. 1"));

            // Editing a row that is not the default leaves the values alone.
            dialog->lvHeadings->setCurrentItem(dialog->lvHeadings->topLevelItem(0));
            dialog->btEdit->click();
            dialog->editDepartment->setText("Otro servicio");
            dialog->btOK->click();
            QCOMPARE(config("institution/department"), std::string("Cardiología"));
            dialog->lvHeadings->setCurrentItem(dialog->lvHeadings->topLevelItem(1));

            // Cancel an edit: the fields show the row again.
            dialog->btEdit->click();
            dialog->editInstitutionName->setText("Otra");
            dialog->btCancel->click();
            QVERIFY(!dialog->editing());
            QCOMPARE(dialog->editInstitutionName->text(), QString("Clínica Sur"));

            // Delete asks; No keeps, Yes removes; the values stay.
            dialog->btDel->click();
            QCOMPARE(dialog->lvHeadings->topLevelItemCount(), 2);
            messages.answerNext(Answer::Yes);
            dialog->btDel->click();
            QCOMPARE(names(dialog->lvHeadings), QStringList{"Hospital Central"});
        });
        QCOMPARE(messages.count(), 2);
        QCOMPARE(messages.last().kind, MessageKind::Confirmation);
        QCOMPARE(messages.last().text, QString("Desea eliminar este rótulo?"));
        QCOMPARE(zalbDatabase->getHeadings().size(), size_t(1));
        QVERIFY(headingsFile().find("Sur") == std::string::npos);
        QCOMPARE(config("institution/name"), std::string("Clínica Sur"));
    }

    // The user edits the default letterhead's department and logo (a PNG with
    // transparency); the study's report, shown again and saved, carries both.
    void editingTheDefaultReachesTheReport()
    {
        startProgram();
        MessageRecorder messages;
        const fs::path folder = zalb::test::freshFolder("edited-logo");
        const QString logo = QString::fromStdString((folder / "logo.png").string());
        QImage picture(77, 51, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        for (int x = 10; x < 67; ++x)
            picture.setPixelColor(x, 25, Qt::darkRed);
        QVERIFY(picture.save(logo, "PNG"));
        inEditor([](TFormInstitutionDataConfig* dialog) { dialog->btDefault->click(); });

        TZALBStudy* study = zalbDatabase->openStudy(1);
        mainForm->analyzeStudy(study);
        TMDIChild* child = mainForm->openStudyWindow(study);
        struct Shown {
            std::string text;
            bool logo = false;
        };
        const auto savedReport = [&](const char* name) {
            Shown shown;
            FileAnswers files;
            const fs::path pdf = folder / name;
            files.answerNext(QString::fromStdString(pdf.string()));
            child->showView("graphics");
            mainForm->FileSaveReport->trigger(); // shows the report view, built anew, then saves
            const auto check = zalb::test::runCommand("qpdf --check '" + pdf.string() + "' 2>&1");
            if (check.status != 0)
                return Shown{"qpdf: " + check.output, false};
            shown.text = zalb::test::runCommand("pdftotext -layout '" + pdf.string() + "' - 2>&1").output;
            const std::string images = zalb::test::runCommand("pdfimages -list -f 1 -l 1 '" + pdf.string() + "'").output;
            shown.logo = std::regex_search(images, std::regex("\\n +1 +\\d+ +image +77 +51 +rgb"));
            return shown;
        };
        const Shown before = savedReport("before.pdf");
        QVERIFY2(before.text.find("Servicio de Cardiolog") != std::string::npos, before.text.c_str());
        QVERIFY(!before.logo);

        FileAnswers files;
        files.answerNext(logo);
        inEditor([](TFormInstitutionDataConfig* dialog) {
            QCOMPARE(boldRows(dialog->lvHeadings), QStringList{"Hospital Central"});
            dialog->btEdit->click();
            dialog->editDepartment->setText("Unidad de Hipertensión Arterial");
            dialog->Button1->click();
            dialog->btOK->click();
        });
        QCOMPARE(config("institution/logo"), logo.toStdString());
        const Shown after = savedReport("after.pdf");
        QVERIFY2(after.text.find("Unidad de Hipertensión Arterial") != std::string::npos, after.text.c_str());
        QVERIFY2(after.text.find("Servicio de Cardiolog") == std::string::npos, after.text.c_str());
        QVERIFY(after.logo);
        QVERIFY2(messages.count() == 0, qPrintable(messages.texts().join("\n")));
        child->getStudy()->modified = false;
    }

    void anEmptyListStartsBrowsingAndNeedsASelection()
    {
        startProgram();
        zalbDatabase->getHeadings().clear();
        zalbDatabase->saveHeadings();
        inEditor([](TFormInstitutionDataConfig* dialog) {
            QCOMPARE(dialog->lvHeadings->topLevelItemCount(), 0);
            QVERIFY(!dialog->editing());
            dialog->btEdit->click();
            QVERIFY(!dialog->editing());
            dialog->btDefault->click();
            QCOMPARE(dialog->lvHeadings->topLevelItemCount(), 0);
            dialog->btAdd->click();
            fill(dialog, "Primera", "", "");
            dialog->btOK->click();
            QCOMPARE(names(dialog->lvHeadings), QStringList{"Primera"});
            QVERIFY(boldRows(dialog->lvHeadings).isEmpty());
        });
        QCOMPARE(zalbDatabase->getHeadings().at(0).selected, std::string("false"));
    }

    void closingDuringAnEditDropsIt()
    {
        startProgram();
        inEditor([](TFormInstitutionDataConfig* dialog) {
            dialog->btAdd->click();
            fill(dialog, "A medias", "", "");
            dialog->btClose->click();
            QVERIFY(!dialog->isVisible());
        });
        QCOMPARE(zalbDatabase->getHeadings().size(), size_t(1));
        inEditor([](TFormInstitutionDataConfig* dialog) {
            QVERIFY(!dialog->editing());
            QCOMPARE(names(dialog->lvHeadings), QStringList{"Hospital Central"});
            QCOMPARE(dialog->editInstitutionName->text(), QString("Hospital Central"));
        });
    }

    void choosesAndShowsALogo()
    {
        startProgram();
        const fs::path folder = zalb::test::freshFolder("logo");
        QPixmap picture(40, 20);
        picture.fill(Qt::red);
        QVERIFY(picture.save(QString::fromStdString((folder / "logo.png").string())));
        std::ofstream(folder / "broken.png") << "no picture";
        FileAnswers files;
        files.answerNext(QString::fromStdString((folder / "logo.png").string()));
        files.answerNext(QString::fromStdString((folder / "broken.png").string()));
        MessageRecorder messages;
        inEditor([&](TFormInstitutionDataConfig* dialog) {
            dialog->btEdit->click();
            dialog->Button1->click();
            QCOMPARE(dialog->editLogo->text(), QString::fromStdString((folder / "logo.png").string()));
            QVERIFY(!dialog->imgLogo->pixmap().isNull());
            dialog->Button1->click(); // unreadable: reported, the path stays
            QCOMPARE(dialog->editLogo->text(), QString::fromStdString((folder / "broken.png").string()));
            dialog->btCancel->click();
        });
        QCOMPARE(files.requests.size(), size_t(2));
        QCOMPARE(files.requests[1].fileName, QString::fromStdString((folder / "logo.png").string()));
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.last().text.contains("broken.png"), qPrintable(messages.last().text));
    }
};

int main(int argc, char** argv)
{
    zalb::uitest::prepareEnvironment();
    TZalbApplication app(argc, argv);
    FormInstitutionDataConfigUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FormInstitutionDataConfigUiTest.moc"
