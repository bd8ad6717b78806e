// The letterhead editor, from the main window's action: add, edit, default,
// delete, and closing during an edit.
#include "tests/ui/StoreDialogsSupport.h"

#include "platform/ErrorGuard.h"
#include "study/ZALBDatabase.h"
#include "ui/FormInstitutionDataConfig.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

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

            // Edit the default: its mark stays, the values wait for "Predeterminado".
            dialog->btEdit->click();
            QCOMPARE(dialog->editInstitutionName->text(), QString("Clínica Norte"));
            fill(dialog, "Clínica Sur", "Cardiología", "Calle 2\nTel. 1");
            dialog->btOK->click();
            QCOMPARE(names(dialog->lvHeadings), (QStringList{"Hospital Central", "Clínica Sur"}));
            QCOMPARE(boldRows(dialog->lvHeadings), QStringList{"Clínica Sur"});
            QCOMPARE(dialog->lvHeadings->currentItem()->text(3), QString("Tel. 1"));
            QCOMPARE(config("institution/name"), std::string("Clínica Norte"));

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
        QCOMPARE(config("institution/name"), std::string("Clínica Norte"));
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
