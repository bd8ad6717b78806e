#pragma once
#include <QGuiApplication>

namespace zalb::ui {

// The hourglass for the life of a scope; restored however the scope ends.
class THourglass {
public:
    THourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~THourglass() { QGuiApplication::restoreOverrideCursor(); }
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
};

} // namespace zalb::ui
