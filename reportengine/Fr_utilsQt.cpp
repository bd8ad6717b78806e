#include "reportengine/Fr_utilsQt.h"

#include "reportengine/Fr_const.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace {

std::vector<QWidget*> visibleChildren(QWidget* parent)
{
    std::vector<QWidget*> children;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && !w->isHidden())
            children.push_back(w);
    }
    return children;
}

} // namespace

QWidget* frControlAtPos(QWidget* parent, const QPoint& point)
{
    if (!parent)
        return nullptr;
    const std::vector<QWidget*> children = visibleChildren(parent);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        QWidget* child = *it;
        if (!child->geometry().contains(point))
            continue;
        if (visibleChildren(child).empty())
            return child;
        if (QWidget* inner = frControlAtPos(child, point - child->pos()))
            return inner;
    }
    return nullptr;
}

void frEnableControls(const std::vector<QWidget*>& controls, bool enabled)
{
    const QPalette system = QApplication::palette();
    for (QWidget* w : controls) {
        if (!w)
            continue;
        QPalette p = w->palette();
        if (qobject_cast<QLabel*>(w)) {
            p.setColor(QPalette::WindowText,
                       enabled ? system.color(QPalette::Active, QPalette::WindowText)
                               : system.color(QPalette::Disabled, QPalette::WindowText));
        } else {
            p.setColor(QPalette::Base, enabled ? system.color(QPalette::Active, QPalette::Base)
                                               : system.color(QPalette::Active, QPalette::Button));
        }
        w->setPalette(p);
        w->setEnabled(enabled);
    }
}

QString frLoadText(int number)
{
    // frLoadStr already translates through the "default" catalogue.
    return QString::fromStdString(frLoadStr(number));
}

namespace {
TfrDialogResponder& dialogResponder()
{
    static TfrDialogResponder responder;
    return responder;
}
} // namespace

int frExecDialog(QDialog& dialog)
{
    if (const TfrDialogResponder& responder = dialogResponder())
        return responder(dialog);
    return dialog.exec();
}

void frSetDialogResponder(TfrDialogResponder responder)
{
    dialogResponder() = std::move(responder);
}

std::function<void(int topic)>& frHelpHook()
{
    static std::function<void(int)> hook;
    return hook;
}

void frBeginContextHelp(QWidget* window)
{
    window->setCursor(Qt::WhatsThisCursor);
    window->grabMouse();
}

void frEndContextHelp(QWidget* window, const QPoint& globalPos, const QWidget* helpButton)
{
    window->releaseMouse();
    window->unsetCursor();
    QWidget* under = window->childAt(window->mapFromGlobal(globalPos));
    while (under && !under->property("helpTag").isValid())
        under = under->parentWidget();
    if (under && under != helpButton && frHelpHook())
        frHelpHook()(under->property("helpTag").toInt());
}
