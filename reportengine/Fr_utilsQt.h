#pragma once
#include <functional>
#include <vector>

class QDialog;
class QPoint;
class QString;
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

// An engine text by number (frLoadStr, translated in the "default" domain),
// as the engine's windows show it.
QString frLoadText(int number);

// Runs a modal dialog of the engine and gives its result. While a responder
// is set (tests), it answers instead: it may fill the dialog's fields and
// returns the result the dialog would have ended with.
int frExecDialog(QDialog& dialog);
using TfrDialogResponder = std::function<int(QDialog&)>;
void frSetDialogResponder(TfrDialogResponder responder);

// Context help of the engine's windows: asked for the topic numbered by the
// clicked control's tag. Empty by default (no help file ships).
std::function<void(int topic)>& frHelpHook();

// Context help of a window: frBeginContextHelp turns the pointer into the
// help pointer and gives the window the mouse; frEndContextHelp, at the next
// press, gives both back and asks frHelpHook for the "helpTag" of the control
// under the pointer (or its nearest tagged parent), the help button excepted.
void frBeginContextHelp(QWidget* window);
void frEndContextHelp(QWidget* window, const QPoint& globalPos, const QWidget* helpButton);
