// Docking tool bars: rows of a dock, moving along a row, floating off its
// start, docking back, the orientation limits and the registry positions.
#include "reportengine/FR_Ctrls.h"
#include "reportengine/FR_Dock.h"
#include "platform/Registry.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QtTest>

namespace {

// A window with a top and a left dock; tool bars of three 22-pixel buttons.
struct DockedWindow {
    QWidget window;
    TfrDock* top;
    TfrDock* left;

    DockedWindow()
    {
        window.resize(500, 400);
        window.setObjectName("EditorWindow");
        top = new TfrDock(&window);
        top->setObjectName("TopDock");
        top->resize(500, 27);
        frSetAlign(top, TfrAlign::Top);
        left = new TfrDock(&window);
        left->setObjectName("LeftDock");
        left->resize(27, 300);
        frSetAlign(left, TfrAlign::Left);
    }

    TfrToolBar* toolBar(const char* name, TfrDock* dock, int x, int y)
    {
        auto* bar = new TfrToolBar(&window);
        bar->setObjectName(name);
        bar->setWindowTitle(name);
        for (int i = 0; i < 3; ++i)
            new TfrTBButton(bar);
        bar->DockTo(dock, x, y);
        bar->AdjustBounds();
        return bar;
    }
};

} // namespace

class DockUiTest : public QObject {
    Q_OBJECT
private slots:
    void init() { frReleaseFloatingToolBars(); }

    void toolBarLengthAndGrip()
    {
        DockedWindow w;
        TfrToolBar* bar = w.toolBar("Standard", w.top, 0, 0);
        // grip 11 + three 22-pixel buttons + 4
        QCOMPARE(bar->width(), 11 + 3 * 22 + 4);
        QCOMPARE(bar->height(), 26);
        QCOMPARE(bar->ParentAlign(), 1);
        QCOMPARE(bar->DragBox()->geometry().left(), 1);
        QCOMPARE(w.top->Thickness(), 27);

        // In a vertical dock the bar turns: taller than wide, buttons stacked.
        bar->DockTo(w.left, 0, 0);
        bar->AdjustBounds();
        QCOMPARE(bar->ParentAlign(), 3);
        QCOMPARE(bar->width(), 26);
        // The buttons keep the 24 pixels the horizontal row stretched them to.
        QCOMPARE(bar->height(), 11 + 3 * 24 + 4);
        QCOMPARE(bar->DragBox()->geometry(), QRect(1, 1, 24, 11));
        QCOMPARE(w.top->Thickness(), 1);
    }

    void dragOffTheStartOfARow()
    {
        struct Row {
            int x;
            bool canFloat;
            bool floats;
            int dockedAt;
        };
        const Row rows[] = {{-20, true, false, 0}, {-21, true, true, 0}, {-300, false, false, 0}};
        for (const Row& row : rows) {
            DockedWindow w;
            TfrToolBar* bar = w.toolBar("Standard", w.top, 0, 0);
            bar->SetCanFloat(row.canFloat);
            QVERIFY(bar->MoveTo(row.x, 0));
            QVERIFY2(bar->Floating() == row.floats, qPrintable(QString("x %1").arg(row.x)));
            if (!row.floats) {
                QCOMPARE(bar->parentWidget(), w.top);
                QCOMPARE(bar->x(), row.dockedAt);
            } else {
                QVERIFY(bar->FloatWindow());
                QVERIFY(bar->FloatWindow()->windowFlags() & Qt::WindowStaysOnTopHint);
                QVERIFY(!bar->DragBox()->isVisibleTo(bar));
                QCOMPARE(frFloatingToolBars().size(), 1);
                bar->FloatWindow()->DragRelease();
            }
        }
    }

    void dropBetweenTwoOthers()
    {
        DockedWindow w;
        w.top->resize(500, 27);
        TfrToolBar* a = w.toolBar("A", w.top, 0, 0);
        TfrToolBar* b = w.toolBar("B", w.top, 200, 0);
        TfrToolBar* c = w.toolBar("C", w.top, 400, 0);
        const int length = a->width(); // 81
        // Dropped overlapping B's start: pushed to B's left.
        QVERIFY(c->MoveTo(150, 0));
        QCOMPARE(c->x(), 200 - length);
        // Into the gap between A and B that is too narrow: no place within the
        // passes, the move is refused and the bar stays.
        b->move(length + 30, 0);
        const QPoint before = c->pos();
        QVERIFY(!c->MoveTo(length + 10, 0));
        QCOMPARE(c->pos(), before);
    }

    void dragAcrossRowsByWholeRows()
    {
        DockedWindow w;
        TfrToolBar* a = w.toolBar("A", w.top, 0, 0);
        TfrToolBar* b = w.toolBar("B", w.top, 150, 0);
        // Press on B and move down 30 pixels: one row down, the dock grows.
        b->DoMouseDown({300, 100});
        b->DoMouseMove({300, 130});
        QCOMPARE(b->y(), 26);
        QCOMPARE(w.top->Thickness(), 26 + 26 + 1);
        QCOMPARE(w.left->y(), 53);
        // Back up: the empty second row closes.
        b->DoMouseMove({300, 104});
        QCOMPARE(b->y(), 0);
        QCOMPARE(w.top->Thickness(), 27);
        b->DoMouseUp();
        Q_UNUSED(a);
    }

    void emptyDockShrinksToOnePixel()
    {
        DockedWindow w;
        TfrToolBar* bar = w.toolBar("A", w.top, 0, 0);
        QCOMPARE(w.top->Thickness(), 27);
        delete bar;
        w.top->AdjustBounds();
        QCOMPARE(w.top->Thickness(), 1);
    }

    void findDockRespectsOrientation()
    {
        struct Row {
            TfrOrientation orientation;
            bool overLeft; // else over the top dock
            bool docks;
        };
        const Row rows[] = {
            {TfrOrientation::toHorzOnly, true, false},
            {TfrOrientation::toHorzOnly, false, true},
            {TfrOrientation::toVertOnly, false, false},
            {TfrOrientation::toAny, true, true},
        };
        for (const Row& row : rows) {
            DockedWindow w;
            w.window.show();
            TfrToolBar* bar = w.toolBar("A", w.top, 0, 0);
            bar->SetOrientation(row.orientation);
            bar->FloatTo(100, 100);
            QVERIFY(bar->Floating());
            const QPoint point = row.overLeft ? QPoint(10, 100) : QPoint(100, 0);
            QVERIFY2(bar->FindDock(&w.window, point) == row.docks,
                     qPrintable(QString("orientation %1 over %2").arg(int(row.orientation)).arg(row.overLeft)));
            QCOMPARE(bar->Floating(), !row.docks);
            if (row.docks) {
                QCOMPARE(bar->parentWidget(), row.overLeft ? w.left : w.top);
                QVERIFY(bar->Dragging());
                bar->DoMouseUp();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void registryRoundTrip()
    {
        {
            DockedWindow w;
            TfrToolBar* a = w.toolBar("Standard", w.top, 0, 0);
            TfrToolBar* b = w.toolBar("Format", w.left, 0, 0);
            SaveToolbarPosition(a);
            SaveToolbarPosition(b);
            w.window.move(40, 50);
            w.window.show();
            SaveFormPosition(&w.window);
        }
        const zalb::Registry registry("Software\\ReportEngine");
        QCOMPARE(registry.readString("ToolBar\\Format", "DockName"), std::string("LeftDock"));
        QCOMPARE(registry.readBool("ToolBar\\Format", "isFloat", true), false);
        QCOMPARE(registry.readInteger("Form\\EditorWindow", "XPosition"), 40);

        DockedWindow w;
        TfrToolBar* a = w.toolBar("Standard", w.top, 0, 0);
        TfrToolBar* b = w.toolBar("Format", w.top, 150, 0);
        RestoreToolbarPosition(b);
        QCOMPARE(b->parentWidget(), w.left);
        QCOMPARE(b->ParentAlign(), 3);
        RestoreToolbarPosition(a);
        QCOMPARE(a->parentWidget(), w.top);
        RestoreFormPosition(&w.window);
        QCOMPARE(w.window.pos(), QPoint(40, 50));
        QVERIFY(w.window.isVisible());
    }

    void floatingListDestroysEachOnce()
    {
        auto* window = new QWidget;
        auto* dock = new TfrDock(window);
        auto* kept = new TfrToolBar(window);
        kept->DockTo(dock, 0, 0);
        kept->FloatTo(10, 10);
        auto* gone = new TfrToolBar(window);
        gone->DockTo(dock, 0, 0);
        gone->FloatTo(20, 20);
        QCOMPARE(frFloatingToolBars().size(), 2);
        delete gone; // destroyed with no help from the list
        QCOMPARE(frFloatingToolBars().size(), 1);
        QPointer<TfrToolBar> watch(kept);
        frReleaseFloatingToolBars();
        QVERIFY(watch.isNull());
        QCOMPARE(frFloatingToolBars().size(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete window;
    }

    void dockedBarPaintsARaisedFrame()
    {
        DockedWindow w;
        TfrToolBar* bar = w.toolBar("A", w.top, 0, 0);
        QImage picture(bar->size(), QImage::Format_RGB32);
        bar->render(&picture);
        QCOMPARE(picture.pixel(0, 0), frButtonHighlight().rgb());
        QCOMPARE(picture.pixel(bar->width() - 1, bar->height() - 1), frButtonShadow().rgb());
        // The grip's two raised bars at x 2-5 and 5-8 of the grip.
        const int gx = bar->DragBox()->x();
        const int gy = bar->DragBox()->y();
        QCOMPARE(picture.pixel(gx + 2, gy + 5), frButtonHighlight().rgb());
        QCOMPARE(picture.pixel(gx + 4, gy + 5), frButtonShadow().rgb());
        QCOMPARE(picture.pixel(gx + 5, gy + 5), frButtonHighlight().rgb());
    }
};

int main(int argc, char** argv)
{
    zalb::test::isolateEnvironment();
    QApplication app(argc, argv);
    DockUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DockUiTest.moc"
