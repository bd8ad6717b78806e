#include "platform/TranslateForm.h"

#include "platform/Gettext.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

namespace zalb::ui {
namespace {

constexpr const char* hintKey = "zalb_hint";
constexpr const char* skipKey = "zalb_dont_translate";

QByteArray msgidKey(const char* property)
{
    return QByteArray("zalb_msgid_") + property;
}

// Translates one string property, remembering its Spanish text on first sight.
void translateProperty(QObject* object, const char* property)
{
    const QByteArray key = msgidKey(property);
    QVariant stored = object->property(key.constData());
    if (!stored.isValid()) {
        QString current = object->property(property).toString();
        if (current.isEmpty())
            return;
        stored = current;
        object->setProperty(key.constData(), stored);
    }
    object->setProperty(property, tx(stored.toString()));
}

void applyHint(QObject* object)
{
    QVariant hint = object->property(hintKey);
    if (!hint.isValid())
        return;
    QString text = tx(hint.toString());
    int bar = text.indexOf(QLatin1Char('|'));
    QString shortPart = bar < 0 ? text : text.left(bar);
    QString longPart = bar < 0 ? text : text.mid(bar + 1);
    object->setProperty("toolTip", shortPart);
    object->setProperty("statusTip", longPart);
}

// The Spanish texts of a list of items (header columns, tabs), remembered on first sight.
template <typename TextAt>
QStringList rememberedMsgids(QObject* owner, const char* list, int count, TextAt textAt)
{
    const QByteArray key = msgidKey(list);
    QVariant stored = owner->property(key.constData());
    if (stored.isValid())
        return stored.toStringList();
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << textAt(i);
    owner->setProperty(key.constData(), ids);
    return ids;
}

void translateHeader(QTreeWidget* tree)
{
    QTreeWidgetItem* header = tree->headerItem();
    const QStringList ids =
        rememberedMsgids(tree, "header", header->columnCount(), [&](int column) { return header->text(column); });
    for (int column = 0; column < ids.size() && column < header->columnCount(); ++column)
        header->setText(column, ids[column].isEmpty() ? QString() : tx(ids[column]));
}

void translateTabs(QTabWidget* tabs)
{
    const QStringList ids = rememberedMsgids(tabs, "tabs", tabs->count(), [&](int i) { return tabs->tabText(i); });
    for (int i = 0; i < ids.size() && i < tabs->count(); ++i)
        tabs->setTabText(i, tx(ids[i]));
}

void translateOne(QObject* object)
{
    if (object->property(skipKey).toBool())
        return;
    if (auto* action = qobject_cast<QAction*>(object)) {
        // A menu's own action follows the menu's title.
        if (action->menu())
            return;
        translateProperty(action, "text");
        applyHint(action);
        return;
    }
    if (auto* menu = qobject_cast<QMenu*>(object)) {
        translateProperty(menu, "title");
        return;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return;
    if (widget->isWindow() || widget->property(msgidKey("windowTitle").constData()).isValid())
        translateProperty(widget, "windowTitle");
    if (auto* toolButton = qobject_cast<QToolButton*>(widget); toolButton && toolButton->defaultAction()) {
        // Follows its action.
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        translateProperty(button, "text");
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        translateProperty(label, "text");
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        translateProperty(group, "title");
    } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        translateHeader(tree);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        translateTabs(tabs);
    }
    applyHint(widget);
}

void translateTree(QObject* object)
{
    translateOne(object);
    for (QObject* child : object->children())
        translateTree(child);
}

} // namespace

void translateComponent(QObject* root)
{
    if (root)
        translateTree(root);
}

void setHint(QObject* object, const char* hint)
{
    object->setProperty(hintKey, QString::fromUtf8(hint));
}

void setMsgid(QObject* object, const char* property, const char* msgid)
{
    object->setProperty(msgidKey(property).constData(), QString::fromUtf8(msgid));
}

void dontTranslate(QObject* object)
{
    object->setProperty(skipKey, true);
}

} // namespace zalb::ui
