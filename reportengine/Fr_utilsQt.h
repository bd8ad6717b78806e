#pragma once
#include <vector>

class QPoint;
class QWidget;

// Small services of the engine's dialogs.

// The topmost visible child of `parent` under `point` (in parent
// coordinates), children searched from the last (topmost) to the first; a
// child holding visible children is searched inside, and a miss there goes
// on to the next child.
QWidget* frControlAtPos(QWidget* parent, const QPoint& point);

// Enables or disables the controls and shows it in their colours: a label's
// text in the window-text or the grey-text colour, any other control's
// background in the window or the button-face colour.
void frEnableControls(const std::vector<QWidget*>& controls, bool enabled);

class QString;

// An engine text by number (frLoadStr), translated in the "default" domain,
// as the engine's windows show it.
QString frLoadText(int number);
