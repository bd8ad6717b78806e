#include "study/Archive.h"

#include "platform/Errors.h"
#include "study/StoreFiles.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr size_t blockSize = 16384;

// The file's last-write time as local time in the zip's date fields; all zero
// (a DOS date of 0) when the time cannot be read or has no DOS date.
zip_fileinfo entryInfo(const std::string& path) {
    zip_fileinfo info{};
    struct stat st{};
    struct tm local{};
    // A DOS date only holds the years 1980 to 2107.
    if (::stat(path.c_str(), &st) == 0 && ::localtime_r(&st.st_mtime, &local) != nullptr &&
        local.tm_year >= 80 && local.tm_year <= 207) {
        info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
        info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
        info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
        info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
        info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
        info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    } else {
        info.tmz_date.tm_mon = static_cast<uInt>(-1); // month field 0: the whole DOS date is 0
    }
    return info;
}

} // namespace

TZipFileCreator::TZipFileCreator() = default;
TZipFileCreator::~TZipFileCreator() = default;

void TZipFileCreator::AddFile(const std::string& path) { files.push_back(path); }

void TZipFileCreator::SetComment(const std::string& text) { comment = text; }

void TZipFileCreator::SaveToFile(const std::string& zipPath) {
    std::string folder = fs::path(zipPath).parent_path().string();
    if (folder.empty())
        folder = ".";
    std::unique_ptr<zalb::store::TempFile> temp;
    try {
        temp = std::make_unique<zalb::store::TempFile>(folder);
    } catch (const zalb::Failure&) {
        throw zalb::Failure(N_("Cannot create zip file"), {zipPath});
    }
    zipFile zip = zipOpen64(temp->path().c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        throw zalb::Failure(N_("Cannot create zip file"), {zipPath});

    std::optional<zalb::Message> failure;
    std::vector<char> block(blockSize);
    for (const std::string& path : files) {
        std::string name = fs::path(path).filename().string();
        zip_fileinfo info = entryInfo(path);
        if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION) != ZIP_OK) {
            failure = zalb::Message(N_("Cannot write zip file"), {zipPath});
            break;
        }
        std::FILE* in = std::fopen(path.c_str(), "rb");
        if (in == nullptr) {
            zipCloseFileInZip(zip);
            failure = zalb::Message(N_("Cannot write zip file"),
                                    {zipPath, zalb::Message(N_("cannot read %s"), {path})});
            break;
        }
        for (;;) {
            size_t got = std::fread(block.data(), 1, block.size(), in);
            if (got > 0 && zipWriteInFileInZip(zip, block.data(), static_cast<unsigned>(got)) != ZIP_OK) {
                failure = zalb::Message(N_("Cannot write zip file"), {zipPath});
                break;
            }
            if (got < block.size()) {
                if (std::ferror(in))
                    failure = zalb::Message(N_("Cannot write zip file"),
                                            {zipPath, zalb::Message(N_("cannot read %s"), {path})});
                break;
            }
        }
        std::fclose(in);
        if (zipCloseFileInZip(zip) != ZIP_OK && !failure)
            failure = zalb::Message(N_("Cannot write zip file"), {zipPath});
        if (failure)
            break;
    }
    if (zipClose(zip, comment.c_str()) != ZIP_OK && !failure)
        failure = zalb::Message(N_("Cannot write zip file"), {zipPath});
    if (failure)
        throw zalb::Failure(*failure);
    try {
        temp->commit(zipPath);
    } catch (const zalb::Failure&) {
        throw zalb::Failure(N_("Cannot write zip file"), {zipPath});
    }
}

TZipFileExtractor::TZipFileExtractor(const std::string& path) : zipPath(path) {
    archive = unzOpen64(path.c_str());
    if (archive == nullptr)
        throw zalb::Failure(N_("Cannot open zip file"), {path});
    unz_global_info64 info{};
    if (unzGetGlobalInfo64(archive, &info) != UNZ_OK) {
        unzClose(archive);
        throw zalb::Failure(N_("Cannot read zip file"), {path});
    }
    fileCount = static_cast<int>(info.number_entry);
    std::vector<char> text(info.size_comment + 1, '\0');
    int got = unzGetGlobalComment(archive, text.data(), static_cast<uLong>(text.size()));
    if (got < 0 || static_cast<uLong>(got) != info.size_comment) {
        unzClose(archive);
        throw zalb::Failure(N_("Cannot read zip file"), {path});
    }
    comment.assign(text.data(), info.size_comment);
}

TZipFileExtractor::~TZipFileExtractor() { unzClose(archive); }

void TZipFileExtractor::fail(const char* what) const { throw zalb::Failure(what, {zipPath}); }

std::string TZipFileExtractor::GetNextFilename() {
    char name[257] = {};
    if (unzGetCurrentFileInfo64(archive, nullptr, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        fail(N_("Cannot read zip file"));
    return name;
}

void TZipFileExtractor::ExtractNextFile(const std::string& destinationPath) {
    if (position >= fileCount)
        return;
    extractCurrent(destinationPath);
    if (position < fileCount - 1 && unzGoToNextFile(archive) != UNZ_OK)
        fail(N_("Cannot read zip file"));
    ++position;
}

bool TZipFileExtractor::LocateAndExtractFile(const std::string& entryName, const std::string& destinationPath) {
    if (unzLocateFile(archive, entryName.c_str(), 0) != UNZ_OK)
        return false;
    extractCurrent(destinationPath);
    return true;
}

void TZipFileExtractor::extractCurrent(const std::string& destinationPath) {
    unz_file_info64 info{};
    char name[257] = {};
    if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        fail(N_("Cannot read zip file"));
    if (info.uncompressed_size > maxEntrySize)
        throw zalb::Failure(N_("Zip entry too large"), {zalb::Message(N_("%s in %s"), {std::string(name), zipPath})});
    std::string folder = fs::path(destinationPath).parent_path().string();
    zalb::store::TempFile temp(folder.empty() ? "." : folder);
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        fail(N_("Cannot read zip file"));

    std::FILE* out = std::fopen(temp.path().c_str(), "wb");
    if (out == nullptr) {
        unzCloseCurrentFile(archive);
        throw zalb::Failure(N_("Cannot write %s"), {destinationPath});
    }
    std::vector<char> block(blockSize);
    std::uint64_t total = 0;
    const char* failure = nullptr;
    bool writeFailed = false;
    for (;;) {
        int got = unzReadCurrentFile(archive, block.data(), static_cast<unsigned>(block.size()));
        if (got < 0) {
            failure = N_("Cannot read zip file");
            break;
        }
        if (got == 0)
            break;
        total += static_cast<std::uint64_t>(got);
        if (total > maxEntrySize) {
            failure = N_("Zip entry too large");
            break;
        }
        if (std::fwrite(block.data(), 1, static_cast<size_t>(got), out) != static_cast<size_t>(got)) {
            writeFailed = true;
            break;
        }
    }
    if (std::fclose(out) != 0)
        writeFailed = true;
    int closed = unzCloseCurrentFile(archive);
    if (failure != nullptr)
        throw zalb::Failure(failure, {zalb::Message(N_("%s in %s"), {std::string(name), zipPath})});
    if (writeFailed)
        throw zalb::Failure(N_("Cannot write %s"), {destinationPath});
    if (closed != UNZ_OK)
        throw zalb::Failure(N_("Zip file corrupted"), {zalb::Message(N_("%s in %s"), {std::string(name), zipPath})});

    // The entry's date and time, taken as local time, become the file's times.
    struct tm local{};
    local.tm_sec = static_cast<int>(info.tmu_date.tm_sec);
    local.tm_min = static_cast<int>(info.tmu_date.tm_min);
    local.tm_hour = static_cast<int>(info.tmu_date.tm_hour);
    local.tm_mday = static_cast<int>(info.tmu_date.tm_mday);
    local.tm_mon = static_cast<int>(info.tmu_date.tm_mon);
    local.tm_year = static_cast<int>(info.tmu_date.tm_year) - 1900;
    local.tm_isdst = -1;
    time_t when = std::mktime(&local);
    if (when != static_cast<time_t>(-1)) {
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT; // the last access stays as the file system set it
        times[1].tv_sec = when;
        times[1].tv_nsec = 0;
        ::utimensat(AT_FDCWD, temp.path().c_str(), times, 0);
    }
    temp.commit(destinationPath);
}
