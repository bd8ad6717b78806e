#include "platform/Registry.h"

#include "platform/Errors.h"
#include "platform/Folders.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>

namespace fs = std::filesystem;
using zalb::Registry;

namespace {

// Every test gets its own configuration folder.
class RegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        config_ = zalb::test::freshFolder("config");
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    }
    std::string fileText(const fs::path& path) { return zalb::readFile(path); }
    void writeText(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path config_;
};

TEST_F(RegistryTest, KeyPathsNameIniFiles)
{
    EXPECT_EQ(Registry("Software\\ZALB").filePath(), config_ / "ZALB" / "ZALB.ini");
    EXPECT_EQ(Registry("Software\\ZALB\\DB").filePath(), config_ / "ZALB" / "DB.ini");
    EXPECT_EQ(Registry("Software\\ReportEngine").filePath(), config_ / "ReportEngine" / "ReportEngine.ini");
    for (const char* key : {"", "ZALB", "Software", "Software\\", "Software\\..", "Software\\ZALB\\..",
                            "Software\\a/b", "Software\\ZALB\\DB\\More", "Hardware\\ZALB", "Software\\\\ZALB"}) {
        EXPECT_THROW(Registry{key}, zalb::Failure) << '"' << key << '"';
    }
}

TEST_F(RegistryTest, FreshUserReadsDefaultsAndCreatesNothing)
{
    const Registry registry("Software\\ZALB\\DB");
    EXPECT_EQ(registry.readString("Config", "acquisition/sourceName", "qzt01"), "qzt01");
    EXPECT_EQ(registry.readString("Config", "acquisition/sourcePort"), "");
    EXPECT_EQ(registry.readFloat("Config", "acquisition/AwakeInit"), 0.0);
    EXPECT_EQ(registry.readInteger("FrameConclusion", "PredefinedTextCount"), 0);
    EXPECT_TRUE(registry.readBool("MainForm", "ShowToolbar", true));
    EXPECT_FALSE(registry.valueExists("Config", "acquisition/sourceName"));
    EXPECT_FALSE(registry.sectionExists("Config"));
    EXPECT_TRUE(registry.readSection("Config").empty());
    EXPECT_FALSE(fs::exists(config_ / "ZALB"));
}

TEST_F(RegistryTest, WritesAFileAPersonCanRead)
{
    Registry registry("Software\\ZALB");
    registry.writeBool("MainForm", "ShowToolbar", true);
    registry.writeString("FormImport", "LastLocation", "C:\\");
    registry.writeInteger("FrameConclusion", "PredefinedTextCount", 2);
    registry.writeString("FrameConclusion", "PredefinedText0", "Patrón non-dipper\nrevisar");
    registry.writeString("FrameConclusion", "PredefinedText1", " a = b ");
    registry.writeBool("MainForm", "ShowToolbar", false);
    registry.writeInteger("FrameConclusion", "PredefinedTextCount", -3);
    EXPECT_EQ(fileText(config_ / "ZALB" / "ZALB.ini"), "[MainForm]\n"
                                                      "ShowToolbar=0\n"
                                                      "\n"
                                                      "[FormImport]\n"
                                                      "LastLocation=C:\\\\\n"
                                                      "\n"
                                                      "[FrameConclusion]\n"
                                                      "PredefinedTextCount=-3\n"
                                                      "PredefinedText0=Patrón non-dipper\\nrevisar\n"
                                                      "PredefinedText1= a = b \n");
    EXPECT_EQ(registry.readString("FormImport", "LastLocation"), "C:\\");
    EXPECT_EQ(registry.readString("FrameConclusion", "PredefinedText0"), "Patrón non-dipper\nrevisar");
    EXPECT_EQ(registry.readString("FrameConclusion", "PredefinedText1"), " a = b ");
    EXPECT_EQ(registry.readSection("FrameConclusion"),
              (std::vector<std::string>{"PredefinedTextCount", "PredefinedText0", "PredefinedText1"}));
}

TEST_F(RegistryTest, NamesAreKeptVerbatim)
{
    Registry registry("Software\\ZALB\\DB");
    const std::vector<std::pair<std::string, std::string>> values = {
        {"institution/data[0]", "Hospital [Norte]"},
        {"institution/data[1]", "[x]"},
        {"[0]", "a]"},
        {"acquisition/sourcePort", "/dev/ttyUSB0"},
        {"", "default value"},
        {" spaced name ", "=starts with equals"},
        {"ñandú/ü", "año \\ raíz\r\n\\n"},
    };
    for (const auto& [name, value] : values)
        registry.writeString("Config", name, value);
    const Registry other("Software\\ZALB\\DB");
    for (const auto& [name, value] : values)
        EXPECT_EQ(other.readString("Config", name), value) << '"' << name << '"';
    std::vector<std::string> names;
    for (const auto& entry : values)
        names.push_back(entry.first);
    EXPECT_EQ(other.readSection("Config"), names);
    EXPECT_EQ(other.readSection("[0]"), std::vector<std::string>{}) << "a value line is no section";
    for (const char* bad : {"a=b", "line\nbreak"})
        EXPECT_THROW(registry.writeString("Config", bad, "x"), zalb::Failure) << bad;
    EXPECT_THROW(registry.writeString("", "x", "y"), zalb::Failure);
    EXPECT_THROW(registry.writeString("a=b", "x", "y"), zalb::Failure);
}

TEST_F(RegistryTest, FloatsReadBackBitExactly)
{
    Registry registry("Software\\ZALB\\DB");
    const double values[] = {0.0,
                             -0.0,
                             0.1,
                             1.0 / 3.0,
                             7.0 / 24.0,
                             -123456.789,
                             5e-324,
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::bit_cast<double>(std::uint64_t{0x7FF8000000000123}),
                             std::bit_cast<double>(std::uint64_t{0xFFF0000000000001})};
    for (std::size_t i = 0; i < std::size(values); ++i)
        registry.writeFloat("Config", "f" + std::to_string(i), values[i]);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const double read = registry.readFloat("Config", "f" + std::to_string(i));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(values[i])) << "row " << i;
    }
    const std::string text = fileText(registry.filePath());
    EXPECT_NE(text.find("\nf2=\\float:0.1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nf9=\\float:inf\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nf11=\\float:0x7FF8000000000123\n"), std::string::npos) << text;
}

TEST_F(RegistryTest, ValueTypesAreChecked)
{
    Registry registry("Software\\ZALB\\DB");
    registry.writeString("Config", "acquisition/AwakeInit", "0.25");
    registry.writeString("Config", "marker", "\\float:1"); // a text that looks like a float stays a text
    registry.writeFloat("Config", "acquisition/AsleepInit", 0.5);
    EXPECT_THROW(registry.readFloat("Config", "acquisition/AwakeInit"), zalb::Failure);
    EXPECT_THROW(registry.readFloat("Config", "marker"), zalb::Failure);
    EXPECT_EQ(registry.readString("Config", "marker"), "\\float:1");
    EXPECT_THROW(registry.readString("Config", "acquisition/AsleepInit"), zalb::Failure);
    EXPECT_THROW(registry.readInteger("Config", "acquisition/AsleepInit"), zalb::Failure);
    EXPECT_THROW(registry.readBool("Config", "acquisition/AsleepInit"), zalb::Failure);
    // A float that a person broke by hand is an error too, not a silent 0.
    registry.writeString("Config", "x", "");
    writeText(registry.filePath(), "[Config]\nbroken=\\float:1.5x\nempty=\\float:\n");
    EXPECT_THROW(registry.readFloat("Config", "broken"), zalb::Failure);
    EXPECT_THROW(registry.readFloat("Config", "empty"), zalb::Failure);
}

TEST_F(RegistryTest, IntegersAndBooleansReadFromTexts)
{
    Registry registry("Software\\ZALB");
    struct Row {
        const char* text;
        std::int32_t expected; // with the default 77
    };
    for (const Row& row : std::vector<Row>{{"42", 42},
                                           {"-7", -7},
                                           {"+5", 5},
                                           {"  12", 12},
                                           {"2147483647", 2147483647},
                                           {"-2147483648", -2147483647 - 1},
                                           {"2147483648", 77},
                                           {"12abc", 77},
                                           {"12 ", 77},
                                           {"", 77},
                                           {"yes", 77},
                                           {"0x10", 77}}) {
        registry.writeString("S", "v", row.text);
        EXPECT_EQ(registry.readInteger("S", "v", 77), row.expected) << '"' << row.text << '"';
    }
    for (const auto& [text, expected] : std::vector<std::pair<const char*, bool>>{
             {"1", true}, {"0", false}, {"2", true}, {"-1", true}, {"yes", true}, {"true", true}}) {
        registry.writeString("S", "b", text);
        EXPECT_EQ(registry.readBool("S", "b", true), expected) << '"' << text << '"';
    }
    registry.writeString("S", "b", "no");
    EXPECT_FALSE(registry.readBool("S", "b", false)) << "a text that is no number gives the default";
    registry.writeBool("S", "b", true);
    EXPECT_EQ(registry.readString("S", "b"), "1");
    registry.writeInteger("S", "i", 123);
    EXPECT_EQ(registry.readString("S", "i"), "123");
}

TEST_F(RegistryTest, HandEditedFilesAreReadAndKept)
{
    const fs::path path = config_ / "ZALB" / "ZALB.ini";
    writeText(path, "# written by hand\r\n"
                    "orphan=ignored\r\n"
                    "[MainForm]\r\n"
                    "ShowToolbar=0\r\n"
                    "just a note\r\n"
                    "\r\n"
                    "[FormImport]\r\n"
                    "LastLocation=/home/ana/Estudios\r\n"
                    "Path=C:\\temp\r\n"
                    "[MainForm]\r\n"
                    "Width=800\r\n"
                    "ShowToolbar=1");
    Registry registry("Software\\ZALB");
    EXPECT_FALSE(registry.readBool("MainForm", "ShowToolbar", true)) << "the first of two values counts";
    EXPECT_EQ(registry.readInteger("MainForm", "Width"), 800) << "a repeated section continues the first";
    EXPECT_EQ(registry.readString("FormImport", "LastLocation"), "/home/ana/Estudios");
    EXPECT_EQ(registry.readString("FormImport", "Path"), "C:\\temp") << "an unknown escape stays as typed";
    EXPECT_FALSE(registry.valueExists("", "orphan"));
    EXPECT_EQ(registry.readSection("MainForm"), (std::vector<std::string>{"ShowToolbar", "Width", "ShowToolbar"}));

    // The repeated section joins the first; its repeated value goes.
    registry.writeBool("MainForm", "ShowToolbar", true);
    registry.writeString("MainForm", "Height", "600");
    EXPECT_EQ(fileText(path), "# written by hand\n"
                              "orphan=ignored\n"
                              "[MainForm]\n"
                              "ShowToolbar=1\n"
                              "just a note\n"
                              "\n"
                              "Width=800\n"
                              "Height=600\n"
                              "[FormImport]\n"
                              "LastLocation=/home/ana/Estudios\n"
                              "Path=C:\\temp\n");
}

TEST_F(RegistryTest, LinesEndingInSeveralCarriageReturnsReadTheSameOnceRewritten)
{
    // A file converted to CR LF twice: "[Form]\r\r\n" is the section a person sees.
    const fs::path path = config_ / "ZALB" / "ZALB.ini";
    writeText(path, "[MainForm]\r\r\nWidth=800\r\r\nnote\r\r\n[FormImport]\r\r\nPath=/home/ana\r\r\n");
    Registry registry("Software\\ZALB");
    EXPECT_EQ(registry.readInteger("MainForm", "Width"), 800);
    EXPECT_EQ(registry.readString("FormImport", "Path"), "/home/ana");
    registry.writeString("MainForm", "Height", "600");
    EXPECT_EQ(registry.readString("MainForm", "Height"), "600") << "the value stays in its section";
    EXPECT_EQ(registry.readString("FormImport", "Path"), "/home/ana");
    EXPECT_FALSE(registry.valueExists("FormImport", "Height"));
    EXPECT_EQ(fileText(path), "[MainForm]\nWidth=800\nHeight=600\nnote\n[FormImport]\nPath=/home/ana\n");
}

TEST_F(RegistryTest, DeletesValuesAndSections)
{
    Registry registry("Software\\ZALB\\DB");
    registry.writeString("Config", "a", "1");
    registry.writeString("Config", "b", "2");
    registry.writeString("Other", "c", "3");
    EXPECT_TRUE(registry.deleteValue("Config", "a"));
    EXPECT_FALSE(registry.deleteValue("Config", "a"));
    EXPECT_FALSE(registry.deleteValue("Missing", "a"));
    EXPECT_FALSE(registry.valueExists("Config", "a"));
    EXPECT_TRUE(registry.valueExists("Config", "b"));
    registry.eraseSection("Config");
    registry.eraseSection("Missing");
    EXPECT_FALSE(registry.sectionExists("Config"));
    EXPECT_TRUE(registry.sectionExists("Other"));
    EXPECT_EQ(fileText(registry.filePath()), "[Other]\nc=3\n");
}

TEST_F(RegistryTest, ObjectsOnOneKeyKeepEachOthersValues)
{
    Registry first("Software\\ZALB");
    Registry second("Software\\ZALB");
    first.writeString("A", "x", "1");
    second.writeString("B", "y", "2");
    first.writeString("A", "z", "3");
    EXPECT_EQ(second.readString("A", "x"), "1");
    EXPECT_EQ(first.readString("B", "y"), "2");
    EXPECT_EQ(second.readString("A", "z"), "3");
}

TEST_F(RegistryTest, WriteFailuresRaiseAndKeepTheOldFile)
{
    Registry registry("Software\\ZALB");
    registry.writeString("A", "x", "old");
    // A configuration folder that cannot hold the file (its place is taken by a regular file).
    setenv("XDG_CONFIG_HOME", (config_ / "ZALB" / "ZALB.ini").c_str(), 1);
    Registry blocked("Software\\ZALB");
    EXPECT_THROW(blocked.writeString("A", "x", "new"), zalb::Failure);
    EXPECT_EQ(registry.readString("A", "x"), "old");
    // A file that is not readable as a file makes reads fail instead of reading as empty.
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    fs::create_directories(config_ / "Broken" / "Broken.ini");
    Registry broken("Software\\Broken");
    EXPECT_THROW(broken.readString("A", "x"), zalb::Failure);
    EXPECT_THROW(broken.writeString("A", "x", "y"), zalb::Failure);
}

} // namespace

namespace {

TEST_F(RegistryTest, SectionsReadAndWrittenWhole)
{
    Registry key("Software\\ZALB");
    key.writeFloat("Other", "f", 1.5);
    key.writeString("Texts", "keep", "old");
    key.writeStrings("Texts", {{"Count", "2"}, {"Text0", "uno\nlínea"}, {"Text1", ""}, {"keep", "new"}});
    EXPECT_EQ(key.readInteger("Texts", "Count"), 2);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"keep", "new"}, {"Count", "2"}, {"Text0", "uno\nlínea"}, {"Text1", ""}};
    EXPECT_EQ(key.readSectionTexts("Texts"), expected);
    EXPECT_TRUE(key.readSectionTexts("Other").empty()) << "floats are no texts";
    EXPECT_TRUE(key.readSectionTexts("Missing").empty());
    EXPECT_THROW(key.writeStrings("Texts", {{"a=b", "x"}}), zalb::Failure);
    EXPECT_EQ(key.readSectionTexts("Texts"), expected) << "a refused batch writes nothing";
}

} // namespace
