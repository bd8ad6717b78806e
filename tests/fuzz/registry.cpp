// The per-user registry's INI file as a user's editor may leave it: every
// section and value read in every type, then written, deleted and read again.
#include "platform/Registry.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <set>

using namespace zalb::fuzz;

namespace {

// Section names as a "[...]" line gives them, and one that no line names.
std::set<std::string> sectionsOf(std::string_view bytes)
{
    std::set<std::string> names{"Config"};
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
            names.insert(std::string(line.substr(1, line.size() - 2)));
    }
    return names;
}

void readEveryValue(const zalb::Registry& registry, const std::string& section)
{
    answers([&] { registry.sectionExists(section); });
    answers([&] { registry.readSectionTexts(section); });
    std::vector<std::string> names;
    answers([&] { names = registry.readSection(section); });
    for (const std::string& name : names) {
        answers([&] { registry.valueExists(section, name); });
        answers([&] { registry.readString(section, name); });
        answers([&] { registry.readInteger(section, name); });
        answers([&] { registry.readBool(section, name); });
        answers([&] { registry.readFloat(section, name); });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUp();
    zalb::Registry registry("Software\\ZALBFuzz\\DB");
    fs::create_directories(registry.filePath().parent_path());
    const std::string_view bytes = bytesOf(data, size);
    writeFile(registry.filePath(), bytes);

    // Every write rewrites the file: a few sections are written, all are read.
    int writes = 4;
    for (const std::string& section : sectionsOf(bytes)) {
        readEveryValue(registry, section);
        if (writes-- <= 0)
            continue;
        // What is written reads back as written, whatever surrounds it.
        bool written = false;
        answers([&] {
            registry.writeString(section, "fuzz/text", "a=b\\c\nd");
            written = true;
        });
        std::string back;
        if (written && answers([&] { back = registry.readString(section, "fuzz/text"); }) && back != "a=b\\c\nd") {
            std::fprintf(stderr, "section [%s] gave back \"%s\"\n", section.c_str(), back.c_str());
            std::abort();
        }
        answers([&] { registry.writeFloat(section, "fuzz/float", 0.1); });
        answers([&] { registry.writeInteger(section, "fuzz/int", -7); });
        answers([&] { registry.deleteValue(section, "fuzz/text"); });
        readEveryValue(registry, section);
        answers([&] { registry.eraseSection(section); });
    }
    fs::remove(registry.filePath());
    return 0;
}
