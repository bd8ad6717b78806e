#include "platform/Folders.h"

#include "platform/Errors.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zalb::folders {
namespace {

fs::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    throw Failure(N_("No home folder: HOME is not set"));
}

// An XDG base folder: the variable when it holds an absolute path, else the default below home.
fs::path xdgFolder(const char* variable, const char* homeRelativeDefault)
{
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
        return value;
    return homeFolder() / homeRelativeDefault;
}

} // namespace

fs::path commonAppDataFolder()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

fs::path configFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

void createFolders(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw Failure(N_("Cannot create folder \"%s\""), {folder.string(), error.message()});
    if (!fs::is_directory(folder, error))
        throw Failure(N_("Cannot create folder \"%s\": not a folder"), {folder.string()});
}

} // namespace zalb::folders

namespace zalb {
namespace {

// `what` names the file with its "%s"; the system's reason follows.
[[noreturn]] void failFile(const char* what, const fs::path& path, int error)
{
    throw Failure(what, {path.string(), std::string(std::strerror(error))});
}

// Closes and removes the temporary file unless released after the rename.
class TempFile {
public:
    TempFile(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    int fd() const { return fd_; }
    // Closes the descriptor and returns the error of close (0 when none).
    int close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }
    void release() { path_.clear(); }

private:
    int fd_;
    fs::path path_;
};

std::string tempSuffix()
{
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    return ".tmp." + std::to_string(::getpid()) + "." + std::to_string(seed) + "." + std::to_string(counter++);
}

} // namespace

void writeFileAtomically(const fs::path& path, std::string_view bytes)
{
    if (path.filename().empty())
        throw Failure(N_("Cannot write file \"%s\": not a file name"), {path.string()});
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");

    int fd = -1;
    fs::path tempPath;
    for (int attempt = 0; fd < 0; ++attempt) {
        // Built by appending: GCC 12 at -O3 flags `"." + std::string` with a false -Wrestrict.
        std::string tempName = ".";
        tempName += path.filename().string();
        tempName += tempSuffix();
        tempPath = folder / tempName;
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100))
            failFile(N_("Cannot write file \"%s\""), path, errno);
    }
    TempFile temp(fd, tempPath);

    // A replaced file keeps its permissions.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(temp.fd(), old.st_mode & 07777);

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(temp.fd(), data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            failFile(N_("Cannot write file \"%s\""), path, errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fsync(temp.fd()) != 0)
        failFile(N_("Cannot write file \"%s\""), path, errno);
    if (const int error = temp.close(); error != 0)
        failFile(N_("Cannot write file \"%s\""), path, error);
    if (::rename(tempPath.c_str(), path.c_str()) != 0)
        failFile(N_("Cannot write file \"%s\""), path, errno);
    temp.release();

    // Make the rename itself durable.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        failFile(N_("Cannot sync the folder of file \"%s\""), path, errno);
    const int syncResult = ::fsync(dirFd);
    const int syncError = errno;
    ::close(dirFd);
    if (syncResult != 0 && syncError != EINVAL) // EINVAL: the file system cannot sync folders
        failFile(N_("Cannot sync the folder of file \"%s\""), path, syncError);
}

std::string readFile(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        failFile(N_("Cannot read file \"%s\""), path, errno);
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            failFile(N_("Cannot read file \"%s\""), path, error);
        }
        content.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return content;
}

} // namespace zalb
