#include "tests/support/TestEnv.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <sys/wait.h>

namespace zalb::test {
namespace {

std::filesystem::path& root()
{
    static std::filesystem::path path;
    return path;
}

void removeRoot()
{
    std::error_code ignored;
    if (!root().empty())
        std::filesystem::remove_all(root(), ignored);
}

} // namespace

void isolateEnvironment()
{
    if (!root().empty())
        return;
    std::string pattern = (std::filesystem::temp_directory_path() / "zalb-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary test folder");
    root() = pattern;
    std::atexit(removeRoot);
    for (const char* sub : {"data", "config", "home"})
        std::filesystem::create_directories(root() / sub);
    setenv("XDG_DATA_HOME", (root() / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root() / "config").c_str(), 1);
    setenv("HOME", (root() / "home").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

const std::filesystem::path& isolatedRoot()
{
    isolateEnvironment();
    return root();
}

std::filesystem::path freshFolder(const std::string& hint)
{
    static int counter = 0;
    auto path = isolatedRoot() / ("f" + std::to_string(++counter) + "-" + hint);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

std::filesystem::path sourceDir()
{
    const char* dir = std::getenv("ZALB_SOURCE_DIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(ZALB_SOURCE_ROOT);
}

std::string commaDecimalLocale()
{
    const std::string wanted = "es_ES.UTF-8";
    static std::filesystem::path compiled; // the folder made on the first call, if one was needed
    if (compiled.empty()) {
        const std::string previous = std::setlocale(LC_ALL, nullptr);
        const bool present = std::setlocale(LC_ALL, wanted.c_str()) != nullptr;
        std::setlocale(LC_ALL, previous.c_str());
        if (present)
            return wanted;
        const auto folder = freshFolder("locales");
        runCommand("localedef -i es_ES -f UTF-8 '" + (folder / wanted).string() + "' >/dev/null 2>&1");
        if (!std::filesystem::exists(folder / wanted / "LC_NUMERIC"))
            return std::string();
        compiled = folder;
    }
    // Callers may have restored LOCPATH since; point it there again.
    setenv("LOCPATH", compiled.c_str(), 1);
    return wanted;
}

ScopedCLocale::ScopedCLocale(const std::string& name) : previous_(std::setlocale(LC_ALL, nullptr))
{
    active_ = !name.empty() && std::setlocale(LC_ALL, name.c_str()) != nullptr;
}

ScopedCLocale::~ScopedCLocale()
{
    std::setlocale(LC_ALL, previous_.c_str());
}

CommandResult runCommand(const std::string& commandLine)
{
    CommandResult result;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace zalb::test
