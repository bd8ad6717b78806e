#include "platform/Folders.h"

#include "platform/Errors.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void writePlain(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Restores an environment variable when the test ends.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name_(name)
    {
        if (const char* value = std::getenv(name))
            value_ = value;
        else
            unset_ = true;
    }
    ~SavedVariable()
    {
        if (unset_)
            unsetenv(name_);
        else
            setenv(name_, value_.c_str(), 1);
    }

private:
    const char* name_;
    std::string value_;
    bool unset_ = false;
};

TEST(Folders, FollowTheXdgVariables)
{
    SavedVariable data("XDG_DATA_HOME"), config("XDG_CONFIG_HOME"), home("HOME");
    setenv("HOME", "/home/someone", 1);
    setenv("XDG_DATA_HOME", "/data/here", 1);
    setenv("XDG_CONFIG_HOME", "/config/here", 1);
    EXPECT_EQ(zalb::folders::commonAppDataFolder(), fs::path("/data/here"));
    EXPECT_EQ(zalb::folders::configFolder(), fs::path("/config/here"));
    // Unset, empty or relative values fall back to the defaults below home.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        const std::string row = value == nullptr ? "unset" : '"' + std::string(value) + '"';
        if (value == nullptr) {
            unsetenv("XDG_DATA_HOME");
            unsetenv("XDG_CONFIG_HOME");
        } else {
            setenv("XDG_DATA_HOME", value, 1);
            setenv("XDG_CONFIG_HOME", value, 1);
        }
        EXPECT_EQ(zalb::folders::commonAppDataFolder(), fs::path("/home/someone/.local/share")) << row;
        EXPECT_EQ(zalb::folders::configFolder(), fs::path("/home/someone/.config")) << row;
    }
}

TEST(Folders, CreatesNestedFolders)
{
    const fs::path root = zalb::test::freshFolder("create");
    zalb::folders::createFolders(root / "a" / "b" / "c");
    EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
    zalb::folders::createFolders(root / "a" / "b" / "c"); // existing: fine

    writePlain(root / "file", "x");
    try {
        zalb::folders::createFolders(root / "file" / "sub");
        FAIL() << "a folder below a regular file was created";
    } catch (const zalb::Failure& e) {
        EXPECT_NE(std::string(e.what()).find((root / "file" / "sub").string()), std::string::npos) << e.what();
    }
}

TEST(Folders, WritesAndReplacesWholeFiles)
{
    const fs::path root = zalb::test::freshFolder("write");
    const fs::path path = root / "data.bin";
    const std::string binary("a\0b\xFF\n\r", 6);
    zalb::writeFileAtomically(path, binary);
    EXPECT_EQ(zalb::readFile(path), binary);

    chmod(path.c_str(), 0640);
    zalb::writeFileAtomically(path, "second");
    EXPECT_EQ(zalb::readFile(path), "second");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";

    zalb::writeFileAtomically(path, "");
    EXPECT_EQ(zalb::readFile(path), "");
    const std::string big(3 * 1024 * 1024 + 17, 'z');
    zalb::writeFileAtomically(path, big);
    EXPECT_EQ(zalb::readFile(path), big);
    EXPECT_EQ(namesIn(root), std::vector<std::string>{"data.bin"}) << "no temporary file is left";
}

TEST(Folders, WriteFailuresNameTheFileAndLeaveNothingBehind)
{
    const fs::path root = zalb::test::freshFolder("fail");
    writePlain(root / "plain", "keep");
    fs::create_directory(root / "folder");
    writePlain(root / "folder" / "inside", "x");
    struct Row {
        const char* name;
        fs::path target;
    };
    const Row rows[] = {
        {"missing folder", root / "missing" / "file.xml"},
        {"parent is a regular file", root / "plain" / "file.xml"},
        {"target is a folder", root / "folder"},
        {"proc", fs::path("/proc/self/zalb-test-file")},
    };
    for (const Row& row : rows) {
        try {
            zalb::writeFileAtomically(row.target, "content");
            ADD_FAILURE() << row.name << ": no failure";
        } catch (const zalb::Failure& e) {
            EXPECT_NE(std::string(e.what()).find(row.target.string()), std::string::npos) << row.name << ": " << e.what();
        }
    }
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"folder", "plain"}));
    EXPECT_EQ(namesIn(root / "folder"), std::vector<std::string>{"inside"});
    EXPECT_EQ(zalb::readFile(root / "plain"), "keep");
}

// A write that fails half way (the file-size limit stops root too) keeps the old file.
TEST(Folders, FailedWriteKeepsTheOldFile)
{
    const fs::path root = zalb::test::freshFolder("limit");
    const fs::path path = root / "old.txt";
    zalb::writeFileAtomically(path, "old content");

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    std::string message;
    try {
        zalb::writeFileAtomically(path, std::string(100000, 'n'));
    } catch (const zalb::Failure& e) {
        failed = true;
        message = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(failed);
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    EXPECT_EQ(zalb::readFile(path), "old content");
    EXPECT_EQ(namesIn(root), std::vector<std::string>{"old.txt"});
}

TEST(Folders, ReadFailuresNameTheFile)
{
    const fs::path missing = zalb::test::freshFolder("read") / "absent.txt";
    try {
        zalb::readFile(missing);
        FAIL() << "a missing file was read";
    } catch (const zalb::Failure& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    }
    EXPECT_THROW(zalb::readFile(missing.parent_path()), zalb::Failure) << "a folder is not a file";
}

} // namespace
