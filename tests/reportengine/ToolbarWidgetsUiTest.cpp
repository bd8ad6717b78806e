// The engine's tool-bar widgets: speed-button states and groups, the gray
// resting glyph, the shared off-screen picture, strip alignment and the
// separator's groove.
#include "reportengine/FR_Ctrls.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QtTest>

namespace {

// A 2 x 1 glyph per image: transparent bottom-left (magenta), one red and one
// face-coloured pixel above... kept tiny so every pixel is known.
QImage glyph(int images)
{
    QImage image(4 * images, 4, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    for (int i = 0; i < images; ++i) {
        image.setPixel(4 * i + 1, 1, qRgb(200, 0, 0));
        image.setPixel(4 * i + 2, 1, frButtonFace().rgb());
        image.setPixel(4 * i + 1, 2, qRgb(0, 100 + 50 * i, 0));
    }
    return image;
}

QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    widget.render(&image);
    return image;
}

void click(QWidget* widget, QPoint at = {5, 5}, QPoint release = {5, 5})
{
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QMouseEvent move(QEvent::MouseMove, release, widget->mapToGlobal(release), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, release);
}

} // namespace

class ToolbarWidgetsUiTest : public QObject {
    Q_OBJECT
private slots:
    void newButtonDefaults()
    {
        TfrSpeedButton button;
        QCOMPARE(button.size(), QSize(22, 22));
        QCOMPARE(button.Margin(), -1);
        QCOMPARE(button.Spacing(), 4);
        QCOMPARE(button.NumGlyphs(), 1);
        QVERIFY(button.GrayedInactive());
        QVERIFY(!button.Flat());
        TfrTBButton strip;
        QVERIFY(strip.Flat());
    }

    void groupOfThreeWithoutAllowAllUp()
    {
        QWidget parent;
        TfrSpeedButton* buttons[3];
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new TfrSpeedButton(&parent);
            buttons[i]->move(30 * i, 0);
            buttons[i]->SetGroupIndex(1);
        }
        int clicks = 0;
        buttons[1]->OnClick = [&] { ++clicks; };

        click(buttons[0]);
        QVERIFY(buttons[0]->Down());
        QCOMPARE(buttons[0]->State(), TfrButtonState::fbsExclusive);
        click(buttons[1]);
        QVERIFY2(!buttons[0]->Down(), "the second button raises the first");
        QCOMPARE(buttons[0]->State(), TfrButtonState::fbsUp);
        QVERIFY(buttons[1]->Down());
        QCOMPARE(clicks, 1);
        click(buttons[1]);
        QVERIFY2(buttons[1]->Down(), "clicking the down button again leaves it down");
        QCOMPARE(clicks, 2);

        buttons[2]->SetAllowAllUp(true);
        QVERIFY2(buttons[0]->AllowAllUp() && buttons[1]->AllowAllUp(), "the group takes the sender's AllowAllUp");
        click(buttons[1]);
        QVERIFY(!buttons[1]->Down());
    }

    void setDownRules()
    {
        QWidget parent;
        auto* plain = new TfrSpeedButton(&parent);
        plain->SetDown(true);
        QVERIFY2(!plain->Down(), "without a group Down stays false");
        auto* grouped = new TfrSpeedButton(&parent);
        grouped->SetGroupIndex(2);
        grouped->SetDown(true);
        QVERIFY(grouped->Down());
        grouped->SetDown(false);
        QVERIFY2(grouped->Down(), "a down button of a group without AllowAllUp cannot be raised");
    }

    void releaseOutsideNeitherClicksNorStaysPressed()
    {
        QWidget parent;
        auto* button = new TfrSpeedButton(&parent);
        int clicks = 0;
        button->OnClick = [&] { ++clicks; };
        QTest::mousePress(button, Qt::LeftButton, {}, {5, 5});
        QCOMPARE(button->State(), TfrButtonState::fbsDown);
        QVERIFY(button->Dragging());
        click(button, {5, 5}, {40, 5});
        QCOMPARE(clicks, 0);
        QCOMPARE(button->State(), TfrButtonState::fbsUp);
        QVERIFY(!button->Dragging());

        // The pointer counts as inside up to y == height, not x == width.
        const std::tuple<QPoint, int> rows[] = {{{21, 22}, 1}, {{22, 5}, 0}, {{0, 0}, 1}, {{-1, 5}, 0}};
        for (const auto& [release, expected] : rows) {
            clicks = 0;
            click(button, {5, 5}, release);
            QVERIFY2(clicks == expected, qPrintable(QString("release at %1,%2").arg(release.x()).arg(release.y())));
        }
    }

    void flatButtonGrayAtRestColouredUnderPointer()
    {
        QWidget parent;
        auto* button = new TfrSpeedButton(&parent);
        button->SetFlat(true);
        button->SetGlyph(glyph(1));
        parent.resize(50, 50);

        const QImage rest = render(*button);
        QCOMPARE(button->LastPaintedState(), TfrButtonState::fbsInactive);
        // The glyph is centred: a 4 x 4 glyph in 22 x 22 sits at (9, 9).
        const QRgb red = rest.pixel(9 + 1, 9 + 1);
        const int gray = (77 * 200) / 256;
        QCOMPARE(red, qRgb(gray, gray, gray));
        const int greenGray = (150 * 100) / 256;
        QCOMPARE(rest.pixel(9 + 1, 9 + 2), qRgb(greenGray, greenGray, greenGray));
        QCOMPARE(rest.pixel(9 + 2, 9 + 1), frButtonFace().rgb());
        QCOMPARE(rest.pixel(9, 9), frButtonFace().rgb());

        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        int entered = 0;
        button->OnMouseEnter = [&] { ++entered; };
        QApplication::sendEvent(button, &enter);
        QVERIFY(button->MouseInControl());
        QCOMPARE(entered, 1);
        const QImage hover = render(*button);
        QCOMPARE(button->LastPaintedState(), TfrButtonState::fbsUp);
        QCOMPARE(hover.pixel(10, 10), qRgb(200, 0, 0));
        QCOMPARE(hover.pixel(0, 0), frButtonHighlight().rgb());
        QCOMPARE(hover.pixel(21, 21), frButtonShadow().rgb());

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
        QVERIFY(!button->MouseInControl());

        button->SetGrayedInactive(false);
        QCOMPARE(render(*button).pixel(10, 10), qRgb(200, 0, 0));
    }

    void nonFlatButtonsFireNoEnterOrLeave()
    {
        TfrSpeedButton button;
        int events = 0;
        button.OnMouseEnter = [&] { ++events; };
        button.OnMouseLeave = [&] { ++events; };
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&button, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        QCOMPARE(events, 0);
        QVERIFY(!button.MouseInControl());
    }

    void glyphImagesByCount()
    {
        // NumGlyphs above 4 is 4; down and exclusive fall back to up.
        TfrSpeedButton button;
        button.SetNumGlyphs(9);
        QCOMPARE(button.NumGlyphs(), 4);
        button.SetNumGlyphs(0);
        QCOMPARE(button.NumGlyphs(), 1);

        struct Row {
            int images;
            TfrButtonState state;
            int expectedGreen;
        };
        const Row rows[] = {
            {2, TfrButtonState::fbsDown, 100},      {3, TfrButtonState::fbsDown, 200},
            {3, TfrButtonState::fbsExclusive, 100}, {4, TfrButtonState::fbsExclusive, 250},
            {2, TfrButtonState::fbsDisabled, 150},
        };
        for (const Row& row : rows) {
            TfrButtonGlyph g;
            g.SetBitmap(glyph(row.images));
            g.SetNumGlyphs(row.images);
            const QImage& image = g.Image(row.state);
            QCOMPARE(image.size(), QSize(4, 4));
            QVERIFY2(qGreen(image.pixel(1, 2)) == row.expectedGreen,
                     qPrintable(QString("%1 images, state %2").arg(row.images).arg(int(row.state))));
            QCOMPARE(qAlpha(image.pixel(0, 3)), 0);
        }

        // A single image derives the disabled one as an etched copy.
        TfrButtonGlyph single;
        single.SetBitmap(glyph(1));
        const QImage& etched = single.Image(TfrButtonState::fbsDisabled);
        QCOMPARE(etched.pixel(1, 1), frButtonShadow().rgb());
        QCOMPARE(etched.pixel(2, 2), frButtonHighlight().rgb());
    }

    void marginAcceptsMinusOneAndAbove()
    {
        TfrSpeedButton button;
        button.SetMargin(3);
        button.SetMargin(-2);
        QCOMPARE(button.Margin(), 3);
        button.SetMargin(-1);
        QCOMPARE(button.Margin(), -1);
    }

    void sharedOffscreenUpTo100Pixels()
    {
        QWidget parent;
        auto* small = new TfrSpeedButton(&parent);
        small->resize(100, 100);
        render(*small);
        QVERIFY(small->LastPaintUsedOffscreen());
        auto* wide = new TfrSpeedButton(&parent);
        wide->resize(101, 20);
        const QImage picture = render(*wide);
        QVERIFY(!wide->LastPaintUsedOffscreen());
        QCOMPARE(picture.pixel(0, 0), frButtonHighlight().rgb());
        QCOMPARE(picture.pixel(50, 10), frButtonFace().rgb());
    }

    void disabledThenEnabledReturnsToItsGroupState()
    {
        QWidget parent;
        auto* button = new TfrSpeedButton(&parent);
        button->SetGroupIndex(1);
        button->SetDown(true);
        button->setEnabled(false);
        render(*button);
        QCOMPARE(button->LastPaintedState(), TfrButtonState::fbsDisabled);
        button->setEnabled(true);
        QCOMPARE(button->State(), TfrButtonState::fbsExclusive);
        auto* plain = new TfrSpeedButton(&parent);
        QTest::mousePress(plain, Qt::LeftButton, {}, {5, 5});
        plain->setEnabled(false);
        render(*plain);
        QVERIFY2(!plain->Dragging(), "a disabled button stops its drag");
        plain->setEnabled(true);
        QCOMPARE(plain->State(), TfrButtonState::fbsUp);
    }

    void doubleClickOnADownButton()
    {
        QWidget parent;
        auto* button = new TfrSpeedButton(&parent);
        button->SetGroupIndex(1);
        int doubles = 0;
        button->OnDblClick = [&] { ++doubles; };
        QTest::mouseDClick(button, Qt::LeftButton, {}, {5, 5});
        QCOMPARE(doubles, 0);
        button->SetDown(true);
        QTest::mouseDClick(button, Qt::LeftButton, {}, {5, 5});
        QCOMPARE(doubles, 1);
    }

    void stripWidgetsAlignByTheirToolBar()
    {
        // A tool bar in a left dock is vertical: its widgets align top; in a
        // top dock they align left.
        QWidget window;
        window.resize(300, 200);
        auto* leftDock = new QWidget(&window);
        leftDock->resize(26, 200);
        frSetAlign(leftDock, TfrAlign::Left);
        auto* topDock = new QWidget(&window);
        topDock->resize(300, 26);
        frSetAlign(topDock, TfrAlign::Top);
        auto* vertical = new QWidget(leftDock);
        vertical->setGeometry(0, 0, 26, 150);
        auto* horizontal = new QWidget(topDock);
        horizontal->setGeometry(0, 0, 200, 26);

        auto* a = new TfrTBButton(vertical);
        auto* s = new TfrTBSeparator(vertical);
        auto* b = new TfrTBButton(horizontal);
        auto* p = new TfrTBPanel(horizontal);
        QCOMPARE(frGetAlign(a), TfrAlign::Top);
        QCOMPARE(frGetAlign(s), TfrAlign::Top);
        QCOMPARE(frGetAlign(b), TfrAlign::Left);
        QCOMPARE(frGetAlign(p), TfrAlign::Left);
        // Laid out in order along the strip.
        QCOMPARE(a->geometry(), QRect(0, 0, 26, 22));
        QCOMPARE(s->geometry(), QRect(0, 22, 26, 8));
        QCOMPARE(b->geometry(), QRect(0, 0, 22, 26));
        QCOMPARE(p->geometry(), QRect(22, 0, 8, 26));

        b->SetParent(vertical);
        QCOMPARE(frGetAlign(b), TfrAlign::Top);
        QCOMPARE(b->geometry(), QRect(0, 30, 26, 26)); // keeps the height the row gave it
        // The docks themselves: top first, then left in the band below.
        QCOMPARE(topDock->geometry(), QRect(0, 0, 300, 26));
        QCOMPARE(leftDock->geometry(), QRect(0, 26, 26, 174));
    }

    void separatorGrooves()
    {
        struct Row {
            TfrAlign align;
            QSize size;
            QPoint shadow, highlight, face;
        };
        const Row rows[] = {
            {TfrAlign::Top, {20, 8}, {2, 3}, {17, 4}, {18, 3}},
            {TfrAlign::Left, {8, 20}, {3, 2}, {4, 17}, {3, 18}},
        };
        for (const Row& row : rows) {
            TfrTBSeparator separator;
            frSetAlign(&separator, row.align);
            separator.resize(row.size);
            const QImage picture = render(separator);
            QCOMPARE(picture.pixel(row.shadow), frButtonShadow().rgb());
            QCOMPARE(picture.pixel(row.highlight), frButtonHighlight().rgb());
            QCOMPARE(picture.pixel(row.face), frButtonFace().rgb());
            separator.SetDrawBevel(false);
            QCOMPARE(render(separator).pixel(row.shadow), frButtonFace().rgb());
        }
    }

    void acceleratorClicks()
    {
        QWidget window;
        auto* button = new TfrSpeedButton(&window);
        button->SetCaption("&Imprimir");
        int clicks = 0;
        button->OnClick = [&] { ++clicks; };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QTest::keyClick(&window, Qt::Key_I, Qt::AltModifier);
        QCOMPARE(clicks, 1);
        button->setEnabled(false);
        QTest::keyClick(&window, Qt::Key_I, Qt::AltModifier);
        QCOMPARE(clicks, 1);
    }
};

int main(int argc, char** argv)
{
    zalb::test::isolateEnvironment();
    QApplication app(argc, argv);
    ToolbarWidgetsUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ToolbarWidgetsUiTest.moc"
