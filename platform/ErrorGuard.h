#pragma once
#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

#include "platform/Errors.h"

class QWidget;

namespace zalb::ui {

// A library's message as a window shows it: its message ids through the
// "default" catalogue, its plain parts (paths, numbers) as they are.
QString translated(const Message& message);
// The same for an exception: a zalb::Error's message, else what() as it is.
QString errorText(const std::exception& error);

// Runs a handler so that no exception leaves it: a zalb::Refusal or a library
// exception shows `prefix` (a Spanish message id) + its translated message, anything else
// shows `unspecified` (a Spanish message id), each in a plain message box.
// Returns false when the handler failed.
bool guarded(QWidget* parent, const char* prefix, const char* unspecified, const std::function<void()>& handler);

// The application object: also catches what a handler let through, so no
// exception crosses the event loop; the program keeps running.
class TZalbApplication : public QApplication {
public:
    TZalbApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace zalb::ui
