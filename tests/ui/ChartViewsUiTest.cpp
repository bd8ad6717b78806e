// The graph, curves, histograms and dispersion views on the sample study:
// style cycle, reject key, band colours, titles by language, chart counts,
// reference lines, layout, period membership, interaction and lifetimes; and
// F3 through the main window reaching every view.
#include "tests/ui/UiTestSupport.h"

#include "charts/ChartCanvas.h"
#include "charts/DispersionGraphic.h"
#include "charts/HistoGraphic.h"
#include "charts/SeriesGraphic.h"
#include "charts/ZALBGraphic.h"
#include "platform/ErrorGuard.h"
#include "platform/Translation.h"
#include "study/Signal.h"
#include "study/ZALBAnalyzer.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "ui/FormOpenStudy.h"
#include "ui/Forms.h"
#include "ui/FrameCurves.h"
#include "ui/FrameData.h"
#include "ui/FrameDots.h"
#include "ui/FrameGraphs.h"
#include "ui/FrameHistograms.h"
#include "ui/FrameTables.h"
#include "ui/MDIChild.h"
#include "ui/MainForm.h"
#include "report/ReportFrame.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTreeWidget>
#include <QContextMenuEvent>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

using namespace zalb;
using namespace zalb::ui;

namespace {

// A top-level window holding one view, shown and active, on an open study.
template <typename Frame>
struct Shown {
    QWidget window;
    Frame* frame;
    explicit Shown(TZALBStudy* study, QSize size = QSize(900, 500))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        frame = new Frame(&window);
        layout->addWidget(frame);
        window.resize(size);
        frame->setStudy(study);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    ~Shown() { frame->detachStudy(); }
};

int countColour(const QImage& picture, zalb::charts::TColor colour)
{
    const QRgb rgb = zalb::charts::toRgb(colour);
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += picture.pixel(x, y) == rgb;
    return n;
}

// The charts are no QObject classes of their own: count them by their C++ type.
template <typename Chart>
int countCharts(QWidget* view)
{
    int n = 0;
    for (QWidget* widget : view->findChildren<QWidget*>())
        n += dynamic_cast<Chart*>(widget) != nullptr;
    return n;
}

void select(TZALBStudy* study, int index)
{
    study->setSelectedTime(study->getSignal()->getTime(index));
}

bool isRejected(TZALBStudy* study, int index)
{
    return study->getSignal()->getValue("Rejected", index) != 0;
}

} // namespace

class ChartViewsUiTest : public QObject {
    Q_OBJECT
private:
    TZALBStudy* study = nullptr;

private slots:
    void initTestCase()
    {
        uitest::installSampleStore();
        zalbDatabase = new TRawFileZALBDatabase();
    }
    void init()
    {
        translation::setLanguage("es");
        study = zalbDatabase->openStudy(1);
        QVERIFY(study);
        study->dataChanged();
    }
    void cleanup()
    {
        setColorResponder({});
        translation::setLanguage("es");
        if (!study) { // the program's own test ended early
            uitest::resetProgram();
            zalbDatabase = new TRawFileZALBDatabase();
            return;
        }
        QCOMPARE(study->observerCount(), std::size_t{0});
        zalbDatabase->closeStudy(study);
        study = nullptr;
    }
    void cleanupTestCase()
    {
        delete zalbDatabase;
        zalbDatabase = nullptr;
    }

    void nextStyleCycleWithF10_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("gradient to distances") << int(TZALBGraphic::vsDegrade) << int(TZALBGraphic::vsDistance);
        QTest::newRow("distances to sticks") << int(TZALBGraphic::vsDistance) << int(TZALBGraphic::vsStick);
        QTest::newRow("sticks to hypo/hyper") << int(TZALBGraphic::vsStick) << int(TZALBGraphic::vsHipoHiper);
        QTest::newRow("hypo/hyper to distances") << int(TZALBGraphic::vsHipoHiper) << int(TZALBGraphic::vsDistance);
    }
    void nextStyleCycleWithF10()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        Shown<TFrameGraphs> view(study);
        QCOMPARE(int(view.frame->graphic()->getViewStyle()), int(TZALBGraphic::vsStick)); // starts with sticks
        QAction* styles[] = {view.frame->acDistance, view.frame->acStick, view.frame->acHipoHiper, view.frame->acHHDegrade};
        styles[from]->trigger();
        QCOMPARE(int(view.frame->graphic()->getViewStyle()), from);
        view.frame->graphic()->setFocus();
        QTest::keyClick(view.frame->graphic(), Qt::Key_F10);
        QCOMPARE(int(view.frame->graphic()->getViewStyle()), to);
        for (int s = 0; s < 4; ++s)
            QCOMPARE(styles[s]->isChecked(), s == to);
        // The button does the same.
        styles[from]->trigger();
        view.frame->BitBtn1->click();
        QCOMPARE(int(view.frame->graphic()->getViewStyle()), to);
    }

    void rejectCaptionFollowsF3()
    {
        Shown<TFrameGraphs> view(study);
        const int k = 3;
        select(study, k);
        QVERIFY(!isRejected(study, k));
        emit view.frame->pmZALB->aboutToShow();
        QCOMPARE(view.frame->Rechazar1->text(), QString("Rechazar"));
        view.frame->graphic()->setFocus();
        QTest::keyClick(view.frame->graphic(), Qt::Key_F3);
        QVERIFY(isRejected(study, k));
        QVERIFY(study->modified);
        QCOMPARE(view.frame->Rechazar1->text(), QString("Aceptar"));
        // F3 from the button beside the chart (a child of the view) works too.
        view.frame->panelSeries->setFocus();
        QTest::keyClick(view.frame->panelSeries, Qt::Key_F3);
        QVERIFY(!isRejected(study, k));
        emit view.frame->pmZALB->aboutToShow();
        QCOMPARE(view.frame->Rechazar1->text(), QString("Rechazar"));
        study->modified = false;
    }

    void aRightClickOpensTheMenuWithTheSelectionsState()
    {
        Shown<TFrameGraphs> view(study);
        const int k = 7;
        study->getSignal()->setValue("Rejected", k, 1);
        study->dataChanged();
        select(study, k);
        view.frame->acDistance->trigger();
        QString first;
        bool distanceChecked = false;
        QTimer::singleShot(50, [&] {
            first = view.frame->pmZALB->actions().front()->text();
            distanceChecked = view.frame->pmZALB->findChild<QAction*>("Distancias1")->isChecked();
            view.frame->pmZALB->close();
        });
        QWidget* box = view.frame->graphic()->paintBox();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), box->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(box, &event);
        QCOMPARE(first, QString("Aceptar"));
        QVERIFY(distanceChecked);
        study->getSignal()->setValue("Rejected", k, 0);
        study->dataChanged();
    }

    void aSleepColourRecoloursTheGraphAtOnceAndTheCurvesAtTheirRedraw()
    {
        Shown<TFrameGraphs> graph(study);
        Shown<TFrameCurves> curves(study);
        const QColor chosen(0xE0, 0x40, 0x20);
        const auto colour = zalb::charts::fromRgb(chosen.rgb());
        QColor offered;
        setColorResponder([&](const QColor& initial) {
            offered = initial;
            return std::optional<QColor>(chosen);
        });
        QCOMPARE(countColour(graph.frame->graphic()->picture(), colour), 0);
        graph.frame->PerodoNocturno1->trigger();
        QCOMPARE(study->sleepColor, colour);
        QVERIFY(countColour(graph.frame->graphic()->picture(), colour) > 0);
        QCOMPARE(countColour(curves.frame->chart(0)->picture(), colour), 0);
        curves.frame->refresh();
        QVERIFY(countColour(curves.frame->chart(0)->picture(), colour) > 0);
        // The dialog starts from its own last colour.
        graph.frame->PerodoEspecial1->trigger();
        QCOMPARE(offered, chosen);
        QCOMPARE(study->specialColor, colour);
        setColorResponder([](const QColor&) { return std::optional<QColor>(); });
        graph.frame->PerodoNocturno1->trigger();
        QCOMPARE(study->sleepColor, colour); // cancelling changes nothing
    }

    void titlesByLanguage()
    {
        translation::setLanguage("en");
        Shown<TFrameGraphs> graph(study);
        Shown<TFrameCurves> curves(study);
        Shown<TFrameHistograms> histograms(study);
        QCOMPARE(graph.frame->graphic()->title(), QString("Monitoreo Ambulatorio de Presion Arterial"));
        const char* english[] = {"Systolic blood pressure", "Diastolic blood pressure", "Heart rate",
                                 "Mean arterial pressure", "Pulse pressure", "Double product"};
        for (int i = 0; i < TFrameCurves::chartCount; ++i)
            QCOMPARE(curves.frame->chart(i)->title(), QString(english[i]));
        QCOMPARE(histograms.frame->chart(1, 2)->title(), QString("Presión arterial diastólica Sueño"));
        QCOMPARE(graph.frame->acReject->text(), QString("Reject"));
    }

    void curvesStackFromSystolicToDoubleProduct()
    {
        Shown<TFrameCurves> view(study);
        const char* columns[] = {"PS", "PD", "FC", "PAM", "PP", "DP"};
        for (int i = 0; i < TFrameCurves::chartCount; ++i) {
            TSeriesGraphic* chart = view.frame->chart(i);
            QCOMPARE(QString(chart->getSeries().front().column), QString(columns[i]));
            QCOMPARE(chart->height(), 200);
            if (i > 0)
                QVERIFY(chart->y() > view.frame->chart(i - 1)->y());
        }
    }

    void chartCountsAndASecondBinding()
    {
        Shown<TFrameHistograms> histograms(study);
        Shown<TFrameDots> dots(study);
        QCOMPARE(countCharts<THistoGraphic>(histograms.frame), 24);
        QCOMPARE(countCharts<TDispersionGraphic>(dots.frame), 12);
        histograms.frame->setStudy(study);
        dots.frame->setStudy(study);
        QCOMPARE(countCharts<THistoGraphic>(histograms.frame), 24);
        QCOMPARE(countCharts<TDispersionGraphic>(dots.frame), 12);
        QCOMPARE(dots.frame->chart(1, 3)->title(), QString("Presión Sistólica vs Frecuencia Cardíaca - Intervalo especial"));
    }

    void referenceLinesOnlyInTheAwakeAndAsleepPressureHistograms()
    {
        study->setAwakePS("135");
        study->setAsleepPS("120");
        Shown<TFrameHistograms> view(study);
        const QRgb black = zalb::charts::toRgb(zalb::charts::clBlack);
        auto lineAt = [&](int row, int column, int value) {
            THistoGraphic* chart = view.frame->chart(row, column);
            const auto& axes = chart->axes();
            const int x = axes.X(value);
            int dark = 0;
            for (int y = axes.top + 1; y < axes.bottom - 1; ++y)
                dark += chart->picture().pixel(x, y) == black;
            return dark > (axes.bottom - axes.top) / 2;
        };
        QVERIFY(lineAt(0, 1, 135));
        QVERIFY(!lineAt(0, 1, 120));
        QVERIFY(lineAt(0, 2, 120));
        QVERIFY(!lineAt(0, 2, 135));
        for (int column : {0, 3})
            for (int value : {120, 135})
                QVERIFY2(!lineAt(0, column, value), qPrintable(QString("column %1 at %2").arg(column).arg(value)));
    }

    void layoutOfAnClientArea803By400()
    {
        Shown<TFrameHistograms> histograms(study, QSize(600, 300));
        const int bar = histograms.frame->sbSeries->verticalScrollBar()->sizeHint().width();
        histograms.window.resize(803 + bar, 400);
        QTRY_COMPARE(histograms.frame->sbSeries->viewport()->size(), QSize(803, 400));
        const int lefts[] = {0, 201, 401, 601};
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(histograms.frame->panel(c)->geometry(), QRect(lefts[c], 0, 200, 1206));
            QCOMPARE(histograms.frame->chart(5, c)->geometry(), QRect(0, 1000, 200, 200));
        }
        Shown<TFrameDots> dots(study, QSize(600, 300));
        dots.window.resize(803, 400);
        QTRY_COMPARE(dots.frame->sbSeries->viewport()->size(), QSize(803, 400));
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(dots.frame->panel(c)->geometry(), QRect(lefts[c], 0, 200, 400));
            for (int row = 0; row < 3; ++row)
                QCOMPARE(dots.frame->chart(row, c)->geometry(), QRect(0, row * 133, 200, 133));
        }
    }

    void awakeScatterOfADaytimeRecordingWithSleepAfterMidnight()
    {
        study->setSleepTime("00:30");
        study->setWakeupTime("06:00");
        study->dataChanged();
        Shown<TFrameDots> dots(study);
        Shown<TFrameHistograms> histograms(study);
        QVERIFY(study->awakeAnalyzer->valid > 0);
        for (int row = 0; row < TFrameDots::rows; ++row) {
            QCOMPARE(dots.frame->chart(row, 1)->lastPointCount(), study->awakeAnalyzer->valid);
            QCOMPARE(dots.frame->chart(row, 2)->lastPointCount(), study->asleepAnalyzer->valid);
        }
        int awakeCounted = 0;
        for (int n : histograms.frame->chart(0, 1)->lastCounts())
            awakeCounted += n;
        QCOMPARE(awakeCounted, study->awakeAnalyzer->valid);
    }

    void twoDoubleClicksReturnToPanning()
    {
        Shown<TFrameHistograms> histograms(study);
        Shown<TFrameDots> dots(study);
        for (TValueChart* chart : {static_cast<TValueChart*>(histograms.frame->chart(0, 0)),
                                   static_cast<TValueChart*>(dots.frame->chart(0, 0))}) {
            QCOMPARE(chart->getInteraction(), TStudyChart::giPan);
            QTest::mouseDClick(chart->paintBox(), Qt::LeftButton, {}, QPoint(100, 60));
            QCOMPARE(chart->getInteraction(), TStudyChart::giZoom);
            QTest::mouseDClick(chart->paintBox(), Qt::LeftButton, {}, QPoint(100, 60));
            QCOMPARE(chart->getInteraction(), TStudyChart::giPan);
        }
    }

    void closingLeavesNoObserverOnTheStudy()
    {
        const std::size_t before = study->observerCount();
        {
            auto child = std::make_unique<TMDIChild>();
            child->setStudy(study);
            QVERIFY(study->observerCount() > before + 40);
            for (TStudyFrame* frame : {child->tables, child->averages, child->graphs, child->conclusion,
                                       child->curves, child->data, child->dots, child->histograms})
                frame->detachStudy();
            child->report->setStudy(nullptr);
            QCOMPARE(study->observerCount(), before);
        }
        study->dataChanged(); // no view of the dead window hears it
        QCOMPARE(study->observerCount(), before);
    }

    // Through the program: F3 in the graph view of sample study 1 reaches the
    // analysis, the curves, the histograms and the scatter charts; F3 again
    // restores them all.
    void rejectFromTheGraphReachesEveryView()
    {
        zalbDatabase->closeStudy(study);
        study = nullptr;
        uitest::resetProgram(); // the main window makes its own store
        uitest::MessageRecorder messages;
        mainForm = new TMainForm();
        formOpenStudy = new TFormOpenStudy();
        mainForm->resize(1100, 760);
        mainForm->show();
        QApplication::setActiveWindow(mainForm);
        QVERIFY(QTest::qWaitForWindowActive(mainForm));
        TZALBStudy* opened = zalbDatabase->openStudy(1);
        mainForm->analyzeStudy(opened);
        TMDIChild* child = mainForm->openStudyWindow(opened);
        auto* graphs = static_cast<TFrameGraphs*>(child->graphs);
        auto* curves = static_cast<TFrameCurves*>(child->curves);
        auto* histograms = static_cast<TFrameHistograms*>(child->histograms);
        auto* dots = static_cast<TFrameDots*>(child->dots);
        QVERIFY(child->isViewVisible("graphics"));

        const int k = 5;
        select(opened, k);
        const int bin = std::clamp(static_cast<int>(opened->getSignal()->getValue("PS", k)) / 5, 0, 39);
        auto* data = qobject_cast<TFrameData*>(child->data);
        auto* tables = qobject_cast<TFrameTables*>(child->tables);
        QVERIFY(data && tables);
        struct Seen {
            int rejected;
            QString rejectedLine; // the statistics tree's count of the whole recording
            bool struckOut;       // the measurement's row in the table
            QImage curve;
            std::vector<int> counts;
            std::optional<TDispersionGraphic::Regression> line;
        };
        // Each view is looked at as the user sees it, shown in the view pane.
        auto look = [&] {
            Seen seen{opened->totalAnalyzer->rejected, {}, false, {}, {}, {}};
            child->showView("data");
            QApplication::processEvents();
            const QTreeWidgetItem* total = data->treeData->topLevelItem(0);
            for (int i = 0; total && i < total->childCount(); ++i)
                if (total->child(i)->text(0).contains("Valores Rechazados"))
                    seen.rejectedLine = total->child(i)->text(0);
            child->showView("tables");
            QApplication::processEvents();
            seen.struckOut =
                tables->table->model()->index(k, 1).data(Qt::FontRole).value<QFont>().strikeOut();
            child->showView("curves");
            QApplication::processEvents();
            curves->refresh();
            seen.curve = curves->chart(0)->picture().copy();
            child->showView("histograms");
            QApplication::processEvents();
            histograms->refresh();
            seen.counts = histograms->chart(0, 0)->lastCounts();
            child->showView("dispersion");
            QApplication::processEvents();
            dots->refresh();
            seen.line = dots->chart(0, 0)->lastRegression();
            child->showView("graphics");
            QApplication::processEvents();
            return seen;
        };
        const Seen before = look();

        graphs->graphic()->setFocus();
        QTest::keyClick(graphs->graphic(), Qt::Key_F3);
        const Seen after = look();
        QVERIFY(isRejected(opened, k));
        QCOMPARE(after.rejected, before.rejected + 1);
        QVERIFY(!before.struckOut && after.struckOut);
        QVERIFY2(after.rejectedLine.startsWith(QString("Valores Rechazados= %1 (").arg(before.rejected + 1)),
                 qPrintable(after.rejectedLine));
        QVERIFY(after.curve != before.curve);
        QCOMPARE(after.counts[static_cast<std::size_t>(bin)], before.counts[static_cast<std::size_t>(bin)] - 1);
        QVERIFY(after.line.has_value() && before.line.has_value());
        QVERIFY(after.line->slope != before.line->slope || after.line->intercept != before.line->intercept);
        mainForm->updateMenus();
        QVERIFY(mainForm->Update->isEnabled());

        graphs->graphic()->setFocus();
        QTest::keyClick(graphs->graphic(), Qt::Key_F3);
        const Seen restored = look();
        QVERIFY(!isRejected(opened, k));
        QCOMPARE(restored.rejected, before.rejected);
        QVERIFY(!restored.struckOut);
        QCOMPARE(restored.rejectedLine, before.rejectedLine);
        QVERIFY(restored.curve == before.curve);
        QCOMPARE(restored.counts, before.counts);
        QCOMPARE(restored.line->slope, before.line->slope);
        QCOMPARE(restored.line->intercept, before.line->intercept);

        opened->modified = false;
        mainForm->FileClose->trigger();
        QCOMPARE(messages.count(), 0);
        uitest::resetProgram();
        zalbDatabase = new TRawFileZALBDatabase();
        study = zalbDatabase->openStudy(1);
        study->dataChanged();
    }
};

int main(int argc, char** argv)
{
    zalb::uitest::prepareEnvironment();
    TZalbApplication app(argc, argv);
    app.setApplicationDisplayName("Pelomirax ZALB");
    ChartViewsUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ChartViewsUiTest.moc"
