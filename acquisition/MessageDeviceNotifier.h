#pragma once
#include "acquisition/DeviceNotifier.h"

class QWidget;

// Shows a device's messages in boxes captioned "ERROR DE CONEXION", and keeps
// whether it spoke, so a caller can tell a failure the user already saw from
// one that still needs saying.
class TMessageDeviceNotifier : public IDeviceNotifier {
public:
    explicit TMessageDeviceNotifier(QWidget* parent) : parent_(parent) {}
    void notify(const DeviceMessage& message) override;

    // True when a message was shown since the last reset.
    bool spoke() const { return spoke_; }
    void reset() { spoke_ = false; }

private:
    QWidget* parent_;
    bool spoke_ = false;
};
