#include "platform/SerialPortList.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <tuple>

namespace zalb {
namespace {

// "ttyUSB" or "ttyACM" followed by a decimal number.
bool isUsbSerialName(std::string_view name)
{
    for (std::string_view prefix : {std::string_view("ttyUSB"), std::string_view("ttyACM")}) {
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
            continue;
        const std::string_view number = name.substr(prefix.size());
        return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    return false;
}

// ttyUSB2 before ttyUSB10.
bool portOrder(const std::string& a, const std::string& b)
{
    const auto split = [](const std::string& s) {
        const std::size_t digits = s.find_first_of("0123456789");
        const std::string number = s.substr(digits);
        return std::tuple(s.substr(0, digits), number.size(), number); // numeric order without overflow
    };
    return split(a) < split(b);
}

} // namespace

std::vector<std::string> findUsbSerialPorts(const std::string& sysClassTty, const std::string& devFolder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(sysClassTty, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (isUsbSerialName(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), portOrder);
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string prefix = devFolder;
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    for (std::string& name : names)
        name = prefix + name;
    return names;
}

} // namespace zalb
