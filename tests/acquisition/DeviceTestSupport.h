#pragma once
// Shared by the serial recorder tests: the store that names the port, and a
// notifier that keeps the device's messages.
#include "acquisition/DeviceNotifier.h"
#include "platform/SerialPort.h"
#include "study/ZALBDatabase.h"
#include "tests/support/TestEnv.h"

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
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

// TZ=Europe/Madrid and a Spanish locale (decimal comma) for the life of the
// object; the locale is compiled into a temporary folder when the system lacks it.
class MadridAndSpanish {
public:
    MadridAndSpanish()
    {
        for (const char* name : {"TZ", "LANG", "LC_ALL", "LOCPATH"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        setenv("TZ", "Europe/Madrid", 1);
        setenv("LANG", "es_ES.UTF-8", 1);
        setenv("LC_ALL", "es_ES.UTF-8", 1);
        tzset();
        if (std::setlocale(LC_ALL, "") == nullptr) {
            zalb::test::commaDecimalLocale(); // compiles it and points LOCPATH at it
            std::setlocale(LC_ALL, "");
        }
    }
    ~MadridAndSpanish()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        tzset();
        std::setlocale(LC_ALL, "C");
    }
    MadridAndSpanish(const MadridAndSpanish&) = delete;
    MadridAndSpanish& operator=(const MadridAndSpanish&) = delete;

    // The C library now writes numbers with a decimal comma.
    static bool decimalComma() { return std::string(std::localeconv()->decimal_point) == ","; }
    // 31 March 2013 02:30 does not exist on Madrid's clocks: the C library moves it to 03:30.
    static bool springGapInEffect()
    {
        std::tm gap{};
        gap.tm_year = 113;
        gap.tm_mon = 2;
        gap.tm_mday = 31;
        gap.tm_hour = 2;
        gap.tm_min = 30;
        gap.tm_isdst = -1;
        std::mktime(&gap);
        return gap.tm_hour == 3;
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Short deadlines, so that a silent recorder costs a fraction of a second.
inline constexpr zalb::SerialTimeouts quickTimeouts{2, 150};

} // namespace zalb::test
