#pragma once

class QAction;
class QPushButton;
class QWidget;

namespace zalb::ui {

// A push button that stands for an action: a click triggers it, and the
// button follows the action's text and enabled state (the action carries the
// translated text, so the button itself is not translated).
QPushButton* makeActionButton(QWidget* parent, const char* name, QAction* action);

} // namespace zalb::ui
