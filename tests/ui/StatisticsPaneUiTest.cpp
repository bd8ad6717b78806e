// The statistics pane of the study window: it opens at its design width, its
// tree scrolls sideways instead of cutting its lines, and the width the user
// drags the pane to holds while the program runs, for the windows opened later.
#include "tests/ui/UiTestSupport.h"

#include "platform/ErrorGuard.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "ui/FormOpenStudy.h"
#include "ui/Forms.h"
#include "ui/FrameData.h"
#include "ui/FrameTables.h"
#include "ui/MDIChild.h"
#include "ui/MainForm.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace zalb;
using namespace zalb::ui;

namespace {

TMDIChild* openStudy(int number)
{
    TZALBStudy* study = zalbDatabase->openStudy(number);
    mainForm->analyzeStudy(study);
    return mainForm->openStudyWindow(study);
}

QWidget* infoPane(TMDIChild* child)
{
    return child->findChild<QWidget*>("panelInfo");
}

QTreeWidget* treeOf(TMDIChild* child)
{
    return static_cast<TFrameData*>(child->data)->treeData;
}

// The first line whose text does not fit its cell, or empty when all fit.
QString cutLine(QTreeWidget* tree)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QRect cell = tree->visualItemRect(*it);
        if (cell.isEmpty())
            continue; // under a closed node
        if (tree->fontMetrics().horizontalAdvance((*it)->text(0)) > cell.width())
            return (*it)->text(0);
    }
    return {};
}

// Drags the handle between the view and the statistics pane by `dx` pixels.
void dragPaneHandle(TMDIChild* child, int dx)
{
    QSplitterHandle* handle = child->findChild<QSplitter*>("splitterInfo")->handle(1);
    const QPoint middle = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(handle, middle + QPoint(dx, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, middle + QPoint(dx, 0));
    QApplication::processEvents();
}

} // namespace

class StatisticsPaneUiTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        uitest::resetProgram();
        uitest::clearSettings();
        uitest::installSampleStore();
        mainForm = new TMainForm();
        formOpenStudy = new TFormOpenStudy();
        mainForm->resize(1280, 800);
        mainForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainForm));
    }
    void cleanup() { uitest::resetProgramDiscardingChanges(); }

    void theTreeScrollsInsteadOfCuttingItsLines()
    {
        TMDIChild* child = openStudy(1);
        mainForm->ShowData->trigger();
        QTest::qWait(20);
        QCOMPARE(infoPane(child)->width(), 230); // the design width
        QTreeWidget* tree = treeOf(child);
        QCOMPARE(tree->textElideMode(), Qt::ElideNone);

        // Every line fits its cell and the scroll bar reaches the end of the
        // longest, with the periods closed, opened, and after a re-analysis.
        auto check = [tree](const char* when) {
            QTest::qWait(10);
            QVERIFY2(cutLine(tree).isEmpty(), qPrintable(QString(when) + ": " + cutLine(tree)));
            QScrollBar* bar = tree->horizontalScrollBar();
            QVERIFY2(tree->columnWidth(0) > tree->viewport()->width(), when);
            QVERIFY2(bar->isVisible(), when);
            QVERIFY2(bar->maximum() + tree->viewport()->width() >= tree->columnWidth(0), when);
        };
        check("as opened");
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            tree->topLevelItem(i)->setExpanded(true);
        check("every period open");
        tree->horizontalScrollBar()->setValue(tree->horizontalScrollBar()->maximum());
        QVERIFY(tree->horizontalScrollBar()->value() > 0);

        auto* tables = static_cast<TFrameTables*>(child->tables);
        tables->table->selectRow(0);
        tables->acReject->trigger(); // the study is analysed again and the tree rebuilt
        check("after a rejection");
    }

    void theDraggedWidthHoldsForTheNextWindows()
    {
        TMDIChild* first = openStudy(1);
        mainForm->ShowData->trigger();
        QTest::qWait(20);
        QCOMPARE(infoPane(first)->width(), 230);
        dragPaneHandle(first, -170);
        const int dragged = infoPane(first)->width();
        QVERIFY2(dragged >= 350, qPrintable(QString::number(dragged)));
        QVERIFY2(cutLine(treeOf(first)).isEmpty(), qPrintable(cutLine(treeOf(first))));

        // Hidden and shown again, the pane comes back as dragged.
        mainForm->ShowData->trigger();
        QVERIFY(!first->isViewVisible("data"));
        mainForm->ShowData->trigger();
        QTest::qWait(20);
        QCOMPARE(infoPane(first)->width(), dragged);

        // A study window opened later shows the pane at the dragged width,
        // and so does one opened after every window was closed.
        TMDIChild* second = openStudy(2);
        mainForm->ShowData->trigger();
        QTest::qWait(20);
        QCOMPARE(infoPane(second)->width(), dragged);
        mainForm->grab().save(uitest::screenshotFolder() + "/statistics-pane-es.png");
        mainForm->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        QCOMPARE(mainForm->mdiArea()->subWindowList().size(), 0);
        TMDIChild* third = openStudy(2);
        mainForm->ShowData->trigger();
        QTest::qWait(20);
        QCOMPARE(infoPane(third)->width(), dragged);

        // A window resized keeps the pane's width; the view takes the change.
        mainForm->resize(1100, 800);
        QTest::qWait(20);
        QCOMPARE(infoPane(third)->width(), dragged);
    }
};

int main(int argc, char** argv)
{
    return uitest::runUiTest<StatisticsPaneUiTest>(argc, argv);
}

#include "StatisticsPaneUiTest.moc"
