#pragma once
#include "platform/RemovableVolumes.h"
#include "platform/SerialPort.h"

#include <string>

// Where the acquisition windows look for recorders: the mount and disk tables
// of the memory cards, the tty folders of the serial adapters, and the serial
// time-outs. Every frame and dialog that makes a device reads it; the system's
// defaults hold unless a test points it elsewhere.
struct TAcquisitionSetup {
    zalb::VolumeRoots volumeRoots;
    std::string sysClassTty = "/sys/class/tty";
    std::string devFolder = "/dev";
    zalb::SerialTimeouts serialTimeouts;
};

// The program's one setup.
TAcquisitionSetup& acquisitionSetup();
