#include "acquisition/MemoryCardZALBDevice.h"

#include "acquisition/MemoryCardSource.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

char lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool equalNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool wildcardMatch(const char* name, const char* mask)
{
    // Iterative '*' backtracking: linear in practice, no recursion depth to exhaust.
    const char* starMask = nullptr;
    const char* starName = nullptr;
    while (*name != '\0') {
        if (*mask == '*') {
            starMask = ++mask;
            starName = name;
        } else if (*mask == '?' || (*mask != '\0' && lower(*mask) == lower(*name))) {
            ++mask;
            ++name;
        } else if (starMask != nullptr) {
            mask = starMask;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*mask == '*')
        ++mask;
    return *mask == '\0';
}

QDateTime localDateTime(const struct statx_timestamp& stamp)
{
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(stamp.tv_sec)).toLocalTime();
}

// The class library's default text: short date, then the time, omitted at midnight.
std::string defaultDateTimeText(const QDateTime& when)
{
    const TDateTime value = zalb::datetime::encodeDateTime(when.date().year(), when.date().month(), when.date().day(),
                                                           when.time().hour(), when.time().minute(), when.time().second());
    std::string text = zalb::datetime::toDateText(value);
    if (zalb::datetime::timeOf(value) != 0)
        text += " " + zalb::datetime::toTimeText(value);
    return text;
}

} // namespace

bool matchesFileMask(const std::string& name, const std::string& mask)
{
    if (mask == "*.*")
        return true;
    return wildcardMatch(name.c_str(), mask.c_str());
}

TMemoryCardZALBDevice::TMemoryCardZALBDevice(zalb::VolumeRoots roots) : roots_(std::move(roots)) {}

void TMemoryCardZALBDevice::takeVolume(const zalb::RemovableVolume& volume)
{
    work_.serialText = volume.serialText;
    work_.volumeLabel = volume.label;
    work_.fileSystem = volume.fileSystem;
}

void TMemoryCardZALBDevice::readVolumeInfo(const std::string& root)
{
    for (const zalb::RemovableVolume& volume : zalb::findRemovableVolumes(roots_)) {
        if (volume.root == root) {
            takeVolume(volume);
            return;
        }
    }
    work_.serialText.clear();
}

void TMemoryCardZALBDevice::scan(const std::string& mask, int attributes)
{
    list_.clear();
    for (const zalb::RemovableVolume& volume : zalb::findRemovableVolumes(roots_)) {
        takeVolume(volume);
        if (attributes == listVolumes) {
            work_.drive = volume.root;
            list_.push_back(work_);
            continue;
        }
        if (attributes != listFiles)
            continue;
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator it(volume.root, error), end; !error && it != end; it.increment(error)) {
            std::error_code typeError;
            const std::string name = it->path().filename().string();
            if (it->is_regular_file(typeError) && matchesFileMask(name, mask))
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            work_.fileName = name;
            work_.drive = volume.root;
            struct statx info {};
            if (::statx(AT_FDCWD, (volume.root + name).c_str(), 0, STATX_MTIME | STATX_BTIME, &info) == 0) {
                if (info.stx_mask & STATX_MTIME)
                    work_.fileDate = defaultDateTimeText(localDateTime(info.stx_mtime));
                if (info.stx_mask & STATX_BTIME) {
                    const QDateTime created = localDateTime(info.stx_btime);
                    const QLocale locale;
                    work_.creationText = (locale.toString(created.date(), QLocale::LongFormat) + " - " +
                                          locale.toString(created.time(), QLocale::ShortFormat))
                                             .toStdString();
                }
            }
            TMemoryCardSource().readHeader(work_);
            list_.push_back(work_);
        }
    }
}

bool TMemoryCardZALBDevice::deleteRecording(std::size_t index)
{
    if (index >= list_.size())
        return false;
    const FileData& entry = list_[index];
    const std::string base = fs::path(entry.fileName).stem().string();
    bool deletedAll = true;
    std::error_code error;
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(entry.drive, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError))
            continue;
        // Same base name, any extension (or none); compared literally, without regard to case.
        const std::string name = it->path().filename().string();
        if (equalNoCase(name, base) || (name.size() > base.size() && name[base.size()] == '.' &&
                                        equalNoCase(name.substr(0, base.size()), base)))
            doomed.push_back(it->path());
    }
    if (error)
        return false;
    for (const fs::path& path : doomed) {
        std::error_code removeError;
        if (!fs::remove(path, removeError))
            deletedAll = false;
    }
    return deletedAll;
}
