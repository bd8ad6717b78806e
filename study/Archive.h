#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The two small zip classes behind the study archives. Errors are raised as
// zalb::Failure carrying the English texts "Cannot create zip file",
// "Cannot write zip file", "Cannot open zip file", "Cannot read zip file" and
// "Zip file corrupted", each followed by the file concerned.

// Writes a zip archive: one deflated entry per added file, named by its bare
// file name and dated with its last-write time, and a global comment.
class TZipFileCreator {
public:
    TZipFileCreator();
    ~TZipFileCreator();
    TZipFileCreator(const TZipFileCreator&) = delete;
    TZipFileCreator& operator=(const TZipFileCreator&) = delete;

    void AddFile(const std::string& path);
    void SetComment(const std::string& text);
    // Replaces zipPath as a whole: the archive is built beside it and renamed.
    void SaveToFile(const std::string& zipPath);

private:
    std::vector<std::string> files;
    std::string comment;
};

// Reads a zip archive. Every extraction lands in a temporary file beside the
// destination and is renamed into place only after its CRC was checked, so a
// failed extraction leaves no file behind.
class TZipFileExtractor {
public:
    // Entries larger than this are refused: no study file comes near it.
    static constexpr std::uint64_t maxEntrySize = 64ull * 1024 * 1024;

    explicit TZipFileExtractor(const std::string& zipPath);
    ~TZipFileExtractor();
    TZipFileExtractor(const TZipFileExtractor&) = delete;
    TZipFileExtractor& operator=(const TZipFileExtractor&) = delete;

    const std::string& GetComment() const { return comment; }
    int GetFileCount() const { return fileCount; }
    std::string GetNextFilename();
    void ExtractNextFile(const std::string& destinationPath);
    // Finds the entry by name (minizip's default case rule of the platform);
    // false when the archive has no such entry.
    bool LocateAndExtractFile(const std::string& entryName, const std::string& destinationPath);

private:
    void extractCurrent(const std::string& destinationPath);
    [[noreturn]] void fail(const char* what) const;

    void* archive = nullptr; // the minizip reading handle
    int fileCount = 0;
    int position = 0;
    std::string comment;
    std::string zipPath;
};
