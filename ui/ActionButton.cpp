#include "ui/ActionButton.h"

#include "platform/TranslateForm.h"

#include <QAction>
#include <QPushButton>

namespace zalb::ui {

QPushButton* makeActionButton(QWidget* parent, const char* name, QAction* action)
{
    auto* button = new QPushButton(action->text(), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    auto follow = [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
    };
    QObject::connect(action, &QAction::changed, button, follow);
    follow();
    dontTranslate(button);
    return button;
}

} // namespace zalb::ui
