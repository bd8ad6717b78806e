// The study window's views through the program: open a study of the sample
// store, read its statistics, reject a measurement from the table, save and
// open it again.
#include "tests/ui/UiTestSupport.h"

#include "platform/ErrorGuard.h"
#include "platform/Format.h"
#include "study/Signal.h"
#include "study/ZALBAnalyzer.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "ui/FormOpenStudy.h"
#include "ui/Forms.h"
#include "ui/FrameAverages.h"
#include "ui/FrameData.h"
#include "ui/FrameTables.h"
#include "ui/MDIChild.h"
#include "ui/MainForm.h"

#include <QAction>
#include <QFont>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <regex>

using namespace zalb;
using namespace zalb::ui;

namespace {

TMDIChild* openThroughDialog(int number)
{
    QTimer::singleShot(0, [number] {
        for (int row = 0; row < formOpenStudy->listStudies->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = formOpenStudy->listStudies->topLevelItem(row);
            if (item->text(0).toInt() == number)
                formOpenStudy->listStudies->setCurrentItem(item);
        }
        formOpenStudy->Button1->click();
        if (formOpenStudy->isVisible())
            formOpenStudy->Button2->click();
    });
    mainForm->FileOpen->trigger();
    return mainForm->activeChild();
}

// Every line of the tree, indented by its depth.
void flatten(const QTreeWidgetItem* item, int depth, QStringList& lines)
{
    lines << QString(depth * 2, ' ') + item->text(0);
    for (int i = 0; i < item->childCount(); ++i)
        flatten(item->child(i), depth + 1, lines);
}

QStringList treeLines(const TFrameData* frame)
{
    QStringList lines;
    for (int i = 0; i < frame->treeData->topLevelItemCount(); ++i)
        flatten(frame->treeData->topLevelItem(i), 0, lines);
    return lines;
}

// The tree as the test builds it from the study's analyses (point decimals).
QStringList expectedLines(TZALBStudy* study)
{
    auto hm = [](TDateTime t) { return QString::fromStdString(format::formatDateTime("hh:nn", t)); };
    auto pct = [](int part, int whole) {
        return whole <= 0 ? QString("0.00") : QString::asprintf("%.2f", double(float(part) * 100.0f / float(whole)));
    };
    const TSignal* signal = study->getSignal();
    const QString first = hm(signal->getTime(0)), last = hm(signal->getTime(signal->size() - 1));
    const QString sleep = study->getSleepTime(), wake = study->getWakeupTime();
    QStringList lines;
    const struct {
        const char* name;
        TZALBAnalyzer* analyzer;
        QString interval;
        QString ps, pd;
    } periods[] = {
        {"Total", study->totalAnalyzer, "=  [" + first + " - " + last + "]",
         QString(study->getAwakePS()) + "/" + study->getAsleepPS(),
         QString(study->getAwakePD()) + "/" + study->getAsleepPD()},
        {"Vigilia", study->awakeAnalyzer, "=  [" + first + " - " + sleep + "]-[" + wake + " - " + last + "]",
         study->getAwakePS(), study->getAwakePD()},
        {"Sueño", study->asleepAnalyzer, "= [" + sleep + " - " + wake + "]", study->getAsleepPS(),
         study->getAsleepPD()},
        {"Especial", study->specialAnalyzer,
         QString("= [") + study->getSpecialTimeInit() + " - " + study->getSpecialTimeEnd() + "]", "", ""},
    };
    for (const auto& p : periods) {
        const TZALBAnalyzer& a = *p.analyzer;
        const bool total = QString(p.name) == "Total";
        lines << p.name << "  Intervalo" + p.interval;
        lines << QString("  Valores Aceptados= %1 (%2%)").arg(a.valid).arg(pct(a.valid, a.valid + a.rejected));
        lines << QString("  Valores Rechazados= %1 (%2%)").arg(a.rejected).arg(pct(a.rejected, a.valid + a.rejected));
        if (QString(p.name) != "Especial" && a.valid > 0) {
            lines << QString("  Carga Sístole = %1% > %2 mmHG").arg(pct(a.loadPS, a.valid), p.ps);
            lines << QString("  Carga Diástole = %1% > %2 mmHG").arg(pct(a.loadPD, a.valid), p.pd);
        }
        const QString nodes[] = {"Sístole (mmHG)", "Diástole (mmHG)", "FC (bpm)", "PAM (mmHG)",
                                 QString(p.name) == "Vigilia" ? "PP  (mmHG)" : "PP (mmHG)", "Doble producto"};
        for (int v = 0; v < 6; ++v) {
            const auto& s = a.stats[v];
            const QString unit = v == 2 && !total ? " bpm" : "";
            lines << "  " + nodes[v];
            lines << QString("    Máximo = %1%2 - (%3)").arg(s.maxValue()).arg(unit, hm(s.maxTime));
            lines << QString("    Mínimo = %1%2 - (%3)").arg(a.valid > 0 ? s.minValue() : 0).arg(unit, hm(s.minTime));
            lines << QString("    Promedio = %1%2").arg(s.mean).arg(unit);
            lines << QString("    Desvío = +/- %1%2").arg(QString::asprintf("%.2f", double(s.sd)), unit);
        }
    }
    const double v = study->totalAnalyzer->stats[0].vrta;
    lines << "Patrón de descenso nocturno" << "  VRTA = " + QString::asprintf("%.2f", v) + "%";
    lines << (v < 0    ? "  Riser (< 0%)"
              : v < 10 ? "  Non-Dipper (0% - 10%)"
              : v < 20 ? "  Dipper (10% - 20%)"
                       : "  Dipper extremo (> 20%)");
    return lines;
}

QString averagesRow(const TFrameAverages* frame, const QString& hours)
{
    const QAbstractItemModel* model = frame->Average->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 1).data().toString() != hours)
            continue;
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        return cells.join('|');
    }
    return {};
}

} // namespace

class StudyWindowUiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The figures below are read with a decimal point.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        uitest::installSampleStore();
        mainForm = new TMainForm();
        formOpenStudy = new TFormOpenStudy();
        mainForm->resize(1100, 720);
        mainForm->show();
        mainForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mainForm));
    }
    void cleanupTestCase() { uitest::resetProgram(); }

    void rejectSaveAndReopen()
    {
        TMDIChild* child = openThroughDialog(1);
        QVERIFY(child);
        auto* data = qobject_cast<TFrameData*>(child->data);
        auto* tables = qobject_cast<TFrameTables*>(child->tables);
        auto* averages = qobject_cast<TFrameAverages*>(child->averages);
        QVERIFY(data && tables && averages);
        QVERIFY(data->isHidden());
        mainForm->ShowData->trigger();
        QVERIFY(child->isViewVisible("data"));

        TZALBStudy* study = child->getStudy();
        QStringList lines = treeLines(data);
        QCOMPARE(lines, expectedLines(study));
        QCOMPARE(lines.at(1), QString("  Intervalo=  [09:10 - 08:55]"));
        QCOMPARE(lines.at(3), QString("  Valores Rechazados= 2 (2.50%)"));
        QCOMPARE(tables->table->model()->rowCount(), 80);

        // The averages follow the table's button.
        tables->sbAverages->click();
        QVERIFY(!averages->isHidden());
        const QString hourBefore = averagesRow(averages, "09:00 - 10:00");
        QVERIFY(!hourBefore.isEmpty());

        // Row 1, F3, with the focus in the table of the main window.
        mainForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mainForm));
        tables->table->setFocus();
        tables->table->selectRow(0);
        QTest::keyClick(tables->table, Qt::Key_F3);
        QVERIFY(study->modified);
        lines = treeLines(data);
        QCOMPARE(lines.at(3), QString("  Valores Rechazados= 3 (3.75%)"));
        QCOMPARE(lines, expectedLines(study));
        QVERIFY(tables->table->model()->index(0, 1).data(Qt::FontRole).value<QFont>().strikeOut());
        const QString hourAfter = averagesRow(averages, "09:00 - 10:00");
        QVERIFY2(hourAfter != hourBefore, qPrintable(hourAfter));
        QCOMPARE(tables->acReject->text(), QString("Aceptar"));

        // Save (enabled once the main window has seen the key): the first
        // event is stored rejected.
        QApplication::processEvents();
        QVERIFY(mainForm->Update->isEnabled());
        mainForm->Update->trigger();
        QVERIFY(!study->modified);
        const std::string file = uitest::readLatin1File(uitest::storeFolder() / "00000001.zalb");
        QVERIFY(std::regex_search(file, std::regex("<event id=\"1\" modo=\"4\">")));

        // Closed and opened again: the same tree.
        QVERIFY(mainForm->mdiArea()->activeSubWindow()->close());
        QApplication::processEvents();
        QVERIFY(!zalbDatabase->isStudyOpen(1));
        TMDIChild* again = openThroughDialog(1);
        QVERIFY(again && again != child);
        mainForm->ShowData->trigger();
        QCOMPARE(treeLines(qobject_cast<TFrameData*>(again->data)), lines);
    }
};

int main(int argc, char** argv)
{
    zalb::uitest::prepareEnvironment();
    TZalbApplication app(argc, argv);
    app.setApplicationDisplayName("Pelomirax ZALB");
    StudyWindowUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StudyWindowUiTest.moc"
