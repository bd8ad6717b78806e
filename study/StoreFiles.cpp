#include "study/StoreFiles.h"

#include "platform/Errors.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <optional>
#include <unistd.h>
#include <vector>

namespace zalb::store {

namespace {

std::string errnoText(int error) { return std::strerror(error); }

} // namespace

TempFile::TempFile(const std::string& folder) {
    std::string pattern = folder + "/.zalbtmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw Failure(N_("Cannot create a temporary file in %s"), {folder, errnoText(errno)});
    // mkstemp makes it private; a store file gets the usual permissions, as
    // every other file of the folder does.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    tempPath = name.data();
}

TempFile::~TempFile() { discard(); }

void TempFile::discard() {
    if (!tempPath.empty())
        ::unlink(tempPath.c_str());
    tempPath.clear();
}

void TempFile::commit(const std::string& destination) {
    syncFile(tempPath);
    if (::rename(tempPath.c_str(), destination.c_str()) != 0)
        throw Failure(N_("Cannot write %s"), {destination, errnoText(errno)});
    tempPath.clear();
    syncFolder(std::filesystem::path(destination).parent_path().string());
}

void syncFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Failure(N_("Cannot write %s"), {path, errnoText(errno)});
    int rc = ::fsync(fd);
    int error = errno;
    ::close(fd);
    if (rc != 0)
        throw Failure(N_("Cannot write %s"), {path, errnoText(error)});
}

void syncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // the rename is done; a folder we cannot open cannot be synced either
    ::fsync(fd);
    ::close(fd);
}

void copyInto(const std::string& source, const TempFile& tempFile) {
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw Failure(N_("Cannot read %s"), {source, errnoText(errno)});
    int out = ::open(tempFile.path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0) {
        int error = errno;
        ::close(in);
        throw Failure(N_("Cannot write %s"), {tempFile.path(), errnoText(error)});
    }
    std::vector<char> block(65536);
    std::optional<Message> failure;
    for (;;) {
        ssize_t got = ::read(in, block.data(), block.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failure = Message(N_("Cannot read %s"), {source, errnoText(errno)});
            break;
        }
        if (got == 0)
            break;
        ssize_t done = 0;
        while (done < got) {
            ssize_t put = ::write(out, block.data() + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                failure = Message(N_("Cannot write %s"), {tempFile.path(), errnoText(errno)});
                break;
            }
            done += put;
        }
        if (failure)
            break;
    }
    ::close(in);
    if (::close(out) != 0 && !failure)
        failure = Message(N_("Cannot write %s"), {tempFile.path(), errnoText(errno)});
    if (failure)
        throw Failure(*failure);
}

std::optional<int> parseInt(std::string_view text) {
    std::string t = trimmed(text);
    std::string_view digits = t;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::string trimmed(std::string_view text) {
    size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return std::string(text.substr(first, last - first));
}

std::string numberedName(int number, std::string_view suffix) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%08d", number);
    return std::string(buffer) + std::string(suffix);
}

std::optional<int> numberOfName(std::string_view fileName) {
    if (fileName.size() < 10 || fileName[8] != '.')
        return std::nullopt;
    int value = 0;
    for (int i = 0; i < 8; ++i) {
        char c = fileName[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace zalb::store
