#pragma once
#include <optional>
#include <string>
#include <string_view>

// File helpers of the study store: temporary files renamed into place once
// they are whole on disk, and the strict number reading of the store's files.
namespace zalb::store {

// A temporary file beside its final place. Removed on destruction unless
// commit() renamed it over the destination.
class TempFile {
public:
    // Creates an empty, uniquely named hidden file in `folder`; raises on failure.
    explicit TempFile(const std::string& folder);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return tempPath; }
    // fsyncs the file, renames it over `destination` and fsyncs the folder.
    void commit(const std::string& destination);
    void discard();

private:
    std::string tempPath;
};

// Flushes a written file to disk; raises naming the file on failure.
void syncFile(const std::string& path);
void syncFolder(const std::string& folder);

// Copies `source` into a fresh temporary file of `tempFile`; raises on failure.
void copyInto(const std::string& source, const TempFile& tempFile);

// Decimal integer with optional sign and surrounding blanks, within 32 bits.
std::optional<int> parseInt(std::string_view text);

// Leading and trailing blanks and control characters removed.
std::string trimmed(std::string_view text);

// Study-numbered names: "%0.08d" + suffix.
std::string numberedName(int number, std::string_view suffix);
// The number of a name made of eight digits, a dot and an extension, if it is one.
std::optional<int> numberOfName(std::string_view fileName);

} // namespace zalb::store
