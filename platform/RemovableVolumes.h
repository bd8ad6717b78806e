#pragma once
#include <string>
#include <vector>

namespace zalb {

// Where the system describes its mounts and disks; tests point these at fixtures.
struct VolumeRoots {
    std::string mountInfo = "/proc/self/mountinfo";
    std::string sysfs = "/sys";
    std::string devDisk = "/dev/disk";
};

// One mounted removable volume (a memory card or a USB stick).
struct RemovableVolume {
    std::string root;       // the mount point, ending in '/'
    std::string device;     // the block device's name, such as "sdb1"
    std::string fileSystem; // "vfat", "exfat", ...
    std::string label;      // UTF-8; empty when the volume has none
    std::string serialText; // "1A2B - 3C4D"; empty when the volume has no 32-bit serial number
};

// Mounted volumes whose disk is removable, on a USB bus or an MMC card, in the
// order of the mount table. A missing or unreadable table gives an empty list.
std::vector<RemovableVolume> findRemovableVolumes(const VolumeRoots& roots = {});

// The volume serial number as Windows shows it, from the file system's UUID text:
// FAT and exFAT "1a2b-3c4d" and the low half of an NTFS serial; else "".
std::string volumeSerialText(const std::string& fileSystem, const std::string& uuid);

} // namespace zalb
