#pragma once
#include <filesystem>
#include <string>

namespace zalb::test {

// Points XDG_DATA_HOME, XDG_CONFIG_HOME and HOME at fresh folders under one
// temporary root, so no test ever touches a real home. Safe to call twice.
void isolateEnvironment();

// The temporary root made by isolateEnvironment(); removed at process exit.
const std::filesystem::path& isolatedRoot();

// A fresh empty folder below the isolated root, named after `hint`.
std::filesystem::path freshFolder(const std::string& hint);

// The repository's source folder (ZALB_SOURCE_DIR, set by CTest).
std::filesystem::path sourceDir();

// A comma-decimal C locale ("es_ES.UTF-8"): the system's, or one compiled with
// localedef into the isolated root (LOCPATH then points there). Empty when neither
// works (the Debian package "locales" brings localedef's sources).
std::string commaDecimalLocale();

// Switches the C library's whole locale for a scope, then restores it.
class ScopedCLocale {
public:
    explicit ScopedCLocale(const std::string& name);
    ~ScopedCLocale();
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

// Runs a shell command line and returns its exit status and standard output.
struct CommandResult {
    int status = -1;
    std::string output;
};
CommandResult runCommand(const std::string& commandLine);

} // namespace zalb::test
