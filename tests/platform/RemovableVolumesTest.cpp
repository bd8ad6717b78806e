#include "platform/RemovableVolumes.h"
#include "tests/platform/VolumeFixture.h"

#include <gtest/gtest.h>

using namespace zalb;
using zalb::test::VolumeFixture;

namespace {

TEST(RemovableVolumes, OnlyRemovableUsbAndMmcVolumesAreListedInTableOrder)
{
    VolumeFixture machine;
    // Internal disks: virtio and SATA, not removable.
    machine.addPartition("pci0000:00/0000:00:02.0/virtio1/block/vda", "vda1", "254:1", false);
    machine.mount("254:1", "/", "ext4");
    machine.addPartition("pci0000:00/0000:00:17.0/ata1/host0/block/sda", "sda2", "8:2", false);
    machine.mount("8:2", "/home", "ext4");
    machine.mount("0:27", "/dev/shm", "tmpfs"); // no block device at all
    // A USB stick with a label holding a blank.
    machine.addPartition("pci0000:00/0000:00:14.0/usb1/1-2/host6/block/sdb", "sdb1", "8:17", true);
    machine.addUuid("1a2b-3c4d", "sdb1");
    machine.addLabel("ZALB\\x20CARD", "sdb1");
    machine.mount("8:17", "/media/user/ZALB\\040CARD", "vfat");
    machine.mount("8:17", "/srv/bound", "vfat", "/sub"); // a bind mount of a folder of it
    // An SD card in a built-in reader: not flagged removable, but MMC.
    machine.addPartition("platform/mmc_host/mmc0/mmc0:aaaa/block/mmcblk0", "mmcblk0p1", "179:1", false);
    machine.addUuid("0A1B-2C3D", "mmcblk0p1");
    machine.mount("179:1", "/media/sd", "exfat");
    // A USB disk that says it is fixed, with NTFS.
    machine.addPartition("pci0000:00/0000:00:14.0/usb2/2-1/host7/block/sdc", "sdc1", "8:33", false);
    machine.addUuid("0123456789ABCDEF", "sdc1");
    machine.mount("8:33", "/media/disk", "ntfs3");

    // A card reader's card formatted without partitions, and a fixed SATA disk likewise.
    machine.addWholeDisk("pci0000:00/0000:00:14.0/usb1/1-4/host8/block/sdd", "8:48", true);
    machine.addUuid("ABCD-0123", "sdd");
    machine.addLabel("CARD", "sdd");
    machine.mount("8:48", "/media/whole", "vfat");
    machine.addWholeDisk("pci0000:00/0000:00:17.0/ata2/host1/block/sde", "8:64", false);
    machine.mount("8:64", "/data", "vfat");

    const auto volumes = findRemovableVolumes(machine.roots());
    ASSERT_EQ(volumes.size(), 4u);
    EXPECT_EQ(volumes[0].root, "/media/user/ZALB CARD/");
    EXPECT_EQ(volumes[0].device, "sdb1");
    EXPECT_EQ(volumes[0].fileSystem, "vfat");
    EXPECT_EQ(volumes[0].label, "ZALB CARD");
    EXPECT_EQ(volumes[0].serialText, "1A2B - 3C4D");
    EXPECT_EQ(volumes[1].root, "/media/sd/");
    EXPECT_EQ(volumes[1].label, "");
    EXPECT_EQ(volumes[1].serialText, "0A1B - 2C3D");
    EXPECT_EQ(volumes[2].root, "/media/disk/");
    EXPECT_EQ(volumes[2].serialText, "89AB - CDEF");
    EXPECT_EQ(volumes[3].root, "/media/whole/");
    EXPECT_EQ(volumes[3].device, "sdd");
    EXPECT_EQ(volumes[3].label, "CARD");
    EXPECT_EQ(volumes[3].serialText, "ABCD - 0123");
}

TEST(RemovableVolumes, MissingTablesGiveNoVolume)
{
    VolumeRoots roots{"/nonexistent/mountinfo", "/nonexistent/sys", "/nonexistent/disk"};
    EXPECT_TRUE(findRemovableVolumes(roots).empty());
    VolumeFixture machine;
    machine.mount("8:17", "/media/card", "vfat"); // no sysfs entry
    std::ofstream(machine.root() / "mountinfo", std::ios::app) << "garbage line\n\n12 1 8:1 / /x rw - \n";
    EXPECT_TRUE(findRemovableVolumes(machine.roots()).empty());
}

TEST(RemovableVolumes, SerialTextFromTheVolumeId)
{
    struct Row {
        const char* fs;
        const char* uuid;
        const char* expected;
    };
    const Row rows[] = {{"vfat", "1A2B-3C4D", "1A2B - 3C4D"},   {"vfat", "1a2b-3c4d", "1A2B - 3C4D"},
                        {"exfat", "0000-0001", "0000 - 0001"},   {"msdos", "FFFF-FFFF", "FFFF - FFFF"},
                        {"ntfs", "0123456789abcdef", "89AB - CDEF"}, {"vfat", "1A2B3C4D", ""},
                        {"vfat", "1A2B-3C4G", ""},                {"ext4", "1A2B-3C4D", ""},
                        {"vfat", "", ""},                         {"ext4", "3e6be9de-8139-11d1-9106-a43f08d823a6", ""}};
    for (const Row& row : rows)
        EXPECT_EQ(volumeSerialText(row.fs, row.uuid), row.expected) << row.fs << " " << row.uuid;
}

} // namespace
