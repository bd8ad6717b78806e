#pragma once
#include <string>
#include <vector>

namespace zalb {

// The tty devices of USB serial adapters (ttyUSB*, ttyACM*) named in the sysfs
// tty class folder, as paths below `devFolder`, sorted by name.
std::vector<std::string> findUsbSerialPorts(const std::string& sysClassTty = "/sys/class/tty",
                                            const std::string& devFolder = "/dev");

} // namespace zalb
