#pragma once
// Shared by the serial recorder tests: the store that names the port, and a
// notifier that keeps the device's messages.
#include "acquisition/DeviceNotifier.h"
#include "platform/SerialPort.h"
#include "study/ZALBDatabase.h"
#include "tests/support/TestEnv.h"

#include <memory>
#include <string>
#include <vector>

namespace zalb::test {

struct CapturingNotifier : IDeviceNotifier {
    std::vector<DeviceMessage> messages;
    void notify(const DeviceMessage& message) override { messages.push_back(message); }
};

// The program-wide store in a temporary folder, holding "acquisition/sourcePort".
class PortConfiguration {
public:
    PortConfiguration() : store_(std::make_unique<TRawFileZALBDatabase>(freshFolder("store").string()))
    {
        zalbDatabase = store_.get();
    }
    ~PortConfiguration() { zalbDatabase = nullptr; }
    void setPort(const std::string& port) { store_->writeConfigString("acquisition/sourcePort", port); }

private:
    std::unique_ptr<TRawFileZALBDatabase> store_;
};

// Short deadlines, so that a silent recorder costs a fraction of a second.
inline constexpr zalb::SerialTimeouts quickTimeouts{2, 150};

} // namespace zalb::test
