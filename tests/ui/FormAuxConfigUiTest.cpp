// The auxiliary list editor: moves, adding and changing entries, and what
// "&Aceptar" and "Cancelar" leave in the caller's list.
#include "tests/ui/UiTestSupport.h"

#include "platform/ErrorGuard.h"
#include "platform/Translation.h"
#include "ui/FormAuxConfig.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zalb::ui;

namespace {

using List = std::vector<std::string>;

QString joined(const List& list)
{
    QStringList parts;
    for (const std::string& entry : list)
        parts << QString::fromStdString(entry);
    return parts.join(',');
}

} // namespace

class FormAuxConfigUiTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheLabelAndACopyOfTheList()
    {
        List list{"OSDE", "Swiss Medical"};
        TFormAuxConfig dialog(nullptr, "Convenio:", &list);
        dialog.show();
        QCOMPARE(dialog.lAuxName->text(), QString("Convenio:"));
        QCOMPARE(joined(dialog.entries()), QString("OSDE,Swiss Medical"));
        QCOMPARE(dialog.lbAuxTable->currentRow(), 0); // the first is selected when shown
        QCOMPARE(dialog.edAuxItem->text(), QString("OSDE"));
        QVERIFY(!dialog.edAuxItem->isEnabled());
        QVERIFY(dialog.windowTitle().isEmpty());
        QCOMPARE(dialog.size(), QSize(293, 254));
        QVERIFY(dialog.btOK->isDefault());
    }

    void plainConstructorHasNoListAndCloses()
    {
        TFormAuxConfig dialog;
        dialog.show();
        QCOMPARE(dialog.lbAuxTable->count(), 0);
        dialog.btOK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void movesUpAndDown()
    {
        struct Case {
            const char* name;
            int selected; // -1: nothing selected
            QToolButton* TFormAuxConfig::*button;
            const char* expected;
            int selectedAfter;
        };
        const Case cases[] = {
            {"last up", 2, &TFormAuxConfig::SpeedButton1, "A,C,B", 1},
            {"middle up", 1, &TFormAuxConfig::SpeedButton1, "B,A,C", 0},
            {"first up", 0, &TFormAuxConfig::SpeedButton1, "A,B,C", 0},
            {"first down", 0, &TFormAuxConfig::SpeedButton2, "B,A,C", 1},
            {"middle down", 1, &TFormAuxConfig::SpeedButton2, "A,C,B", 2},
            {"last down", 2, &TFormAuxConfig::SpeedButton2, "A,B,C", 2},
            {"none up", -1, &TFormAuxConfig::SpeedButton1, "A,B,C", -1},
            {"none down", -1, &TFormAuxConfig::SpeedButton2, "A,B,C", -1},
        };
        for (const Case& c : cases) {
            List list{"A", "B", "C"};
            TFormAuxConfig dialog(nullptr, "Responsable:", &list);
            dialog.show();
            if (c.selected < 0) {
                dialog.lbAuxTable->setCurrentRow(-1);
                dialog.lbAuxTable->clearSelection();
            } else {
                dialog.lbAuxTable->setCurrentRow(c.selected);
            }
            (dialog.*c.button)->click();
            QVERIFY2(joined(dialog.entries()) == c.expected, c.name);
            QVERIFY2(dialog.lbAuxTable->selectedItems().size() == (c.selectedAfter < 0 ? 0 : 1), c.name);
            if (c.selectedAfter >= 0)
                QVERIFY2(dialog.lbAuxTable->currentRow() == c.selectedAfter, c.name);
        }
    }

    void movesWorkWhileEditing()
    {
        List list{"A", "B", "C"};
        TFormAuxConfig dialog(nullptr, "Responsable:", &list);
        dialog.show();
        dialog.lbAuxTable->setCurrentRow(2);
        dialog.btEdit->click();
        QVERIFY(dialog.edAuxItem->isEnabled());
        dialog.SpeedButton1->click();
        QCOMPARE(joined(dialog.entries()), QString("A,C,B"));
    }

    void addingToAnEmptyListAndAcceptingCopiesBack()
    {
        List list;
        TFormAuxConfig dialog(nullptr, "Solicitante:", &list);
        dialog.show();
        QVERIFY(dialog.lbAuxTable->selectedItems().isEmpty());
        QVERIFY(dialog.btAdd->isEnabled());
        QVERIFY(!dialog.sbCheck->isEnabled());
        dialog.btAdd->click();
        QVERIFY(dialog.edAuxItem->isEnabled());
        QVERIFY(!dialog.btAdd->isEnabled() && !dialog.btEdit->isEnabled() && !dialog.btDelete->isEnabled());
        QVERIFY(dialog.sbCheck->isEnabled() && dialog.sbCancel->isEnabled());
        QTest::keyClicks(dialog.edAuxItem, "Dr. Perez");
        dialog.edAuxItem->setText(dialog.edAuxItem->text().replace("Perez", "Pérez"));
        dialog.sbCheck->click();
        QVERIFY(!dialog.edAuxItem->isEnabled());
        QVERIFY(dialog.btAdd->isEnabled());
        QCOMPARE(joined(dialog.entries()), QString("Dr. Pérez"));
        QVERIFY(list.empty()); // nothing copied before "&Aceptar"
        dialog.btOK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(joined(list), QString("Dr. Pérez"));
    }

    void blankTextsAreNotAddedRepeatedOnesAre()
    {
        List list{"A"};
        TFormAuxConfig dialog(nullptr, "Observaciones", &list);
        dialog.show();
        for (const char* blank : {"", "   ", "\t "}) {
            dialog.btAdd->click();
            dialog.edAuxItem->setText(blank);
            dialog.sbCheck->click();
            QVERIFY2(!dialog.edAuxItem->isEnabled(), blank);
        }
        dialog.btAdd->click();
        dialog.edAuxItem->setText("A");
        dialog.sbCheck->click();
        QCOMPARE(dialog.entries(), (List{"A", "A"}));
        // Changing an entry into blanks keeps the entry.
        dialog.lbAuxTable->setCurrentRow(0);
        dialog.btEdit->click();
        dialog.edAuxItem->setText("  ");
        dialog.sbCheck->click();
        QCOMPARE(dialog.entries(), (List{"A", "A"}));
    }

    // Enter in the entry field ends the edit as the check button does; the
    // dialog stays open and the caller's list waits for "&Aceptar".
    void enterInTheEntryAcceptsTheEntryNotTheDialog()
    {
        struct Case {
            const char* name;
            bool adding;   // else the second entry is changed
            QString typed;
            List expected;
        };
        const Case cases[] = {
            {"a new entry is added", true, "Dr. Pérez", {"A", "B", "Dr. Pérez"}},
            {"an empty entry is not added", true, "", {"A", "B"}},
            {"a blank entry is not added", true, "    ", {"A", "B"}},
            {"a changed entry is replaced", false, "Beta", {"A", "Beta"}},
            {"a blanked entry keeps its text", false, " ", {"A", "B"}},
        };
        for (const Case& c : cases) {
            List list{"A", "B"};
            TFormAuxConfig dialog(nullptr, "Responsable:", &list);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.lbAuxTable->setCurrentRow(1);
            QTest::mouseClick(c.adding ? dialog.btAdd : dialog.btEdit, Qt::LeftButton);
            QVERIFY2(dialog.edAuxItem->isEnabled(), c.name);
            dialog.edAuxItem->selectAll();
            QTest::keyClick(dialog.edAuxItem, Qt::Key_Delete);
            for (QChar ch : c.typed)
                QTest::sendKeyEvent(QTest::Click, dialog.edAuxItem, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::keyClick(dialog.edAuxItem, Qt::Key_Return);
            QVERIFY2(dialog.isVisible(), c.name);
            QVERIFY2(dialog.result() == 0, c.name);
            QVERIFY2(!dialog.edAuxItem->isEnabled(), c.name);
            QVERIFY2(dialog.entries() == c.expected, qPrintable(QString(c.name) + ": " + joined(dialog.entries())));
            QVERIFY2(list == (List{"A", "B"}), c.name);
            // A second Enter, in the list, is the dialog's: it copies back and closes.
            QTest::keyClick(dialog.lbAuxTable, Qt::Key_Return);
            QVERIFY2(!dialog.isVisible() && dialog.result() == QDialog::Accepted, c.name);
            QVERIFY2(list == c.expected, c.name);
        }
    }

    void editReplacesTheSelectedEntry()
    {
        List list{"A", "B"};
        TFormAuxConfig dialog(nullptr, "Convenio:", &list);
        dialog.show();
        dialog.lbAuxTable->setCurrentRow(1);
        dialog.btEdit->click();
        QCOMPARE(dialog.edAuxItem->text(), QString("B"));
        dialog.edAuxItem->setText("Beta");
        dialog.sbCheck->click();
        QCOMPARE(dialog.entries(), (List{"A", "Beta"}));
        QCOMPARE(dialog.edAuxItem->text(), QString("Beta"));
    }

    void editWithoutSelectionDoesNothing()
    {
        List list{"A", "B"};
        TFormAuxConfig dialog(nullptr, "Convenio:", &list);
        dialog.show();
        dialog.lbAuxTable->setCurrentRow(-1);
        dialog.lbAuxTable->clearSelection();
        dialog.btEdit->click();
        QVERIFY(!dialog.edAuxItem->isEnabled());

        // An edit whose entry lost its selection changes nothing when accepted.
        dialog.lbAuxTable->setCurrentRow(0);
        dialog.btEdit->click();
        dialog.edAuxItem->setText("X");
        dialog.lbAuxTable->clearSelection();
        dialog.sbCheck->click();
        QCOMPARE(dialog.entries(), (List{"A", "B"}));
        QVERIFY(!dialog.edAuxItem->isEnabled());
    }

    void dropKeepsTheListAndShowsTheSelectedEntry()
    {
        List list{"A", "B"};
        TFormAuxConfig dialog(nullptr, "Convenio:", &list);
        dialog.show();
        dialog.btEdit->click();
        dialog.edAuxItem->setText("Changed");
        dialog.sbCancel->click();
        QCOMPARE(dialog.entries(), (List{"A", "B"}));
        QCOMPARE(dialog.edAuxItem->text(), QString("A"));
        QVERIFY(!dialog.edAuxItem->isEnabled());
    }

    void deleteRemovesAtOnceAndOkCopiesBack()
    {
        List list{"A", "B", "C"};
        TFormAuxConfig dialog(nullptr, "Medicación/tratamiento", &list);
        dialog.show();
        dialog.lbAuxTable->setCurrentRow(1);
        dialog.btDelete->click();
        QCOMPARE(dialog.entries(), (List{"A", "C"}));
        dialog.lbAuxTable->setCurrentRow(-1);
        dialog.lbAuxTable->clearSelection();
        dialog.btDelete->click(); // nothing selected: nothing removed
        QCOMPARE(dialog.entries(), (List{"A", "C"}));
        dialog.btOK->click();
        QCOMPARE(list, (List{"A", "C"}));
    }

    void cancelLeavesTheCallersListUnchanged()
    {
        List list{"A", "B"};
        TFormAuxConfig dialog(nullptr, "Convenio:", &list);
        dialog.show();
        dialog.btAdd->click();
        dialog.edAuxItem->setText("C");
        dialog.sbCheck->click();
        dialog.lbAuxTable->setCurrentRow(0);
        dialog.btDelete->click();
        dialog.btAdd->click(); // an edit in progress is dropped too
        dialog.btCancel->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(list, (List{"A", "B"}));
    }

    void buttonsAreTranslated()
    {
        List list;
        zalb::translation::setLanguage("en");
        TFormAuxConfig dialog(nullptr, "Agreement:", &list);
        dialog.show();
        const QString add = dialog.btAdd->text(), ok = dialog.btOK->text(), label = dialog.lAuxName->text();
        zalb::translation::setLanguage("es");
        QCOMPARE(add, QString("Add"));
        QCOMPARE(ok, QString("&OK"));
        QCOMPARE(label, QString("Agreement:"));
    }
};

int main(int argc, char** argv)
{
    zalb::uitest::prepareEnvironment();
    TZalbApplication app(argc, argv);
    FormAuxConfigUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FormAuxConfigUiTest.moc"
