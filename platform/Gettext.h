#pragma once
#include <QString>

#include "platform/Translation.h"

namespace zalb::ui {

// Translation of one Spanish message id in the current domain, as a QString.
inline QString tx(const char* msgid)
{
    return QString::fromStdString(translation::translate(msgid));
}

inline QString tx(const QString& msgid)
{
    return QString::fromStdString(translation::translate(msgid.toStdString()));
}

} // namespace zalb::ui
