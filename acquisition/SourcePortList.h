#pragma once
#include <string>
#include <vector>

// One entry of the built-in recorder table: the name the configuration stores
// and the display text (a message id) of the type list.
struct RecorderType {
    std::string name;
    std::string displayText;
};

// The recorder table of the source dialog; it holds the serial recorder alone.
const std::vector<RecorderType>& recorderTypes();

// The serial ports the source dialog offers: the USB serial adapters seen so
// far. Ports are only ever added, never removed, and each is listed once.
class TSourcePortList {
public:
    explicit TSourcePortList(std::string sysClassTty = "/sys/class/tty", std::string devFolder = "/dev");

    // Adds the adapters present now; true when a port was added.
    bool refresh();
    // Sorted by name (ttyUSB2 before ttyUSB10).
    const std::vector<std::string>& ports() const { return ports_; }
    // The position of `port`, or -1 when it is not listed.
    int indexOf(const std::string& port) const;

private:
    std::string sysClassTty_, devFolder_;
    std::vector<std::string> ports_;
};
