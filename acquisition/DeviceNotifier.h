#pragma once
#include <string>

// A message of a recorder device for the user. The texts are message ids; the
// receiver translates them and puts `argument` in place of the text's "%s".
struct DeviceMessage {
    std::string caption;
    std::string text;
    std::string argument;

    // `translatedText` with its first "%s" replaced by the argument.
    std::string format(const std::string& translatedText) const
    {
        std::string out = translatedText;
        const std::size_t at = out.find("%s");
        if (at != std::string::npos)
            out.replace(at, 2, argument);
        return out;
    }
};

// Shows device messages; the user interface implements it with message boxes.
class IDeviceNotifier {
public:
    virtual ~IDeviceNotifier() = default;
    virtual void notify(const DeviceMessage& message) = 0;
};
