// Small services of the engine's dialogs: the control under a point, and
// enabling controls with their colours.
#include "reportengine/Fr_utilsQt.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class ControlsUiTest : public QObject {
    Q_OBJECT
private slots:
    void controlAtPos()
    {
        // parent 300 x 200: a panel at (10,10) 120 x 100 holding an edit at
        // (20,20) 50 x 20; a label at (200,10) 60 x 20; a hidden edit over the
        // label; a later frame overlapping the panel's right part, empty.
        QWidget parent;
        parent.resize(300, 200);
        auto* panel = new QFrame(&parent);
        panel->setGeometry(10, 10, 120, 100);
        auto* inner = new QLineEdit(panel);
        inner->setGeometry(20, 20, 50, 20);
        auto* label = new QLabel("L", &parent);
        label->setGeometry(200, 10, 60, 20);
        auto* hidden = new QLineEdit(&parent);
        hidden->setGeometry(200, 10, 60, 20);
        hidden->hide();
        auto* emptyPanel = new QFrame(&parent);
        emptyPanel->setGeometry(100, 50, 60, 60);
        auto* under = new QLabel("U", &parent);
        under->setGeometry(10, 150, 100, 30);
        auto* overUnder = new QFrame(&parent);
        overUnder->setGeometry(10, 150, 100, 30);
        auto* tiny = new QLabel("T", overUnder);
        tiny->setGeometry(0, 0, 5, 5);

        struct Case {
            QPoint point;
            QWidget* expected;
            const char* what;
        };
        const Case cases[] = {
            {{35, 35}, inner, "inside the panel's edit (point made relative)"},
            {{12, 12}, nullptr, "a miss inside a panel with children goes on, and nothing lies below"},
            {{110, 60}, emptyPanel, "the later, topmost child wins"},
            {{40, 80}, nullptr, "in the panel, beside its child"},
            {{210, 15}, label, "a hidden control is passed over"},
            {{50, 170}, under, "a miss inside the upper frame moves on to the child below"},
            {{12, 152}, tiny, "inside the upper frame's child"},
            {{299, 199}, nullptr, "nothing there"},
        };
        for (const auto& c : cases)
            QVERIFY2(frControlAtPos(&parent, c.point) == c.expected, c.what);
        QVERIFY(frControlAtPos(nullptr, {0, 0}) == nullptr);
    }

    void enableControls()
    {
        QWidget parent;
        auto* label = new QLabel("Copias:", &parent);
        auto* edit = new QLineEdit(&parent);
        const QPalette system = QApplication::palette();

        frEnableControls({label, edit, nullptr}, false);
        QVERIFY(!label->isEnabled());
        QVERIFY(!edit->isEnabled());
        QCOMPARE(label->palette().color(QPalette::WindowText),
                 system.color(QPalette::Disabled, QPalette::WindowText));
        QCOMPARE(edit->palette().color(QPalette::Base), system.color(QPalette::Active, QPalette::Button));

        frEnableControls({label, edit}, true);
        QVERIFY(label->isEnabled());
        QVERIFY(edit->isEnabled());
        QCOMPARE(label->palette().color(QPalette::WindowText), system.color(QPalette::Active, QPalette::WindowText));
        QCOMPARE(edit->palette().color(QPalette::Base), system.color(QPalette::Active, QPalette::Base));
    }
};

int main(int argc, char** argv)
{
    zalb::test::isolateEnvironment();
    QApplication app(argc, argv);
    ControlsUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ControlsUiTest.moc"
