// The study window: panes, views by name, the resize rule, binding and
// handing the study back.
#include "tests/ui/UiTestSupport.h"

#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "platform/ErrorGuard.h"
#include "ui/MDIChild.h"
#include "report/ReportFrame.h"
#include "ui/StudyFrame.h"

#include <QCloseEvent>
#include <QTest>

using namespace zalb;
using namespace zalb::ui;

namespace {

const QStringList allViews = {"graphics", "curves", "dispersion", "histograms", "conclusion", "report", "tables", "data"};

QStringList visibleViews(const TMDIChild& child)
{
    QStringList names;
    for (const QString& name : allViews)
        if (child.isViewVisible(name))
            names << name;
    return names;
}

} // namespace

class MDIChildUiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        uitest::installSampleStore();
        zalbDatabase = new TRawFileZALBDatabase();
    }
    void cleanupTestCase()
    {
        delete zalbDatabase;
        zalbDatabase = nullptr;
    }

    void startsWithGraphicsAndTable()
    {
        TMDIChild child;
        QCOMPARE(child.objectName(), QString("MDIChild"));
        QCOMPARE(visibleViews(child), (QStringList{"graphics", "tables"}));
        QVERIFY(child.findChild<QWidget*>("panelInfo")->isHidden());
        QVERIFY(child.averages->isHidden());
        for (const char* name : {"panelView", "panelData", "Panel1", "splitterInfo", "splitterData", "Splitter1"})
            QVERIFY2(child.findChild<QWidget*>(name), name);
    }

    void showAndHideByName_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("report hides table and data")
            << QStringList{"+data", "+report"} << QStringList{"report"};
        QTest::newRow("graphics after report leaves the table hidden")
            << QStringList{"+report", "+graphics"} << QStringList{"graphics"};
        QTest::newRow("curves hidden then histograms")
            << QStringList{"+curves", "-curves", "+histograms"} << QStringList{"histograms", "tables"};
        QTest::newRow("hiding dispersion hides the pane")
            << QStringList{"+dispersion", "-dispersion"} << QStringList{"tables"};
        QTest::newRow("a hidden pane stays hidden when the table shows")
            << QStringList{"+conclusion", "-conclusion", "+tables"} << QStringList{"tables"};
        QTest::newRow("unknown name shows an empty pane")
            << QStringList{"+nothing"} << QStringList{"tables"};
        QTest::newRow("hiding an unknown name does nothing")
            << QStringList{"-nothing", "+data"} << QStringList{"graphics", "tables", "data"};
        QTest::newRow("table and data hide alone")
            << QStringList{"+data", "-tables", "-data"} << QStringList{"graphics"};
        QTest::newRow("hiding a view not shown still hides the pane")
            << QStringList{"-curves"} << QStringList{"tables"};
    }
    void showAndHideByName()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, visible);
        TMDIChild child;
        for (const QString& step : steps) {
            if (step.startsWith('+'))
                child.showView(step.mid(1));
            else
                child.hideView(step.mid(1));
        }
        QCOMPARE(visibleViews(child), visible);
        QVERIFY(!child.isViewVisible("nothing"));
    }

    void viewPaneShowsAtMostOneFrame()
    {
        TMDIChild child;
        child.showView("curves");
        child.hideView("curves");
        child.showView("graphics");
        QVERIFY(child.curves->isHidden());
        QVERIFY(!child.graphs->isHidden());
        child.showView("nothing");
        for (QWidget* frame : {static_cast<QWidget*>(child.graphs), static_cast<QWidget*>(child.curves),
                               static_cast<QWidget*>(child.dots), static_cast<QWidget*>(child.histograms),
                               static_cast<QWidget*>(child.conclusion), static_cast<QWidget*>(child.report->frame())})
            QVERIFY(frame->isHidden());
        QVERIFY(!child.findChild<QWidget*>("panelView")->isHidden());
    }

    void averagesFollowTheirButton()
    {
        TMDIChild child;
        child.sbAveragesClick(true);
        QVERIFY(!child.averages->isHidden());
        child.sbAveragesClick(false);
        QVERIFY(child.averages->isHidden());
    }

    void bottomPaneIsAThirdOfTheWindow()
    {
        const std::pair<int, int> rows[] = {{600, 198}, {601, 198}, {602, 199}, {418, 138}, {0, 0}, {3, 1}};
        for (const auto& [height, bottom] : rows)
            QVERIFY2(TMDIChild::bottomPaneHeight(height) == bottom, qPrintable(QString::number(height)));

        TMDIChild child;
        child.resize(652, 600);
        child.show();
        QVERIFY(QTest::qWaitForWindowExposed(&child));
        QCOMPARE(child.findChild<QWidget*>("panelData")->height(), 198);

        // Hiding the view pane leaves its place empty: the bottom pane keeps its height.
        child.hideView("graphics");
        QTest::qWait(10);
        QCOMPARE(child.findChild<QWidget*>("panelData")->height(), 198);
        child.showView("graphics");
        child.resize(652, 601);
        QTest::qWait(10);
        QCOMPARE(child.findChild<QWidget*>("panelData")->height(), 198);
        child.resize(652, 450);
        QTest::qWait(10);
        QCOMPARE(child.findChild<QWidget*>("panelData")->height(), 149); // 148.5 + 0.5 floored
        // Without the bottom pane the view pane takes its place.
        child.hideView("tables");
        QTest::qWait(10);
        QVERIFY(child.findChild<QWidget*>("panelView")->height() > 400);
    }

    void bindsEveryViewAndHandsTheStudyBackDetached()
    {
        TZALBStudy* study = zalbDatabase->openStudy(1);
        QVERIFY(study);
        auto child = std::make_unique<TMDIChild>();
        child->setStudy(study);
        QCOMPARE(child->getStudy(), study);
        for (TStudyFrame* frame : {child->tables, child->averages, child->graphs, child->conclusion, child->curves,
                                   child->data, child->dots, child->histograms})
            QCOMPARE(frame->getStudy(), study);

        QVERIFY(child->close());
        QVERIFY(!zalbDatabase->isStudyOpen(1));
        QVERIFY(!child->getStudy());
        for (TStudyFrame* frame : {child->tables, child->averages, child->graphs, child->conclusion, child->curves,
                                   child->data, child->dots, child->histograms})
            QVERIFY(!frame->getStudy());
    }
};

int main(int argc, char** argv)
{
    zalb::uitest::prepareEnvironment();
    TZalbApplication app(argc, argv);
    MDIChildUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MDIChildUiTest.moc"
