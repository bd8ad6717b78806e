#include "platform/ErrorGuard.h"

#include "platform/Gettext.h"
#include "platform/Messages.h"

#include <exception>

namespace zalb::ui {

QString translated(const Message& message)
{
    return QString::fromStdString(message.text([](const char* msgid) { return translation::translate(msgid); }));
}

QString errorText(const std::exception& error)
{
    return translated(messageOf(error));
}

bool guarded(QWidget* parent, const char* prefix, const char* unspecified, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        showMessage(parent, tx(prefix) + errorText(error));
    } catch (...) {
        showMessage(parent, tx(unspecified));
    }
    return false;
}

TZalbApplication::TZalbApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TZalbApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    // What the toolkit's default error box showed: the message alone.
    guarded(activeWindow(), "", N_("Error no especificado"), [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace zalb::ui
