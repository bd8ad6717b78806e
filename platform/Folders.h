#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// Per-user folders and whole-file reads and writes.
namespace zalb::folders {

// $XDG_DATA_HOME, or ~/.local/share when it is unset, empty or relative.
std::filesystem::path commonAppDataFolder();

// $XDG_CONFIG_HOME, or ~/.config when it is unset, empty or relative.
std::filesystem::path configFolder();

// Creates the folder and its missing parents; raises zalb::Failure naming it.
void createFolders(const std::filesystem::path& folder);

} // namespace zalb::folders

namespace zalb {

// Replaces `path` by a file holding exactly `bytes`, or leaves the old file
// untouched: writes a temporary file in the same folder, syncs it, renames it
// over `path` and syncs the folder. An existing file keeps its permissions.
// Raises zalb::Failure naming the file; no temporary file is left behind.
// The folder must exist.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The whole content of a file; raises zalb::Failure naming the file.
std::string readFile(const std::filesystem::path& path);

} // namespace zalb
