#include "platform/RemovableVolumes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace zalb {
namespace fs = std::filesystem;
namespace {

struct Mount {
    std::string majorMinor, root, mountPoint, fileSystem;
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The mount table writes blanks, tabs, newlines and backslashes as "\ooo".
std::string unescapeOctal(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            const char a = text[i + 1], b = text[i + 2], c = text[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out += static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0'));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// udev writes unsafe bytes of link names as "\xNN".
std::string unescapeHex(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            const int high = hexValue(text[i + 2]), low = hexValue(text[i + 3]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::vector<Mount> readMounts(const std::string& path)
{
    std::vector<Mount> mounts;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        std::istringstream fields(line);
        std::string id, parent, majorMinor, root, mountPoint, options, field;
        if (!(fields >> id >> parent >> majorMinor >> root >> mountPoint >> options))
            continue;
        while (fields >> field && field != "-") {
        }
        std::string type;
        if (field != "-" || !(fields >> type))
            continue;
        mounts.push_back({majorMinor, unescapeOctal(root), unescapeOctal(mountPoint), type});
    }
    return mounts;
}

std::string firstLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The link below `folder` (by-uuid, by-label) that points at the device, decoded; "" when none.
std::string linkNameFor(const fs::path& folder, const std::string& device)
{
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code linkError;
        const fs::path target = fs::read_symlink(it->path(), linkError);
        if (!linkError && target.filename() == device)
            return unescapeHex(it->path().filename().string());
    }
    return {};
}

struct Disk {
    std::string device;
    bool removable = false;
};

// The block device behind "major:minor" and whether its disk is one the user can take out.
bool findDisk(const VolumeRoots& roots, const std::string& majorMinor, Disk& disk)
{
    std::error_code error;
    const fs::path node = fs::canonical(fs::path(roots.sysfs) / "dev" / "block" / majorMinor, error);
    if (error)
        return false;
    const fs::path whole = fs::exists(node / "partition", error) ? node.parent_path() : node;
    const std::string wholeName = whole.filename().string();
    const bool removableFlag = firstLine(whole / "removable") == "1";
    const bool usb = node.string().find("/usb") != std::string::npos;
    const bool mmc = startsWith(wholeName, "mmcblk");
    disk.device = node.filename().string();
    disk.removable = removableFlag || usb || mmc;
    return true;
}

bool isHexGroup(const std::string& text, std::size_t from, std::size_t count)
{
    if (from + count > text.size())
        return false;
    return std::all_of(text.begin() + from, text.begin() + from + count, [](char c) { return hexValue(c) >= 0; });
}

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string volumeSerialText(const std::string& fileSystem, const std::string& uuid)
{
    std::string digits;
    if ((fileSystem == "vfat" || fileSystem == "msdos" || fileSystem == "exfat") && uuid.size() == 9 && uuid[4] == '-' &&
        isHexGroup(uuid, 0, 4) && isHexGroup(uuid, 5, 4))
        digits = uuid.substr(0, 4) + uuid.substr(5, 4);
    else if ((fileSystem == "ntfs" || fileSystem == "ntfs3" || fileSystem == "fuseblk") && uuid.size() == 16 &&
             isHexGroup(uuid, 0, 16))
        digits = uuid.substr(8, 8); // Windows shows the low 32 bits of the 64-bit serial number
    if (digits.empty())
        return {};
    digits = upper(digits);
    return digits.substr(0, 4) + " - " + digits.substr(4, 4);
}

std::vector<RemovableVolume> findRemovableVolumes(const VolumeRoots& roots)
{
    std::vector<RemovableVolume> volumes;
    for (const Mount& mount : readMounts(roots.mountInfo)) {
        if (mount.root != "/")
            continue; // a bind mount of a folder shows the same volume again
        Disk disk;
        if (!findDisk(roots, mount.majorMinor, disk) || !disk.removable)
            continue;
        RemovableVolume volume;
        volume.root = mount.mountPoint.empty() || mount.mountPoint.back() != '/' ? mount.mountPoint + '/' : mount.mountPoint;
        volume.device = disk.device;
        volume.fileSystem = mount.fileSystem;
        volume.label = linkNameFor(fs::path(roots.devDisk) / "by-label", disk.device);
        volume.serialText = volumeSerialText(mount.fileSystem, linkNameFor(fs::path(roots.devDisk) / "by-uuid", disk.device));
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

} // namespace zalb
