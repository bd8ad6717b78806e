#pragma once
// A made-up machine for the volume scan: a mount table, the sysfs block tree
// and /dev/disk links, all below one temporary folder.
#include "platform/RemovableVolumes.h"
#include "tests/support/TestEnv.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace zalb::test {

class VolumeFixture {
public:
    explicit VolumeFixture(const std::string& hint = "machine") : root_(freshFolder(hint))
    {
        std::filesystem::create_directories(root_ / "sys/dev/block");
        std::filesystem::create_directories(root_ / "disk/by-uuid");
        std::filesystem::create_directories(root_ / "disk/by-label");
        std::ofstream(root_ / "mountinfo");
    }

    VolumeRoots roots() const
    {
        return {(root_ / "mountinfo").string(), (root_ / "sys").string(), (root_ / "disk").string()};
    }
    std::filesystem::path root() const { return root_; }

    // A disk below the sysfs device path (e.g. "pci0000:00/usb1/1-2/host6/block/sdb"), with one partition.
    // Returns the partition's major:minor.
    std::string addPartition(const std::string& devicePath, const std::string& partition, const std::string& majorMinor,
                             bool removable)
    {
        const auto disk = root_ / "sys/devices" / devicePath;
        std::filesystem::create_directories(disk / partition);
        std::ofstream(disk / "removable") << (removable ? "1\n" : "0\n");
        std::ofstream(disk / partition / "partition") << "1\n";
        std::filesystem::create_directory_symlink("../../devices/" + devicePath + "/" + partition,
                                                  root_ / "sys/dev/block" / majorMinor);
        return majorMinor;
    }

    // A disk formatted without a partition table (as some cards and sticks come). Returns its major:minor.
    std::string addWholeDisk(const std::string& devicePath, const std::string& majorMinor, bool removable)
    {
        const auto disk = root_ / "sys/devices" / devicePath;
        std::filesystem::create_directories(disk);
        std::ofstream(disk / "removable") << (removable ? "1\n" : "0\n");
        std::filesystem::create_directory_symlink("../../devices/" + devicePath, root_ / "sys/dev/block" / majorMinor);
        return majorMinor;
    }

    void addUuid(const std::string& uuid, const std::string& partition)
    {
        std::filesystem::create_symlink("../../" + partition, root_ / "disk/by-uuid" / uuid);
    }
    void addLabel(const std::string& escapedLabel, const std::string& partition)
    {
        std::filesystem::create_symlink("../../" + partition, root_ / "disk/by-label" / escapedLabel);
    }

    // One mount table line; `mountPoint` as the table writes it (blanks as \040).
    void mount(const std::string& majorMinor, const std::string& mountPoint, const std::string& type,
               const std::string& root = "/")
    {
        std::ofstream(root_ / "mountinfo", std::ios::app)
            << ++id_ << " 1 " << majorMinor << " " << root << " " << mountPoint << " rw,relatime shared:1 - " << type
            << " /dev/x rw\n";
    }

    // A removable USB card with a vfat volume mounted at a fresh folder; returns its root with '/'.
    std::string addCard(const std::string& name, const std::string& uuid, const std::string& label)
    {
        const std::string disk = "sd" + std::string(1, static_cast<char>('b' + cards_));
        const std::string partition = disk + "1";
        const std::string mm = "8:" + std::to_string(16 * (cards_ + 1) + 1);
        ++cards_;
        addPartition("pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(cards_) + "/host6/block/" + disk, partition, mm,
                     true);
        addUuid(uuid, partition);
        addLabel(label, partition);
        const auto folder = root_ / ("media-" + name);
        std::filesystem::create_directories(folder);
        mount(mm, folder.string(), "vfat");
        return folder.string() + "/";
    }

private:
    std::filesystem::path root_;
    int id_ = 100;
    int cards_ = 0;
};

} // namespace zalb::test
