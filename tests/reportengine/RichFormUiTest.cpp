// The rich-text editor: what its strip does to the text, how the text goes
// in and out as RTF, the variable button, the files and the indent markers.
#include "platform/Folders.h"
#include "platform/RichText.h"
#include "reportengine/FR_Ctrls.h"
#include "reportengine/FR_RichForm.h"
#include "reportengine/Fr_utilsQt.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QtTest>

namespace {

void press(TfrSpeedButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace

class RichFormUiTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { frSetDialogResponder({}); }

    void showsWithoutMistakingOtherEventsForThePointer()
    {
        // The indent markers watch the pointer; polish, show and paint events reach them too.
        TfrRichForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.FirstInd->ensurePolished();
        form.close();
    }

    void sizeButtons()
    {
        TfrRichForm form;
        struct Row {
            const char* start;
            bool up;
            const char* expected;
        };
        const Row rows[] = {{"10", true, "11"}, {"10", false, "9"}, {"1", false, "1"}, {"0", false, "1"},
                            {"abc", true, "abc"}, {"", false, ""}, {"2.5", true, "2.5"}};
        for (const Row& row : rows) {
            form.E1->setText(row.start);
            press(row.up ? form.SB1 : form.SB2);
            QVERIFY2(form.E1->text() == row.expected, qPrintable(QString("%1 %2").arg(row.start).arg(row.up)));
        }
        form.E1->setText("10");
        press(form.SB1);
        QCOMPARE(form.RichEdit1->currentCharFormat().fontPointSize(), 11.0);
    }

    void boldWithoutSelectionAppliesToWhatIsTypedNext()
    {
        TfrRichForm form;
        form.RichEdit1->setPlainText("abc");
        QTextCursor end = form.RichEdit1->textCursor();
        end.movePosition(QTextCursor::End);
        form.RichEdit1->setTextCursor(end);
        press(form.BoldButton);
        QVERIFY(form.BoldButton->Down());
        QTest::keyClicks(form.RichEdit1, "X");
        QTextCursor check(form.RichEdit1->document());
        check.setPosition(4);
        QCOMPARE(check.charFormat().fontWeight(), int(QFont::Bold));
        check.setPosition(2);
        QCOMPARE(check.charFormat().fontWeight(), int(QFont::Normal));
        // Moving back into plain text raises the button again.
        QCOMPARE(form.BoldButton->Down(), true);
        form.RichEdit1->setTextCursor(check);
        QCOMPARE(form.BoldButton->Down(), false);
    }

    void styleButtonsSetExactlyTheirStyles()
    {
        TfrRichForm form;
        form.RichEdit1->setHtml("<s>strike</s>");
        form.RichEdit1->selectAll();
        press(form.ItalicButton);
        QTextCursor check(form.RichEdit1->document());
        check.setPosition(3);
        QVERIFY(check.charFormat().fontItalic());
        QVERIFY2(!check.charFormat().fontStrikeOut(), "a style change drops the strike-out");
    }

    void editRtfCopiesBackOnlyOnOk()
    {
        TfrRichForm form;
        const std::string original = "{\\rtf1\\ansi Hola \\b mundo\\b0\\par}";
        std::string rtf = original;
        QString shown;
        frSetDialogResponder([&](QDialog&) {
            shown = form.RichEdit1->toPlainText();
            return int(QDialog::Rejected);
        });
        QVERIFY(!form.EditRtf(rtf));
        QCOMPARE(shown, QString("Hola mundo"));
        QCOMPARE(rtf, original);
        QVERIFY(form.RichEdit1->toPlainText().isEmpty());

        frSetDialogResponder([&](QDialog&) {
            QTextCursor cursor = form.RichEdit1->textCursor();
            cursor.movePosition(QTextCursor::End);
            cursor.insertText("!");
            return int(QDialog::Accepted);
        });
        QVERIFY(form.EditRtf(rtf));
        QVERIFY(form.RichEdit1->toPlainText().isEmpty());
        QTextDocument back;
        zalb::richtext::loadRtf(back, rtf);
        QCOMPARE(back.toPlainText(), QString("Hola mundo!"));
    }

    void variableGoesInAtTheCursorClipboardUntouched()
    {
        TfrRichForm form;
        QApplication::clipboard()->setText("keep me");
        form.RichEdit1->setPlainText("Paciente: ");
        QTextCursor end = form.RichEdit1->textCursor();
        end.movePosition(QTextCursor::End);
        form.RichEdit1->setTextCursor(end);
        form.ChooseVariable = [] { return std::string("PATIENT_NAME"); };
        press(form.SpeedButton2);
        QCOMPARE(form.RichEdit1->toPlainText(), QString("Paciente: [PATIENT_NAME]"));
        QCOMPARE(QApplication::clipboard()->text(), QString("keep me"));
        form.ChooseVariable = [] { return std::string(); };
        press(form.SpeedButton2);
        QCOMPARE(form.RichEdit1->toPlainText(), QString("Paciente: [PATIENT_NAME]"));
    }

    void savesRtfOrPlainText()
    {
        const auto folder = zalb::test::freshFolder("richform");
        TfrRichForm form;
        form.RichEdit1->setHtml("<b>Negrita</b> y normal");
        for (const char* name : {"a.rtf", "b.txt"}) {
            const QString path = QString::fromStdString((folder / name).string());
            frSetDialogResponder([&](QDialog& dialog) {
                static_cast<QFileDialog&>(dialog).selectFile(path);
                return int(QDialog::Accepted);
            });
            press(form.SaveButton);
        }
        const std::string rtf = zalb::readFile(folder / "a.rtf");
        QVERIFY(zalb::richtext::isRtf(rtf));
        QVERIFY(rtf.find("\\b ") != std::string::npos || rtf.find("\\b\\") != std::string::npos);
        QCOMPARE(zalb::readFile(folder / "b.txt"), std::string("Negrita y normal"));

        // And the RTF file opens again.
        form.RichEdit1->clear();
        frSetDialogResponder([&](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(QString::fromStdString((folder / "a.rtf").string()));
            return int(QDialog::Accepted);
        });
        press(form.OpenButton);
        QCOMPARE(form.RichEdit1->toPlainText(), QString("Negrita y normal"));
    }

    void indentMarkersFollowTheParagraph()
    {
        TfrRichForm form;
        form.resize(579, 410);
        form.RichEdit1->setPlainText("Uno");
        // first 30 pt, left 15 pt after it, right 12 pt
        QTextBlockFormat block;
        block.setLeftMargin((30 + 15) * 4.0 / 3.0);
        block.setTextIndent(-15 * 4.0 / 3.0);
        block.setRightMargin(12 * 4.0 / 3.0);
        QTextCursor(form.RichEdit1->document()).setBlockFormat(block);
        form.SelectionChange();
        QCOMPARE(form.FirstInd->x(), 40 + 2);
        QCOMPARE(form.LeftInd->x(), 60 + 2);
        const int ruler = form.Ruler->contentsRect().width();
        QCOMPARE(form.RightInd->x(), ruler - 24 - 6);

        // Dropping the left marker at x 90 (centre 95): left = trunc(89/(4/3)) - 30 = 36.
        form.DragOffset = 5;
        form.LeftInd->move(90, form.LeftInd->y());
        form.LeftIndMouseUp();
        const QTextBlockFormat after = form.RichEdit1->document()->firstBlock().blockFormat();
        QCOMPARE(qRound(-after.textIndent() * 3.0 / 4.0), 36);
        QCOMPARE(qRound(after.leftMargin() * 3.0 / 4.0), 66);
    }
};

int main(int argc, char** argv)
{
    zalb::test::isolateEnvironment();
    QApplication app(argc, argv);
    RichFormUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RichFormUiTest.moc"
