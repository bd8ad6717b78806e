#include "acquisition/MessageDeviceNotifier.h"

#include "platform/Gettext.h"
#include "platform/Messages.h"

void TMessageDeviceNotifier::notify(const DeviceMessage& message)
{
    spoke_ = true;
    const std::string text = message.format(zalb::translation::translate(message.text));
    zalb::ui::showConnectionError(parent_, QString::fromStdString(text));
}
