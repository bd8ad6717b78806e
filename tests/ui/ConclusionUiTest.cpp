// The conclusion view: loading and committing the RTF conclusion, the style
// actions, the predefined texts in the registry, and the study window's
// commits before a save and in the close question.
#include "tests/ui/UiTestSupport.h"

#include "platform/ErrorGuard.h"
#include "platform/Registry.h"
#include "platform/RichText.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "ui/FormOpenStudy.h"
#include "ui/Forms.h"
#include "ui/FrameConclusion.h"
#include "ui/MDIChild.h"
#include "ui/MainForm.h"

#include <QAction>
#include <QDialog>
#include <QFontDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <functional>
#include <memory>

using namespace zalb;
using namespace zalb::ui;
using zalb::uitest::MessageRecorder;

namespace {

// Types as the keyboard does, accented letters included.
void typeText(QWidget* widget, const QString& text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The view in a window of its own, with a line edit outside it to take the focus.
struct Bench {
    TZALBStudy study; // outlives the window
    QWidget window;
    TFrameConclusion* frame;
    QLineEdit* outside;

    Bench()
    {
        auto* layout = new QHBoxLayout(&window);
        frame = new TFrameConclusion(&window);
        outside = new QLineEdit(&window);
        layout->addWidget(frame);
        layout->addWidget(outside);
        window.resize(700, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    void enter() { frame->richEditText->setFocus(); }
    void leave() { outside->setFocus(); }
};

void writeTexts(const std::vector<std::pair<std::string, std::string>>& values)
{
    Registry key("Software\\ZALB");
    key.eraseSection("FrameConclusion");
    key.writeStrings("FrameConclusion", values);
}

QStringList listed(const TFrameConclusion& frame)
{
    QStringList texts;
    for (int i = 0; i < frame.listPredefinedText->count(); ++i)
        texts << frame.listPredefinedText->item(i)->text();
    return texts;
}

struct Case {
    const char* name;
    std::function<QString(Bench&)> run; // empty when the case holds
};

QString expect(bool condition, const QString& what)
{
    return condition ? QString() : what;
}

const Case edgeCases[] = {
    {"no conclusion: leaving without typing stores the empty RTF, modified unchanged",
     [](Bench& b) {
         b.frame->setStudy(&b.study);
         if (!b.frame->richEditText->document()->isEmpty())
             return QString("editor not empty");
         const std::string empty = richtext::saveRtf(*b.frame->richEditText->document());
         b.enter();
         b.leave();
         return expect(b.study.getProperty("conclusions") == empty && empty.find("\\pard\\plain\\f0\\fs20\\par") != std::string::npos && !b.study.modified,
                       QString("conclusions ") + b.study.getProperty("conclusions"));
     }},
    {"typing, then clicking elsewhere, stores the RTF and marks the study",
     [](Bench& b) {
         b.frame->setStudy(&b.study);
         b.enter();
         typeText(b.frame->richEditText, "Normotenso");
         b.leave();
         const std::string stored = b.study.getProperty("conclusions");
         return expect(richtext::isRtf(stored) && stored.find("Normotenso") != std::string::npos && b.study.modified,
                       QString::fromStdString(stored));
     }},
    {"a study modified before the visit stays modified",
     [](Bench& b) {
         b.study.modified = true;
         b.frame->setStudy(&b.study);
         b.enter();
         b.leave();
         return expect(b.study.modified, "modified was cleared");
     }},
    {"an RTF conclusion loads formatted; a plain one as text",
     [](Bench& b) {
         b.study.setProperty("conclusions", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\b Hipertenso\\b0  leve\\par}");
         b.frame->setStudy(&b.study);
         QTextCursor c(b.frame->richEditText->document());
         c.setPosition(2);
         const bool bold = c.charFormat().fontWeight() >= QFont::Bold;
         b.study.setProperty("conclusions", "sin formato {x}");
         b.frame->setStudy(&b.study);
         return expect(bold && b.frame->richEditText->toPlainText() == "sin formato {x}",
                       b.frame->richEditText->toPlainText());
     }},
    {"leaving an unchanged RTF conclusion changes nothing",
     [](Bench& b) {
         b.frame->setStudy(&b.study);
         b.enter();
         typeText(b.frame->richEditText, "Dipper");
         b.leave();
         const std::string first = b.study.getProperty("conclusions");
         b.study.modified = false;
         b.frame->setStudy(&b.study); // reopened
         b.enter();
         b.leave();
         return expect(b.study.getProperty("conclusions") == first && !b.study.modified, "the text changed");
     }},
    {"registry count 3 with text 1 empty: two entries, saved as 2 renumbered",
     [](Bench& b) {
         writeTexts({{"PredefinedTextCount", "3"}, {"PredefinedText0", "uno"}, {"PredefinedText1", ""},
                     {"PredefinedText2", "tres"}});
         b.frame->setStudy(&b.study);
         if (listed(*b.frame) != QStringList{"uno", "tres"})
             return listed(*b.frame).join('|');
         b.frame->savePredefinedTexts();
         Registry key("Software\\ZALB");
         return expect(key.readInteger("FrameConclusion", "PredefinedTextCount") == 2 &&
                           key.readString("FrameConclusion", "PredefinedText1") == "tres",
                       "not renumbered");
     }},
    {"deleting one of three writes 2 and leaves index 2 unread",
     [](Bench& b) {
         writeTexts({{"PredefinedTextCount", "3"}, {"PredefinedText0", "uno"}, {"PredefinedText1", "dos"},
                     {"PredefinedText2", "tres"}});
         b.frame->setStudy(&b.study);
         b.frame->listPredefinedText->setCurrentRow(1);
         b.frame->ActionTextDelete->trigger();
         Registry key("Software\\ZALB");
         return expect(key.readInteger("FrameConclusion", "PredefinedTextCount") == 2 &&
                           key.readString("FrameConclusion", "PredefinedText0") == "uno" &&
                           key.readString("FrameConclusion", "PredefinedText1") == "tres" &&
                           key.readString("FrameConclusion", "PredefinedText2") == "tres",
                       "wrong values");
     }},
    {"a corrupt count of 2^31-1 reads the texts present and stops",
     [](Bench& b) {
         writeTexts({{"PredefinedTextCount", "2147483647"}, {"PredefinedText0", "uno"}, {"PredefinedText5", "seis"}});
         b.frame->setStudy(&b.study);
         return expect(listed(*b.frame) == QStringList({"uno", "seis"}), listed(*b.frame).join('|'));
     }},
    {"a count below the texts hides the rest",
     [](Bench& b) {
         writeTexts({{"PredefinedTextCount", "1"}, {"PredefinedText0", "uno"}, {"PredefinedText1", "dos"}});
         b.frame->setStudy(&b.study);
         return expect(listed(*b.frame) == QStringList({"uno"}), listed(*b.frame).join('|'));
     }},
    {"a line of blanks is not added; a real line is, untrimmed",
     [](Bench& b) {
         writeTexts({});
         b.frame->setStudy(&b.study);
         b.enter();
         typeText(b.frame->richEditText, "   ");
         b.frame->ActionAddToPredefined->trigger();
         if (b.frame->listPredefinedText->count() != 0)
             return QString("a blank line was added");
         typeText(b.frame->richEditText, "Patrón dipper ");
         b.frame->ActionAddToPredefined->trigger();
         return expect(listed(*b.frame) == QStringList({"   Patrón dipper "}), listed(*b.frame).join('|'));
     }},
    {"bold on a bold selection removes bold and the button shows up",
     [](Bench& b) {
         b.frame->setStudy(&b.study);
         b.enter();
         typeText(b.frame->richEditText, "texto");
         b.frame->richEditText->selectAll();
         b.frame->ActionBold->trigger();
         if (!b.frame->ActionBold->isChecked())
             return QString("bold not pressed after the first click");
         b.frame->ActionBold->trigger();
         QTextCursor c(b.frame->richEditText->document());
         c.setPosition(3);
         return expect(!b.frame->ActionBold->isChecked() && c.charFormat().fontWeight() < QFont::DemiBold,
                       "still bold");
     }},
    {"insert appends the entry as a new last line; edit and delete need a selection",
     [](Bench& b) {
         writeTexts({{"PredefinedTextCount", "1"}, {"PredefinedText0", "Sin hallazgos"}});
         b.frame->setStudy(&b.study);
         if (b.frame->ActionTextInsert->isEnabled() || b.frame->ActionTextEdit->isEnabled() ||
             b.frame->ActionTextDelete->isEnabled())
             return QString("enabled without a selection");
         b.enter();
         typeText(b.frame->richEditText, "Primera");
         b.frame->richEditText->moveCursor(QTextCursor::Start);
         b.frame->listPredefinedText->setCurrentRow(0);
         b.frame->ActionTextInsert->trigger();
         return expect(b.frame->richEditText->toPlainText() == "Primera\nSin hallazgos",
                       b.frame->richEditText->toPlainText());
     }},
    {"new and edit ask through the message layer; a cancelled edit changes nothing",
     [](Bench& b) {
         writeTexts({});
         b.frame->setStudy(&b.study);
         QStringList prompts;
         std::optional<QString> answer = QString("  ");
         setInputResponder([&](const InputRequest& r) {
             prompts << r.prompt + "=" + r.value;
             return answer;
         });
         b.frame->ActionTextNew->trigger(); // blanks are accepted
         answer = std::nullopt;
         b.frame->ActionTextNew->trigger();
         b.frame->listPredefinedText->setCurrentRow(0);
         b.frame->ActionTextEdit->trigger();
         answer = QString();
         const QStringList before = listed(*b.frame);
         b.frame->ActionTextEdit->trigger(); // OK with an empty text empties the entry
         setInputResponder({});
         return expect(before == QStringList({"  "}) && listed(*b.frame) == QStringList({""}) &&
                           prompts == QStringList({"Nuevo texto predefinido=", "Nuevo texto predefinido=",
                                                   "Modificar texto predefinido=  ", "Modificar texto predefinido=  "}),
                       prompts.join('|') + " / " + listed(*b.frame).join('|'));
     }},
};

TMDIChild* openDirectly(int number)
{
    TZALBStudy* study = zalbDatabase->openStudy(number);
    mainForm->analyzeStudy(study);
    return mainForm->openStudyWindow(study);
}

void startProgram()
{
    QApplication::processEvents();
    uitest::resetProgram();
    mainForm = new TMainForm();
    formOpenStudy = new TFormOpenStudy();
    mainForm->resize(1024, 720);
    mainForm->show();
    QApplication::setActiveWindow(mainForm);
    QVERIFY(QTest::qWaitForWindowActive(mainForm));
}

TFrameConclusion* conclusionOf(TMDIChild* child)
{
    return static_cast<TFrameConclusion*>(child->conclusion);
}

// Shows the conclusion view and types into its editor; the focus stays there.
void typeConclusion(TMDIChild* child, const char* text)
{
    mainForm->ShowConclusion->trigger();
    TFrameConclusion* frame = conclusionOf(child);
    frame->richEditText->setFocus();
    QVERIFY(frame->richEditText->hasFocus());
    typeText(frame->richEditText, text);
}

std::string storedStudy()
{
    return uitest::readLatin1File(uitest::storeFolder() / "00000001.zalb");
}

} // namespace

class ConclusionUiTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        uitest::resetProgram();
        uitest::clearSettings();
        uitest::installSampleStore();
        Registry("Software\\ZALB").eraseSection("FrameConclusion");
    }
    void cleanup() { uitest::resetProgramDiscardingChanges(); }

    void edgeCasesOfTheView()
    {
        for (const Case& row : edgeCases) {
            Registry("Software\\ZALB").eraseSection("FrameConclusion");
            Bench bench;
            const QString failure = row.run(bench);
            QVERIFY2(failure.isEmpty(), qPrintable(QString(row.name) + ": " + failure));
        }
    }

    void loadingIsNoUserChange()
    {
        Bench bench;
        bench.study.setProperty("conclusions", "{\\rtf1\\ansi Texto\\par}");
        bench.frame->setStudy(&bench.study);
        QVERIFY(!bench.frame->userModified());
        QVERIFY(!bench.frame->hasUncommittedChanges());
        QVERIFY(!bench.frame->ActionUndo->isEnabled());
        bench.enter();
        typeText(bench.frame->richEditText, "x");
        QVERIFY(bench.frame->userModified());
        QVERIFY(bench.frame->hasUncommittedChanges());
        QVERIFY(bench.frame->ActionUndo->isEnabled());
    }

    void theFontDialogSetsFontAndColourOfTheSelection()
    {
        Bench bench;
        bench.frame->setStudy(&bench.study);
        bench.enter();
        typeText(bench.frame->richEditText, "texto");
        bench.frame->richEditText->selectAll();
        setColorResponder([](const QColor&) { return std::optional<QColor>(QColor(200, 0, 0)); });
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* fonts = dialog->findChild<QFontDialog*>();
            QFont font = fonts->currentFont();
            font.setPointSize(14);
            font.setItalic(true);
            fonts->setCurrentFont(font);
            dialog->findChild<QPushButton*>("colourButton")->click();
            dialog->accept();
        });
        bench.frame->ToolButton5->click();
        setColorResponder({});
        QTextCursor c(bench.frame->richEditText->document());
        c.setPosition(3);
        QCOMPARE(c.charFormat().fontPointSize(), 14.0);
        QCOMPARE(c.charFormat().foreground().color(), QColor(200, 0, 0));
        QVERIFY(bench.frame->ActionItalic->isChecked());
        QCOMPARE(bench.window.focusWidget(), bench.frame->richEditText); // the focus goes back to the editor
        QApplication::setActiveWindow(&bench.window);
        bench.leave();
        QVERIFY(std::string(bench.study.getProperty("conclusions")).find("\\red200\\green0\\blue0") !=
                std::string::npos);
    }

    void theSaveActionCommitsWithTheFocusInTheEditor()
    {
        startProgram();
        TMDIChild* child = openDirectly(1);
        TZALBStudy* study = child->getStudy();
        typeConclusion(child, "Hipertensión sistólica nocturna");
        mainForm->updateMenus();
        QVERIFY(!study->modified);
        QVERIFY2(mainForm->Update->isEnabled(), "Save is enabled while the editor holds the change");
        QVERIFY(conclusionOf(child)->richEditText->hasFocus());
        mainForm->Update->trigger();
        QVERIFY(!study->modified);
        QVERIFY(!mainForm->Update->isEnabled());
        const std::string file = storedStudy();
        QVERIFY2(file.find("Hipertensi\\'f3n sist\\'f3lica nocturna") != std::string::npos, file.c_str());
    }

    void aCloseFromTheEditorAsksToSave()
    {
        MessageRecorder messages;
        startProgram();
        TMDIChild* child = openDirectly(1);
        typeConclusion(child, "Control en seis meses");
        messages.answerNext(Answer::Yes);
        mainForm->FileClose->trigger();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, MessageKind::YesNoCancel);
        QCOMPARE(mainForm->mdiArea()->subWindowList().size(), 0);
        QVERIFY(storedStudy().find("Control en seis meses") != std::string::npos);
    }

    // Ctrl+B, Ctrl+I and Ctrl+U in the editor toggle the styles as the buttons
    // do, ahead of any shortcut of the main window (Ctrl+I prints the report).
    void styleKeysToggleBoldItalicUnderline()
    {
        startProgram();
        TMDIChild* child = openDirectly(2);
        typeConclusion(child, "Hipertenso");
        TFrameConclusion* frame = conclusionOf(child);
        QTextEdit* editor = frame->richEditText;
        int windowShortcuts = 0;
        std::vector<std::unique_ptr<QAction>> probes;
        for (const char* keys : {"Ctrl+B", "Ctrl+I", "Ctrl+U"}) {
            probes.push_back(std::make_unique<QAction>(keys));
            probes.back()->setShortcut(QKeySequence(keys));
            connect(probes.back().get(), &QAction::triggered, [&windowShortcuts] { ++windowShortcuts; });
            mainForm->addAction(probes.back().get());
        }
        struct Row {
            const char* name;
            Qt::Key key;
            QAction* action;
            bool (*styled)(const QTextCharFormat&);
        };
        const Row rows[] = {
            {"Ctrl+B", Qt::Key_B, frame->ActionBold, [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::DemiBold; }},
            {"Ctrl+I", Qt::Key_I, frame->ActionItalic, [](const QTextCharFormat& f) { return f.fontItalic(); }},
            {"Ctrl+U", Qt::Key_U, frame->ActionUnderline, [](const QTextCharFormat& f) { return f.fontUnderline(); }},
        };
        auto styledAt = [editor](int position, const Row& row) {
            QTextCursor c(editor->document());
            c.setPosition(position);
            return row.styled(c.charFormat());
        };
        for (const Row& row : rows) {
            editor->selectAll();
            QTest::keyClick(editor, row.key, Qt::ControlModifier);
            QVERIFY2(row.action->isChecked() && styledAt(3, row), row.name);
            QTest::keyClick(editor, row.key, Qt::ControlModifier);
            QVERIFY2(!row.action->isChecked() && !styledAt(3, row), row.name);
            // With the caret only, typing goes on in the new style.
            editor->moveCursor(QTextCursor::End);
            QTest::keyClick(editor, row.key, Qt::ControlModifier);
            typeText(editor, "x");
            QVERIFY2(styledAt(static_cast<int>(editor->toPlainText().size()), row), row.name);
            QTest::keyClick(editor, row.key, Qt::ControlModifier);
            QVERIFY2(!row.action->isChecked(), row.name);
        }
        QCOMPARE(windowShortcuts, 0);
        QCOMPARE(editor->toPlainText(), QString("Hipertensoxxx"));
        mainForm->ShowGraphics->trigger();
        child->graphs->setFocus();
        const std::string rtf = child->getStudy()->getProperty("conclusions");
        QVERIFY2(rtf.find("\\b x") != std::string::npos && rtf.find("\\i x") != std::string::npos &&
                     rtf.find("\\ul x") != std::string::npos,
                 rtf.c_str());
    }

    void savedReopenedAndLeftIsUnchanged()
    {
        MessageRecorder messages;
        startProgram();
        // Study 2 has no conclusion yet: the bold run starts in plain text.
        TMDIChild* child = openDirectly(2);
        typeConclusion(child, "Patrón no dipper");
        TFrameConclusion* frame = conclusionOf(child);
        frame->ActionBold->trigger();
        typeText(frame->richEditText, " importante");
        mainForm->updateMenus();
        mainForm->Update->trigger();
        const std::string saved = child->getStudy()->getProperty("conclusions");
        mainForm->FileClose->trigger();
        QCOMPARE(messages.count(), 0);
        QCOMPARE(mainForm->mdiArea()->subWindowList().size(), 0);
        QVERIFY(saved.find("\\b  importante") != std::string::npos);

        child = openDirectly(2);
        QCOMPARE(std::string(child->getStudy()->getProperty("conclusions")), saved);
        mainForm->ShowConclusion->trigger();
        frame = conclusionOf(child);
        frame->richEditText->setFocus();
        mainForm->ShowGraphics->trigger();
        child->graphs->setFocus();
        QVERIFY(!frame->richEditText->hasFocus());
        QCOMPARE(std::string(child->getStudy()->getProperty("conclusions")), saved);
        QVERIFY(!child->getStudy()->modified);
    }
};

int main(int argc, char** argv)
{
    zalb::uitest::prepareEnvironment();
    TZalbApplication app(argc, argv);
    app.setApplicationDisplayName("Pelomirax ZALB");
    ConclusionUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ConclusionUiTest.moc"
