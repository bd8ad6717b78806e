// The study window's views on small studies: the statistics tree, the hourly
// averages, the measurements table and the measurement editor.
#include "tests/ui/UiTestSupport.h"

#include "platform/DateTime.h"
#include "platform/ErrorGuard.h"
#include "platform/TranslateForm.h"
#include "platform/Translation.h"
#include "study/Signal.h"
#include "study/ZALBAnalyzer.h"
#include "study/ZALBStudy.h"
#include "tests/study/MeasurementSupport.h"
#include "ui/DayParts.h"
#include "ui/FormRecordData.h"
#include "ui/FrameAverages.h"
#include "ui/FrameData.h"
#include "ui/FrameTables.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QContextMenuEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

using namespace zalb;
using namespace zalb::ui;
using zalb::datetime::encodeDateTime;
using Series = TRawFileSignal<signed char>;
using studytest::measurement;

namespace {

TDateTime at(int day, int hour, int minute)
{
    return encodeDateTime(2024, 3, 10 + day, hour, minute, 0);
}

// A study of its own series with the protocol given, analysed.
struct TestStudy {
    Series series;
    TZALBStudy study;

    explicit TestStudy(const std::vector<TSignal::dataStruct>& rows, const char* sleep = "23:00",
                       const char* wakeup = "07:00", const char* specialInit = "00:00",
                       const char* specialEnd = "00:00")
    {
        for (const auto& row : rows)
            series.append(row);
        study.setSignal(&series);
        study.setSleepTime(sleep);
        study.setWakeupTime(wakeup);
        study.setSpecialTimeInit(specialInit);
        study.setSpecialTimeEnd(specialEnd);
        study.setAwakePS("140");
        study.setAsleepPS("120");
        study.setAwakePD("90");
        study.setAsleepPD("80");
        study.dataChanged();
    }
};

QTreeWidgetItem* topNode(const TFrameData& frame, const QString& caption)
{
    for (int i = 0; i < frame.treeData->topLevelItemCount(); ++i)
        if (frame.treeData->topLevelItem(i)->text(0) == caption)
            return frame.treeData->topLevelItem(i);
    return nullptr;
}

QStringList childTexts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; item && i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

// The lines under a period's variable node (caption as shown).
QStringList variableLines(const TFrameData& frame, const QString& period, const QString& variable)
{
    QTreeWidgetItem* node = topNode(frame, period);
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == variable)
            return childTexts(node->child(i));
    return {};
}

int nodeCount(const QTreeWidgetItem* item)
{
    int count = 1;
    for (int i = 0; i < item->childCount(); ++i)
        count += nodeCount(item->child(i));
    return count;
}

bool allExpanded(const QTreeWidgetItem* item)
{
    if (item->childCount() > 0 && !item->isExpanded())
        return false;
    for (int i = 0; i < item->childCount(); ++i)
        if (!allExpanded(item->child(i)))
            return false;
    return true;
}

// Four measurements by day, two by night, with sleep 23:00 - 07:00.
std::vector<TSignal::dataStruct> dayAndNight()
{
    return {measurement(150, 95, 70, at(0, 9, 10)), measurement(130, 85, 72, at(0, 14, 35)),
            measurement(152, 88, 75, at(0, 18, 0)), measurement(120, 80, 68, at(0, 22, 0)),
            measurement(125, 82, 60, at(1, 2, 0)),  measurement(110, 70, 58, at(1, 5, 0))};
}

QString background(const QAbstractItemModel* model, int row)
{
    const QVariant value = model->data(model->index(row, 0), Qt::BackgroundRole);
    if (!value.isValid())
        return "window";
    const QColor color = value.value<QColor>();
    if (color == QColor(1, 2, 3))
        return "sleep";
    if (color == QColor(4, 5, 6))
        return "special";
    return color.name();
}

// Band colours that tell the parts apart: sleep (1, 2, 3), special (4, 5, 6).
void markColours(TZALBStudy& study)
{
    study.sleepColor = 0x030201;
    study.specialColor = 0x060504;
}

bool struckOut(const QAbstractItemModel* model, int row)
{
    const QVariant font = model->data(model->index(row, 1), Qt::FontRole);
    return font.isValid() && font.value<QFont>().strikeOut();
}

QString cell(const QAbstractItemModel* model, int row, int column)
{
    return model->data(model->index(row, column), Qt::DisplayRole).toString();
}

// Runs `body` on the modal dialog that the next exec opens.
void whenModal(std::function<void(QWidget*)> body)
{
    QTimer::singleShot(0, [body] { body(QApplication::activeModalWidget()); });
}

} // namespace

class StudyViewsUiTest : public QObject {
    Q_OBJECT
private slots:
    // Figures read with a point unless a test sets another locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // ---- statistics tree ----

    void treeShowsTheExampleLines()
    {
        std::vector<TSignal::dataStruct> rows;
        for (int i = 0; i < 48; ++i)
            rows.push_back(measurement(130, 80, 70, at(0, 8, 0) + i / 96.0, i < 3 ? TSignal::MODE_REJECTED : 0));
        rows[10] = measurement(152, 80, 70, at(0, 14, 35));
        TestStudy s(rows);
        TFrameData frame;
        frame.setStudy(&s.study);
        QVERIFY(childTexts(topNode(frame, "Total")).contains("Valores Aceptados= 45 (93.75%)"));
        QVERIFY(childTexts(topNode(frame, "Total")).contains("Valores Rechazados= 3 (6.25%)"));
        QCOMPARE(variableLines(frame, "Total", "Sístole (mmHG)").at(0), QString("Máximo = 152 - (14:35)"));

        // Figures set in the analysis appear as the lines' examples say.
        s.study.totalAnalyzer->stats[TZALBAnalyzer::PS].sd = 12.3456f;
        s.study.totalAnalyzer->valid = 10;
        s.study.totalAnalyzer->loadPS = 3;
        s.study.totalAnalyzer->loadPD = 1;
        s.study.awakeAnalyzer->valid = 3;
        s.study.awakeAnalyzer->rejected = 0;
        s.study.awakeAnalyzer->loadPS = 1;
        frame.buildTree();
        QCOMPARE(variableLines(frame, "Total", "Sístole (mmHG)").at(3), QString("Desvío = +/- 12.35"));
        const QStringList total = childTexts(topNode(frame, "Total"));
        QVERIFY2(total.contains("Carga Sístole = 30.00% > 140/120 mmHG"), qPrintable(total.join('|')));
        QVERIFY(total.contains("Carga Diástole = 10.00% > 90/80 mmHG"));
        const QStringList awake = childTexts(topNode(frame, "Vigilia"));
        QVERIFY2(awake.contains("Carga Sístole = 33.33% > 140 mmHG"), qPrintable(awake.join('|')));
        QVERIFY(awake.contains("Valores Aceptados= 3 (100.00%)"));

        // A share that is exactly a half of the last place goes up.
        s.study.asleepAnalyzer->valid = 62;
        s.study.asleepAnalyzer->rejected = 2;
        frame.buildTree();
        QVERIFY(childTexts(topNode(frame, "Sueño")).contains("Valores Rechazados= 2 (3.13%)"));
    }

    void treeBlocksFollowTheirPeriods()
    {
        TestStudy s(dayAndNight(), "23:00", "07:00", "10:00", "12:00");
        TFrameData frame;
        frame.setStudy(&s.study);
        QCOMPARE(childTexts(topNode(frame, "Total")).mid(0, 5),
                 (QStringList{"Intervalo=  [09:10 - 05:00]", "Valores Aceptados= 6 (100.00%)",
                              "Valores Rechazados= 0 (0.00%)", "Carga Sístole = 50.00% > 140/120 mmHG",
                              "Carga Diástole = 33.33% > 90/80 mmHG"}));
        QCOMPARE(childTexts(topNode(frame, "Vigilia")).mid(0, 5),
                 (QStringList{"Intervalo=  [09:10 - 23:00]-[07:00 - 05:00]", "Valores Aceptados= 4 (100.00%)",
                              "Valores Rechazados= 0 (0.00%)", "Carga Sístole = 50.00% > 140 mmHG",
                              "Carga Diástole = 25.00% > 90 mmHG"}));
        QCOMPARE(childTexts(topNode(frame, "Sueño")).mid(0, 5),
                 (QStringList{"Intervalo= [23:00 - 07:00]", "Valores Aceptados= 2 (100.00%)",
                              "Valores Rechazados= 0 (0.00%)", "Carga Sístole = 50.00% > 120 mmHG",
                              "Carga Diástole = 50.00% > 80 mmHG"}));
        // No special measurement: counts 0, no loads, a minimum of 0 like the maximum.
        QCOMPARE(childTexts(topNode(frame, "Especial")),
                 (QStringList{"Intervalo= [10:00 - 12:00]", "Valores Aceptados= 0 (0.00%)",
                              "Valores Rechazados= 0 (0.00%)", "Sístole (mmHG)", "Diástole (mmHG)", "FC (bpm)",
                              "PAM (mmHG)", "PP (mmHG)", "Doble producto"}));
        QCOMPARE(variableLines(frame, "Especial", "Sístole (mmHG)"),
                 (QStringList{"Máximo = 0 - (00:00)", "Mínimo = 0 - (00:00)", "Promedio = 0", "Desvío = +/- 0.00"}));
        QCOMPARE(childTexts(topNode(frame, "Vigilia")).at(9), QString("PP  (mmHG)"));

        // " bpm" on the heart rate outside the whole recording only.
        QCOMPARE(variableLines(frame, "Total", "FC (bpm)").at(0), QString("Máximo = 75 - (18:00)"));
        QCOMPARE(variableLines(frame, "Vigilia", "FC (bpm)"),
                 (QStringList{"Máximo = 75 bpm - (18:00)", "Mínimo = 68 bpm - (22:00)", "Promedio = 71 bpm",
                              "Desvío = +/- 2.60 bpm"}));
        QCOMPARE(variableLines(frame, "Sueño", "FC (bpm)").at(2), QString("Promedio = 59 bpm"));
        QCOMPARE(variableLines(frame, "Especial", "FC (bpm)").at(2), QString("Promedio = 0 bpm"));

        // 4 blocks of 36 nodes, the special one without its two loads, and the dip block.
        int count = 0;
        for (int i = 0; i < frame.treeData->topLevelItemCount(); ++i)
            count += nodeCount(frame.treeData->topLevelItem(i));
        QCOMPARE(count, 145);
    }

    void treeShowsRejectedAndSpecialPeriods()
    {
        auto rows = dayAndNight();
        rows.front().Modo = rows.back().Modo = TSignal::MODE_REJECTED; // the ends of the recording
        rows[4].Modo = TSignal::MODE_REJECTED;                         // the whole night
        // A special interval full of high pressures still shows no loads.
        TestStudy s(rows, "23:00", "07:00", "14:00", "19:00");
        TFrameData frame;
        frame.setStudy(&s.study);
        QCOMPARE(childTexts(topNode(frame, "Total")).at(0), QString("Intervalo=  [09:10 - 05:00]"));
        QCOMPARE(childTexts(topNode(frame, "Sueño")).mid(1, 3),
                 (QStringList{"Valores Aceptados= 0 (0.00%)", "Valores Rechazados= 2 (100.00%)", "Sístole (mmHG)"}));
        const QStringList special = childTexts(topNode(frame, "Especial"));
        QCOMPARE(special.mid(1, 3),
                 (QStringList{"Valores Aceptados= 2 (100.00%)", "Valores Rechazados= 0 (0.00%)", "Sístole (mmHG)"}));
        QCOMPARE(variableLines(frame, "Sueño", "Sístole (mmHG)").at(1), QString("Mínimo = 0 - (00:00)"));
    }

    void treeKeepsTheSignOfANegativePulsePressure()
    {
        TestStudy s({measurement(80, 90, 70, at(0, 9, 0)), measurement(120, 80, 70, at(0, 10, 0))});
        TFrameData frame;
        frame.setStudy(&s.study);
        QCOMPARE(variableLines(frame, "Total", "PP (mmHG)").at(1), QString("Mínimo = -10 - (09:00)"));
    }

    void treeNamesTheDipClass_data()
    {
        QTest::addColumn<double>("vrta");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("caption");
        QTest::newRow("-0.01") << -0.01 << "VRTA = -0.01%" << "Riser (< 0%)";
        QTest::newRow("0") << 0.0 << "VRTA = 0.00%" << "Non-Dipper (0% - 10%)";
        QTest::newRow("9.99") << 9.99 << "VRTA = 9.99%" << "Non-Dipper (0% - 10%)";
        QTest::newRow("10") << 10.0 << "VRTA = 10.00%" << "Dipper (10% - 20%)";
        QTest::newRow("19.99") << 19.99 << "VRTA = 19.99%" << "Dipper (10% - 20%)";
        QTest::newRow("20") << 20.0 << "VRTA = 20.00%" << "Dipper extremo (> 20%)";
    }
    void treeNamesTheDipClass()
    {
        QFETCH(double, vrta);
        QFETCH(QString, line);
        QFETCH(QString, caption);
        TestStudy s(dayAndNight());
        TFrameData frame;
        frame.setStudy(&s.study);
        s.study.totalAnalyzer->stats[TZALBAnalyzer::PS].vrta = vrta;
        frame.buildTree();
        QTreeWidgetItem* dip = topNode(frame, "Patrón de descenso nocturno");
        QVERIFY(dip);
        QCOMPARE(childTexts(dip), (QStringList{line, caption}));
    }

    void treeComesBackInItsFirstShapeAfterARebuild()
    {
        TestStudy s(dayAndNight());
        TFrameData frame;
        frame.setStudy(&s.study);
        QCOMPARE(frame.treeData->topLevelItemCount(), 5);
        QVERIFY(frame.treeData->isHeaderHidden());
        QCOMPARE(frame.treeData->indentation(), 15);
        QCOMPARE(frame.treeData->accessibleName(), QString("treeData"));
        auto check = [&] {
            QVERIFY(allExpanded(topNode(frame, "Total")));
            for (const char* period : {"Vigilia", "Sueño", "Especial"}) {
                QTreeWidgetItem* node = topNode(frame, period);
                QVERIFY2(!node->isExpanded(), period);
                for (int i = node->childCount() - 6; i < node->childCount(); ++i)
                    QVERIFY2(allExpanded(node->child(i)), period);
            }
            QVERIFY(topNode(frame, "Patrón de descenso nocturno")->isExpanded());
        };
        check();
        topNode(frame, "Total")->setExpanded(false);
        topNode(frame, "Sueño")->setExpanded(true);
        const QString before = childTexts(topNode(frame, "Total")).at(2);
        s.series.setValue("Rejected", 2, 1);
        s.study.dataChanged();
        check();
        QCOMPARE(before, QString("Valores Rechazados= 0 (0.00%)"));
        QCOMPARE(childTexts(topNode(frame, "Total")).at(2), QString("Valores Rechazados= 1 (16.67%)"));
        // Detached, it no longer follows the study.
        frame.detachStudy();
        s.series.setValue("Rejected", 2, 0);
        s.study.dataChanged();
        QCOMPARE(childTexts(topNode(frame, "Total")).at(2), QString("Valores Rechazados= 1 (16.67%)"));
    }

    void treeUsesTheLocaleDecimalSeparator()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        TestStudy s(dayAndNight());
        s.series.setValue("Rejected", 0, 1);
        s.study.dataChanged();
        TFrameData frame;
        frame.setStudy(&s.study);
        QCOMPARE(childTexts(topNode(frame, "Total")).at(1), QString("Valores Aceptados= 5 (83,33%)"));
        QCOMPARE(variableLines(frame, "Vigilia", "FC (bpm)").at(3), QString("Desvío = +/- 2,89 bpm"));
    }

    // ---- hourly averages ----

    void averagesMakeOneRowPerHour()
    {
        std::vector<TSignal::dataStruct> rows;
        for (TDateTime t = at(0, 10, 12); t < at(1, 9, 48); t += 35.0 / 1440)
            rows.push_back(measurement(120, 80, 70, t));
        rows.push_back(measurement(120, 80, 70, at(1, 9, 47)));
        TestStudy s(rows);
        TFrameAverages frame;
        frame.setStudy(&s.study);
        const QAbstractItemModel* model = frame.Average->model();
        QCOMPARE(model->rowCount(), 24);
        QCOMPARE(cell(model, 0, 1), QString("10:00 - 11:00"));
        QCOMPARE(cell(model, 13, 1), QString("23:00 - 00:00"));
        QCOMPARE(cell(model, 13, 0), QString("10/03/2024"));
        QCOMPARE(cell(model, 14, 1), QString("00:00 - 01:00"));
        QCOMPARE(cell(model, 14, 0), QString("11/03/2024"));
        QCOMPARE(cell(model, 23, 1), QString("09:00 - 10:00"));
        QCOMPARE(cell(model, 0, 2), QString("120/80"));
        QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QString("PA"));
        QCOMPARE(frame.Average->accessibleName(), QString("Average"));
    }

    void averagesRoundHalvesUpAndFollowRejections()
    {
        TestStudy s({measurement(120, 80, 70, at(0, 9, 0)), measurement(121, 80, 70, at(0, 9, 30)),
                     measurement(120, 80, 60, at(0, 10, 5)), measurement(120, 80, 60, at(0, 10, 25)),
                     measurement(121, 81, 61, at(0, 10, 45)), measurement(150, 90, 80, at(0, 11, 15))});
        TFrameAverages frame;
        frame.setStudy(&s.study);
        const QAbstractItemModel* model = frame.Average->model();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(cell(model, 0, 1), QString("09:00 - 10:00")); // 09:00 exactly is in its own hour
        QCOMPARE(cell(model, 0, 2), QString("121/80"));         // 120.5 goes up
        QCOMPARE(cell(model, 1, 2), QString("120/80"));         // 120.33 goes down
        QCOMPARE(cell(model, 1, 3), QString("60"));
        QCOMPARE(cell(model, 2, 6), QString("12000"));

        s.series.setValue("Rejected", 5, 1);
        s.study.dataChanged();
        for (int column = 2; column < 7; ++column)
            QVERIFY2(cell(model, 2, column).isEmpty(), qPrintable(QString::number(column)));
        QCOMPARE(cell(model, 2, 1), QString("11:00 - 12:00"));
        s.series.setValue("Rejected", 5, 0);
        s.study.dataChanged();
        QCOMPARE(cell(model, 2, 2), QString("150/90"));
        QCOMPARE(cell(model, 2, 3), QString("80"));
    }

    void averagesTintTheirHours_data()
    {
        QTest::addColumn<QString>("special");
        QTest::addColumn<QStringList>("parts"); // hours 0 .. 23
        QStringList night;
        for (int hour = 0; hour < 24; ++hour)
            night << (hour < 7 ? "sleep" : "window");
        QTest::newRow("23:00 to 07:00, no special") << "00:00" << night;
        QStringList noon = night;
        noon[12] = noon[13] = noon[14] = "special";
        QTest::newRow("special 12:00 to 14:00") << "12:00" << noon;
    }
    void averagesTintTheirHours()
    {
        QFETCH(QString, special);
        QFETCH(QStringList, parts);
        std::vector<TSignal::dataStruct> rows;
        for (int hour = 0; hour < 24; ++hour)
            rows.push_back(measurement(120, 80, 70, at(0, hour, 30)));
        const QByteArray init = special.toLatin1();
        TestStudy s(rows, "23:00", "07:00", init.constData(), special == "00:00" ? "00:00" : "14:00");
        markColours(s.study);
        TFrameAverages frame;
        frame.setStudy(&s.study);
        for (int hour = 0; hour < 24; ++hour)
            QVERIFY2(background(frame.Average->model(), hour) == parts[hour], qPrintable(QString::number(hour)));
    }

    // ---- measurements table ----

    void tableRowsAreTintedByPartOfTheDay_data()
    {
        QTest::addColumn<QString>("sleep");
        QTest::addColumn<QString>("wakeup");
        QTest::addColumn<QString>("specialInit");
        QTest::addColumn<QString>("specialEnd");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QStringList>("parts");
        const QStringList times = {"08:01", "22:59", "23:01", "03:00", "07:59", "02:00", "13:00", "08:00", "23:00"};
        QTest::newRow("no special") << "23:00" << "08:00" << "00:00" << "00:00" << times
                                    << QStringList{"window", "window", "sleep", "sleep", "sleep", "sleep", "window",
                                                   "window", "window"};
        QTest::newRow("special in the night wins") << "23:00" << "08:00" << "01:00" << "03:00" << times
                                                   << QStringList{"window", "window", "sleep", "special", "sleep",
                                                                  "special", "window", "window", "window"};
        QTest::newRow("special at noon") << "23:00" << "08:00" << "12:00" << "14:00" << times
                                         << QStringList{"window", "window", "sleep", "sleep", "sleep", "sleep",
                                                        "special", "window", "window"};
        QTest::newRow("empty special") << "23:00" << "08:00" << "13:00" << "13:00" << times
                                       << QStringList{"window", "window", "sleep", "sleep", "sleep", "sleep",
                                                      "window", "window", "window"};
        QTest::newRow("special over the wake-up colours nothing")
            << "23:00" << "08:00" << "07:00" << "09:00" << times
            << QStringList{"window", "window", "sleep", "sleep", "sleep", "sleep", "window", "window", "window"};
        QTest::newRow("equal sleep and wake-up") << "08:00" << "08:00" << "00:00" << "00:00" << times
                                                 << QStringList{"sleep", "sleep", "sleep", "sleep", "sleep", "sleep",
                                                                "sleep", "window", "sleep"};
    }
    void tableRowsAreTintedByPartOfTheDay()
    {
        QFETCH(QString, sleep);
        QFETCH(QString, wakeup);
        QFETCH(QString, specialInit);
        QFETCH(QString, specialEnd);
        QFETCH(QStringList, times);
        QFETCH(QStringList, parts);
        std::vector<TSignal::dataStruct> rows;
        for (int i = 0; i < times.size(); ++i)
            rows.push_back(measurement(120, 80, 70, at(i, times[i].left(2).toInt(), times[i].mid(3).toInt())));
        const QByteArray a = sleep.toLatin1(), b = wakeup.toLatin1(), c = specialInit.toLatin1(),
                         d = specialEnd.toLatin1();
        TestStudy s(rows, a.constData(), b.constData(), c.constData(), d.constData());
        markColours(s.study);
        TFrameTables frame;
        frame.setStudy(&s.study);
        for (int i = 0; i < times.size(); ++i)
            QVERIFY2(background(frame.table->model(), i) == parts[i], qPrintable(times[i]));
    }

    void tableShowsTheSeriesTexts()
    {
        auto rows = dayAndNight();
        rows[1].Modo = TSignal::MODE_MANUAL;
        rows[1].Error = 1;
        rows[1].Note = "tos";
        TestStudy s(rows);
        TFrameTables frame;
        frame.setStudy(&s.study);
        const QAbstractItemModel* model = frame.table->model();
        QCOMPARE(model->rowCount(), 6);
        QCOMPARE(model->columnCount(), 11);
        QStringList row;
        for (int column = 0; column < 11; ++column)
            row << cell(model, 1, column);
        QCOMPARE(row, (QStringList{"2", "10/03/2024", "14:35", "130/ 85", "72", "100", " 45", " 9360", "Manual",
                                   "- No alcanzó la presión de inflado en 25 seg.", "tos"}));
        QCOMPARE(model->headerData(10, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Comentario"));
        QCOMPARE(frame.table->accessibleName(), QString("table"));
        QCOMPARE(frame.sbAverages->text(), QString("Promedios"));
        QVERIFY(frame.sbAverages->isCheckable());
    }

    void f3RejectsAndAcceptsAgain()
    {
        TestStudy s(dayAndNight());
        auto tree = std::make_unique<TFrameData>();
        tree->setStudy(&s.study);
        TFrameTables frame;
        frame.setStudy(&s.study);
        frame.resize(800, 300);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        frame.table->setFocus();
        frame.table->selectRow(2);
        QCOMPARE(s.study.selectedTime, at(0, 18, 0));
        QCOMPARE(frame.acReject->text(), QString("Rechazar"));
        QCOMPARE(frame.acReject->shortcutContext(), Qt::WidgetWithChildrenShortcut);

        QTest::keyClick(frame.table, Qt::Key_F3);
        QVERIFY(struckOut(frame.table->model(), 2));
        QVERIFY(!struckOut(frame.table->model(), 1));
        QCOMPARE(frame.acReject->text(), QString("Aceptar"));
        QVERIFY(s.study.modified);
        QCOMPARE(childTexts(topNode(*tree, "Total")).at(2), QString("Valores Rechazados= 1 (16.67%)"));
        QCOMPARE(frame.selectedRow(), 2); // rows and selection stay

        // Another row: the caption follows it.
        frame.table->selectRow(3);
        QCOMPARE(frame.acReject->text(), QString("Rechazar"));
        frame.table->selectRow(2);
        QCOMPARE(frame.acReject->text(), QString("Aceptar"));
        QTest::keyClick(frame.table, Qt::Key_F3);
        QVERIFY(!struckOut(frame.table->model(), 2));
        QCOMPARE(frame.acReject->text(), QString("Rechazar"));
        QCOMPARE(childTexts(topNode(*tree, "Total")).at(2), QString("Valores Rechazados= 0 (0.00%)"));

        // The context menu holds the three actions.
        QStringList entries;
        for (QAction* action : frame.PopupMenu1->actions())
            entries << (action->isSeparator() ? "-" : action->objectName());
        QCOMPARE(entries, (QStringList{"acReject", "acEdit", "-", "acRestoreData"}));
        QCOMPARE(frame.acRestoreData->statusTip(), QString("Restaurar datos adquiridos"));
        tree.reset();
    }

    void f3ReachesTheTableWithTheFocusOfTwo()
    {
        TestStudy first(dayAndNight()), second(dayAndNight());
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* one = new TFrameTables(&window);
        auto* two = new TFrameTables(&window);
        layout->addWidget(one);
        layout->addWidget(two);
        one->setStudy(&first.study);
        two->setStudy(&second.study);
        window.resize(800, 600);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        one->table->selectRow(0);
        two->table->selectRow(1);
        two->table->setFocus();
        QTest::keyClick(two->table, Qt::Key_F3);
        QVERIFY(second.series.getValue("Rejected", 1) != 0);
        QCOMPARE(first.series.getValue("Rejected", 0), 0);
        QVERIFY(!first.study.modified);
        one->detachStudy();
        two->detachStudy();
    }

    void tableSpeaksTheLanguageShownAndOpensItsMenuFromTheKeyboard()
    {
        TestStudy s(dayAndNight());
        TFrameTables frame;
        frame.setStudy(&s.study);
        frame.resize(800, 300);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        frame.table->setFocus();
        frame.table->selectRow(1);

        translation::setLanguage("en");
        translateComponent(&frame);
        const QAbstractItemModel* model = frame.table->model();
        QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Date"));
        QCOMPARE(frame.acEdit->text(), QString("Edit"));
        QCOMPARE(frame.Label1->text(), QString("Table of values"));
        frame.table->selectRow(2);
        QCOMPARE(frame.acReject->text(), QString("Reject"));
        translation::setLanguage("es");
        translateComponent(&frame);
        QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Fecha"));

        // The menu key's context-menu request opens the menu of the three actions.
        const QPoint place(10, 10);
        QContextMenuEvent request(QContextMenuEvent::Keyboard, place, frame.table->viewport()->mapToGlobal(place));
        QApplication::sendEvent(frame.table->viewport(), &request);
        QTRY_VERIFY(frame.PopupMenu1->isVisible());
        frame.PopupMenu1->hide();
    }

    void rejectWithoutSelectionDoesNothing()
    {
        TestStudy s(dayAndNight());
        TFrameTables frame;
        frame.setStudy(&s.study);
        frame.acReject->trigger();
        QVERIFY(!s.study.modified);
        for (int i = 0; i < 6; ++i)
            QVERIFY(!struckOut(frame.table->model(), i));
    }

    void restoreBringsBackTheAcquiredValues_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void restoreBringsBackTheAcquiredValues()
    {
        QFETCH(bool, yes);
        auto rows = dayAndNight();
        rows[0] = measurement(150, 95, 80, at(0, 9, 10));
        rows[0].PS_ADQ = 130, rows[0].PD_ADQ = 85, rows[0].FC_ADQ = 70;
        rows[1] = measurement(140, 90, 66, at(0, 14, 35));
        rows[1].PS_ADQ = 135, rows[1].FC_ADQ = 0; // acquired heart rate missing: kept
        TestStudy s(rows);
        TFrameTables frame;
        frame.setStudy(&s.study);
        uitest::MessageRecorder messages;
        messages.answerNext(yes ? Answer::Yes : Answer::No);
        frame.acRestoreData->trigger();
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().kind, MessageKind::YesNo);
        QCOMPARE(messages.last().text,
                 QString("Se recuperarán todos los valores originales del estudio. \n ¿Desea continuar?"));
        const QAbstractItemModel* model = frame.table->model();
        if (yes) {
            QCOMPARE((QStringList{cell(model, 0, 3), cell(model, 0, 4), cell(model, 0, 5), cell(model, 0, 6),
                                  cell(model, 0, 7)}),
                     (QStringList{"130/ 85", "70", "100", " 45", " 9100"}));
            QVERIFY(s.study.modified);
        } else {
            QCOMPARE(cell(model, 0, 3), QString("150/ 95"));
            QVERIFY(!s.study.modified);
        }
        QCOMPARE(cell(model, 1, 3), QString("140/ 90"));
        QCOMPARE(s.series.getValue("FC", 1), 66);
    }

    void twoSamplesAtOneTimeSelectTheFirstRow()
    {
        TestStudy s({measurement(120, 80, 70, at(0, 9, 0)), measurement(121, 80, 70, at(0, 10, 0)),
                     measurement(122, 80, 70, at(0, 10, 0)), measurement(123, 80, 70, at(0, 11, 0))});
        TFrameTables frame;
        frame.setStudy(&s.study);
        frame.table->selectRow(3);
        QCOMPARE(frame.selectedRow(), 3);
        frame.table->selectRow(2);
        QCOMPARE(s.study.selectedTime, at(0, 10, 0));
        QCOMPARE(frame.selectedRow(), 1);
        QCOMPARE(frame.table->currentIndex().row(), 1);
        // From the study: a time between samples selects the later one's row.
        s.study.setSelectedTime(at(0, 10, 30));
        QCOMPARE(frame.selectedRow(), 3);
    }

    void editOpensTheEditorOnTheSelectedMeasurement()
    {
        TestStudy s(dayAndNight());
        TFrameTables frame;
        frame.setStudy(&s.study);
        frame.table->selectRow(1);
        whenModal([](QWidget* dialog) {
            auto* editor = qobject_cast<TFormRecordData*>(dialog);
            QVERIFY(editor);
            editor->edPS->setText("150");
            editor->btOK->click();
        });
        frame.acEdit->trigger();
        QVERIFY(s.study.modified);
        QCOMPARE(cell(frame.table->model(), 1, 3), QString("150/ 85"));
        QCOMPARE(cell(frame.table->model(), 1, 5), QString("107"));

        s.study.modified = false;
        whenModal([](QWidget* dialog) { qobject_cast<TFormRecordData*>(dialog)->btCancel->click(); });
        frame.acEdit->trigger();
        QVERIFY(!s.study.modified);
    }

    // ---- measurement editor ----

    void editorShowsAndDerives()
    {
        auto rows = dayAndNight();
        rows[3] = measurement(120, 80, 70, at(0, 22, 0), TSignal::MODE_REPEATED);
        rows[3].Error = 64;
        TestStudy s(rows);
        s.study.setSelectedTime(at(0, 22, 0));
        TFormRecordData editor(nullptr, &s.study);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.windowTitle(), QString("Datos del registro"));
        QCOMPARE(editor.edRecordDateTime->text(), QString("10/03/2024 22:00"));
        QVERIFY(!editor.edRecordDateTime->isEnabled());
        QCOMPARE(editor.edRecordDateTime->inputMask(), QString("99/99/0000 90:00"));
        auto shown = [&] {
            return QStringList{editor.edPS->text().trimmed(),  editor.edPD->text().trimmed(),
                               editor.edFC->text().trimmed(),  editor.edPAM->text().trimmed(),
                               editor.edPP->text().trimmed(),  editor.edDP->text().trimmed()};
        };
        QCOMPARE(shown(), (QStringList{"120", "80", "70", "93", "40", "8400"}));
        QCOMPARE(editor.edMedicion->text(), QString("Repetida"));
        QCOMPARE(editor.edError->text(), QString("- Valores de Sístole o Diástole incompatibles"));
        QVERIFY(!editor.cbReject->isChecked());
        QCOMPARE(QApplication::focusWidget(), editor.edNote);
        QCOMPARE(editor.edPS->accessibleName(), QString("edPS"));

        editor.edPS->setText("150");
        QCOMPARE(shown(), (QStringList{"150", "80", "70", "103", "70", "10500"}));
        editor.edFC->clear();
        QCOMPARE(editor.edDP->text(), QString("0"));

        // Tab order among the fields that take input.
        QStringList order;
        QWidget* widget = editor.edPS;
        for (int i = 0; i < 7; ++i, widget = widget->nextInFocusChain()) {
            while (!(widget->focusPolicy() & Qt::TabFocus))
                widget = widget->nextInFocusChain();
            order << widget->objectName();
        }
        QCOMPARE(order, (QStringList{"edPS", "edFC", "cbReject", "edNote", "edPD", "btOK", "btCancel"}));

        // The note takes at most 50 characters.
        editor.edNote->clear();
        editor.edNote->setFocus();
        QTest::keyClicks(editor.edNote, QString(51, 'a'));
        QCOMPARE(editor.edNote->text().size(), 50);
        editor.reject();
    }

    void editorWritesOnAceptar()
    {
        TestStudy s(dayAndNight());
        s.study.setSelectedTime(at(0, 22, 0));
        TFormRecordData editor(nullptr, &s.study);
        editor.show();
        editor.edPS->setText("150");
        editor.edFC->clear();
        editor.cbReject->setChecked(true);
        editor.edNote->setText("movió el brazo");
        editor.btOK->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(s.series.getValue("PS", 3), 150);
        QCOMPARE(s.series.getValue("FC", 3), 0);
        QCOMPARE(s.series.getValue("DP", 3), 0);
        QCOMPARE(s.series.getValue("PAM", 3), 103);
        QCOMPARE(s.series.getValue("PP", 3), 70);
        QVERIFY(s.series.getValue("Rejected", 3) != 0);
        QCOMPARE(s.series.getText("Note", 3), std::string("movió el brazo"));
        QCOMPARE(s.study.totalAnalyzer->rejected, 1); // analysed again
        QVERIFY(!s.study.modified);                   // the caller's part
    }

    void editorCancelChangesNothing()
    {
        TestStudy s(dayAndNight());
        s.study.setSelectedTime(at(0, 22, 0));
        TFormRecordData editor(nullptr, &s.study);
        editor.show();
        editor.edPS->setText("150");
        editor.cbReject->setChecked(true);
        editor.btCancel->click();
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(s.series.getValue("PS", 3), 120);
        QCOMPARE(s.series.getValue("Rejected", 3), 0);
        QVERIFY(!s.study.modified);
    }

    void editorRefusesValuesOutsideSixteenBits_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("PS -5") << "edPS" << "-5" << true;
        QTest::newRow("PD 70000") << "edPD" << "70000" << true;
        QTest::newRow("FC 65536") << "edFC" << "65536" << true;
        QTest::newRow("FC 65535") << "edFC" << "65535" << false;
        QTest::newRow("PS letters read as 0") << "edPS" << "abc" << false;
        QTest::newRow("PS with leading blanks") << "edPS" << "  99" << false;
    }
    void editorRefusesValuesOutsideSixteenBits()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, refused);
        TestStudy s(dayAndNight());
        s.study.setSelectedTime(at(0, 22, 0));
        TFormRecordData editor(nullptr, &s.study);
        editor.show();
        editor.findChild<QLineEdit*>(field)->setText(text);
        uitest::MessageRecorder messages;
        editor.btOK->click();
        if (refused) {
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.last().text, QString("Los valores deben ser números enteros entre 0 y 65535"));
            QVERIFY(editor.isVisible());
            QCOMPARE(s.series.getValue("PS", 3), 120);
            QCOMPARE(s.series.getValue("PD", 3), 80);
            QCOMPARE(s.series.getValue("FC", 3), 68);
        } else {
            QCOMPARE(messages.count(), 0);
            QVERIFY(!editor.isVisible());
            int expected = 0;
            QVERIFY(TFormRecordData::readField(text, expected));
            QCOMPARE(s.series.getValue(field.mid(2).toStdString(), 3), expected);
        }
    }

    void editorKeepsADateThatDoesNotReadOpen()
    {
        TestStudy s(dayAndNight());
        s.study.setSelectedTime(at(0, 22, 0));
        TFormRecordData editor(nullptr, &s.study);
        editor.show();
        QVERIFY(editor.validate());
        editor.edRecordDateTime->setText("31/02/2024 22:00");
        QVERIFY(!editor.validate());
        editor.edPS->setText("150");
        uitest::MessageRecorder messages;
        editor.btOK->click();
        QCOMPARE(messages.texts(), QStringList{"La fecha/hora de inicio de la grabación no es válida"});
        QVERIFY(editor.isVisible());
        QCOMPARE(s.series.getValue("PS", 3), 120);
        editor.btCancel->click();
        QVERIFY(!editor.isVisible());
    }

    void dayPartsCountWholeSeconds()
    {
        TestStudy s({measurement(120, 80, 70, at(0, 9, 0))}, "23:00", "07:00", "12:00", "14:00");
        const TDayParts parts(&s.study);
        // A time a rounding error away from a boundary is the boundary itself.
        QCOMPARE(parts.partOf(at(0, 23, 0) + 1e-9), TDayParts::Part::Awake);
        QCOMPARE(parts.partOf(at(0, 14, 0) - 1e-9), TDayParts::Part::Special);
        QCOMPARE(parts.partOf(at(0, 23, 0) + 1.0 / 86400), TDayParts::Part::Asleep);
        // Protocol texts that are no time of day read as 0 and never fail.
        QCOMPARE(TDayParts::protocolSecond("25:00"), 0);
        QCOMPARE(TDayParts::protocolSecond("ab"), 0);
        QCOMPARE(TDayParts::protocolSecond("07.30"), 7 * 3600 + 30 * 60);
    }
};

int main(int argc, char** argv)
{
    zalb::uitest::prepareEnvironment();
    TZalbApplication app(argc, argv);
    StudyViewsUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StudyViewsUiTest.moc"
