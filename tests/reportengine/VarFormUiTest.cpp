// The variable picker: categories of the current report and the two fixed
// entries after them, told by their place; the special values' names; the
// category remembered from one picker to the next; the keys and the pointer.
#include "reportengine/FR_Class.h"
#include "reportengine/FR_Intrp.h"
#include "reportengine/FR_State.h"
#include "reportengine/FR_Var.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QtTest>

namespace {

// A report with two categories; the second is named like a fixed entry.
void setVariables(TfrReport& report)
{
    report.SetVars({"Paciente", " Nombre", " Edad", "Valores especiales", " Umbral"});
    frCur().CurReport = &report;
}

void choose(TfrVarForm& form, int category, int row)
{
    form.ValCombo->setCurrentIndex(category);
    form.ValComboClick();
    if (row >= 0)
        form.ValList->setCurrentRow(row);
}

QStringList listed(const TfrVarForm& form)
{
    QStringList out;
    for (int i = 0; i < form.ValList->count(); ++i)
        out << form.ValList->item(i)->text();
    return out;
}

} // namespace

class VarFormUiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { frStartup(); }
    void init() { frVarFormLastCategory().clear(); }

    void choicesTable()
    {
        TfrReport report;
        setVariables(report);
        frEngine().frVariables->Clear();
        frEngine().frVariables->SetVariable("Total", TfrVariant(1));
        frEngine().frVariables->SetVariable("Cuenta", TfrVariant(2));
        struct Row {
            const char* name;
            int category; // -2: special values, -1: script variables
            int row;      // -1: none chosen
            const char* expected;
        };
        const Row rows[] = {
            {"a variable", 0, 1, "Edad"},
            {"a category named like a fixed entry", 1, 0, "Umbral"},
            {"nothing chosen in a category", 0, -1, ""},
            {"the fourth special value", -2, 3, "LINE#"},
            {"the first special value", -2, 0, "PAGE#"},
            {"the last special value", -2, 7, "TOTALPAGES"},
            {"no special value chosen", -2, -1, "PAGE#"},
            {"a script variable", -1, 1, "Cuenta"},
        };
        for (const Row& row : rows) {
            TfrVarForm form;
            form.show();
            const int category = row.category == -2   ? form.SpecValuesIndex()
                                 : row.category == -1 ? form.FRVariablesIndex()
                                                      : row.category;
            choose(form, category, row.row);
            form.accept();
            QVERIFY2(form.SelectedItem == row.expected, row.name);
        }
        // What each entry lists.
        TfrVarForm form;
        form.show();
        QCOMPARE(form.ValCombo->count(), 4);
        choose(form, 1, -1);
        QCOMPARE(listed(form), QStringList{"Umbral"});
        choose(form, form.SpecValuesIndex(), -1);
        QCOMPARE(listed(form).size(), 8);
        QCOMPARE(listed(form).front(), QString("Número de página"));
        QCOMPARE(listed(form)[1], QString("Fecha"));
        choose(form, form.FRVariablesIndex(), -1);
        QCOMPARE(listed(form), (QStringList{"Total", "Cuenta"}));
        form.reject();
    }

    void lastCategoryInAnotherReport()
    {
        TfrReport first;
        setVariables(first);
        {
            TfrVarForm form;
            form.show();
            choose(form, 1, 0);
            form.reject(); // kept on Cancel too
        }
        QCOMPARE(frVarFormLastCategory(), std::string("Valores especiales"));
        TfrReport second;
        second.SetVars({"Otra", " X", "Valores especiales", " Y"});
        frCur().CurReport = &second;
        TfrVarForm form;
        form.show();
        QCOMPARE(form.ValCombo->currentIndex(), 1);
        QCOMPARE(listed(form), QStringList{"Y"});
        form.reject();
        // A text no longer there: the first entry.
        frVarFormLastCategory() = "Ninguna";
        TfrVarForm again;
        again.show();
        QCOMPARE(again.ValCombo->currentIndex(), 0);
        again.reject();
    }

    void keysAndPointer()
    {
        TfrReport report;
        setVariables(report);
        {
            TfrVarForm form;
            form.show();
            choose(form, 0, 0);
            QTest::keyClick(form.ValList, Qt::Key_Return);
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QCOMPARE(form.SelectedItem, std::string("Nombre"));
        }
        {
            TfrVarForm form;
            form.show();
            choose(form, 0, -1);
            const QRect second = form.ValList->visualItemRect(form.ValList->item(1));
            QTest::mousePress(form.ValList->viewport(), Qt::RightButton, {}, second.center());
            QCOMPARE(form.result(), int(QDialog::Accepted));
            QCOMPARE(form.SelectedItem, std::string("Edad"));
        }
        {
            TfrVarForm form;
            form.show();
            choose(form, 0, 1);
            QTest::keyClick(&form, Qt::Key_Escape);
            QCOMPARE(form.result(), int(QDialog::Rejected));
            QCOMPARE(form.SelectedItem, std::string());
        }
        // Without a report only the two fixed entries remain.
        frCur().CurReport = nullptr;
        TfrVarForm form;
        form.show();
        QCOMPARE(form.ValCombo->count(), 2);
        QCOMPARE(form.SpecValuesIndex(), 0);
        form.reject();
    }
};

int main(int argc, char** argv)
{
    zalb::test::isolateEnvironment();
    QApplication app(argc, argv);
    VarFormUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "VarFormUiTest.moc"
