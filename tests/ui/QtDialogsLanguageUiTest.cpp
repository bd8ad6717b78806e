// Qt's own dialogs and standard buttons speak the program's language: at start
// and whenever the language changes, also in a dialog that is already open.
#include "tests/ui/StoreDialogsSupport.h"

#include "platform/Translation.h"
#include "tests/support/TestEnv.h"
#include "study/ZALBDatabase.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

using namespace zalb;
using namespace zalb::ui;

namespace {

struct QtTexts {
    QString cancel;   // a button box's standard Cancel
    QString lookIn;   // the file dialog's folder label
    QString fileName; // the file dialog's name label
};

QtTexts textsOf(const QDialogButtonBox& box, const QFileDialog& dialog)
{
    const auto* lookIn = dialog.findChild<QLabel*>("lookInLabel");
    const auto* fileName = dialog.findChild<QLabel*>("fileNameLabel");
    return {box.button(QDialogButtonBox::Cancel)->text(), lookIn ? lookIn->text() : QString(),
            fileName ? fileName->text() : QString()};
}

QtTexts freshTexts()
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    return textsOf(box, dialog);
}

const QtTexts english{"Cancel", "Look in:", "File &name:"};
const QtTexts spanish{"Cancelar", "Ver en:", "&Nombre de fichero:"};

QString describe(const QtTexts& t)
{
    return t.cancel + " | " + t.lookIn + " | " + t.fileName;
}

} // namespace

class QtDialogsLanguageUiTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        uitest::resetProgram();
        translation::setLanguage("");
    }

    void followEveryLanguageChange()
    {
        struct Row {
            const char* code;
            const QtTexts& expected;
        };
        const Row rows[] = {{"es", spanish}, {"en", english}, {"es", spanish}, {"en", english}};
        // One dialog stays open across the changes; another is made after each.
        QDialogButtonBox openBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QFileDialog openDialog;
        openDialog.setOption(QFileDialog::DontUseNativeDialog);
        openBox.show();
        openDialog.show();
        const std::filesystem::path samples = test::freshFolder("qt-dialogs") / "ZALBDB";
        std::filesystem::copy(test::sourceDir() / "samples" / "ZALBDB", samples);
        const QString shots = uitest::screenshotFolder();
        for (const Row& row : rows) {
            translation::setLanguage(row.code);
            QApplication::processEvents();
            QCOMPARE(describe(freshTexts()), describe(row.expected));
            QCOMPARE(describe(textsOf(openBox, openDialog)), describe(row.expected));

            QFileDialog shown(nullptr, {}, QString::fromStdString(samples.string()));
            shown.setOption(QFileDialog::DontUseNativeDialog);
            shown.resize(720, 440);
            shown.show();
            QVERIFY(QTest::qWaitForWindowExposed(&shown));
            QVERIFY(shown.grab().save(shots + "/qt-file-dialog-" + row.code + ".png"));
        }
    }

    void otherLanguagesHaveQtsCatalogueToo()
    {
        for (const char* code : {"it", "pt"}) {
            translation::setLanguage(code);
            const QtTexts texts = freshTexts();
            QVERIFY2(texts.cancel != english.cancel && texts.lookIn != english.lookIn, code);
            QVERIFY2(texts.cancel != spanish.cancel || texts.lookIn != spanish.lookIn, code);
        }
    }

    void theProgramStartsInItsLanguage()
    {
        struct Row {
            const char* stored;
            const QtTexts& expected;
        };
        const Row rows[] = {{"es", spanish}, {"en", english}, {"", spanish}}; // "": the system's (LANG Spanish)
        for (const Row& row : rows) {
            uitest::resetProgram();
            uitest::clearSettings();
            uitest::installSampleStore();
            {
                TRawFileZALBDatabase store;
                store.writeConfigString("language/application", row.stored);
            }
            translation::setLanguage(row.stored[0] ? "pt" : "en"); // whatever ran before
            storedialogs::startProgram();
            QCOMPARE(describe(freshTexts()), describe(row.expected));
        }
    }
};

int main(int argc, char** argv)
{
    return zalb::uitest::runUiTest<QtDialogsLanguageUiTest>(argc, argv);
}

#include "QtDialogsLanguageUiTest.moc"
