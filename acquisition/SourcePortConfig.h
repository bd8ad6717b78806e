#pragma once
#include <string>

// The serial recorder's port, the configuration value "acquisition/sourcePort";
// empty while no store is open.
std::string readSourcePortName();
