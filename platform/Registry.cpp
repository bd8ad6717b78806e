#include "platform/Registry.h"

#include "platform/Errors.h"
#include "platform/Folders.h"

#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zalb {
namespace {

constexpr std::string_view floatMarker = "\\float:";

// One line of a section: a "name=value" (value kept escaped, as in the file)
// or any other line, kept as it is.
struct Line {
    bool isValue = false;
    std::string raw;   // the whole line of a non-value line
    std::string name;  // of a value
    std::string value; // of a value, escaped
};

struct Section {
    std::string name;
    std::vector<Line> lines;
};

struct IniFile {
    std::vector<std::string> preamble; // lines before the first section
    std::vector<Section> sections;

    Section* find(std::string_view name)
    {
        for (Section& section : sections) {
            if (section.name == name)
                return &section;
        }
        return nullptr;
    }
    const Section* find(std::string_view name) const { return const_cast<IniFile*>(this)->find(name); }
};

bool isSectionHeader(std::string_view line)
{
    return line.size() >= 2 && line.front() == '[' && line.back() == ']' && line.find('=') == std::string_view::npos;
}

IniFile parse(std::string_view text)
{
    IniFile file;
    Section* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Every carriage return at the end goes ("\r\r\n" from a file converted
        // twice): a line kept with one would read as another line once rewritten.
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        if (isSectionHeader(line)) {
            const std::string_view name = line.substr(1, line.size() - 2);
            current = file.find(name); // a repeated section continues the first one
            if (current == nullptr) {
                file.sections.push_back(Section{std::string(name), {}});
                current = &file.sections.back();
            }
            continue;
        }
        if (current == nullptr) {
            file.preamble.emplace_back(line);
            continue;
        }
        Line entry;
        if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
            entry.isValue = true;
            entry.name = line.substr(0, equals);
            entry.value = line.substr(equals + 1);
        } else {
            entry.raw = line;
        }
        current->lines.push_back(std::move(entry));
    }
    return file;
}

std::string serialize(const IniFile& file)
{
    std::string text;
    for (const std::string& line : file.preamble)
        text += line + '\n';
    for (const Section& section : file.sections) {
        text += '[' + section.name + "]\n";
        for (const Line& line : section.lines)
            text += line.isValue ? line.name + '=' + line.value + '\n' : line.raw + '\n';
    }
    return text;
}

std::string escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// A backslash before anything else than '\', 'n' or 'r' stays as it is, so a
// hand-typed "C:\temp" reads as written.
std::string unescape(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) {
            const char next = raw[i + 1];
            if (next == '\\' || next == 'n' || next == 'r') {
                out += next == '\\' ? '\\' : next == 'n' ? '\n' : '\r';
                ++i;
                continue;
            }
        }
        out += raw[i];
    }
    return out;
}

// An escaped text never starts with a single backslash before 'f', so the
// marker cannot be confused with a text.
bool isFloat(std::string_view raw)
{
    return raw.starts_with(floatMarker);
}

std::string encodeFloat(double value)
{
    if (std::isnan(value)) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        char text[32];
        std::snprintf(text, sizeof text, "0x%016" PRIX64, bits);
        return std::string(floatMarker) + text;
    }
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value); // shortest exact form
    return std::string(floatMarker) + std::string(text, result.ptr);
}

bool decodeFloat(std::string_view raw, double& value)
{
    std::string_view body = raw.substr(floatMarker.size());
    if (body.size() == 18 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        std::uint64_t bits = 0;
        const auto result = std::from_chars(body.data() + 2, body.data() + body.size(), bits, 16);
        if (result.ec != std::errc() || result.ptr != body.data() + body.size())
            return false;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    const auto result = std::from_chars(body.data(), body.data() + body.size(), value);
    return result.ec == std::errc() && result.ptr == body.data() + body.size() && !body.empty();
}

// A 32-bit decimal integer, optionally signed and preceded by blanks; nothing may follow.
bool parseInteger(std::string_view text, std::int32_t& value)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool validComponent(std::string_view part)
{
    return !part.empty() && part != "." && part != ".." && part.find('/') == std::string_view::npos &&
           part.find('\0') == std::string_view::npos;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

fs::path fileForKey(std::string_view keyPath)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = keyPath.find('\\', start);
        parts.push_back(keyPath.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    bool valid = (parts.size() == 2 || parts.size() == 3) && equalsIgnoringCase(parts[0], "Software");
    for (std::size_t i = 1; valid && i < parts.size(); ++i)
        valid = validComponent(parts[i]);
    if (!valid)
        throw Failure(N_("Unsupported registry key \"%s\""), {std::string(keyPath)});
    const std::string app(parts[1]);
    const std::string file(parts.size() == 3 ? parts[2] : parts[1]);
    return folders::configFolder() / app / (file + ".ini");
}

IniFile load(const fs::path& path)
{
    std::error_code error;
    if (!fs::exists(path, error)) {
        if (error)
            throw Failure(N_("Cannot read file \"%s\""), {path.string(), error.message()});
        return IniFile{};
    }
    return parse(readFile(path));
}

const Line* findValue(const IniFile& file, std::string_view section, std::string_view name)
{
    const Section* found = file.find(section);
    if (found == nullptr)
        return nullptr;
    for (const Line& line : found->lines) {
        if (line.isValue && line.name == name)
            return &line;
    }
    return nullptr;
}

void checkNames(const fs::path& path, std::string_view section, std::string_view name)
{
    const bool sectionOk = !section.empty() && section.find_first_of("=\n\r") == std::string_view::npos;
    const bool nameOk = name.find_first_of("=\n\r") == std::string_view::npos;
    if (!sectionOk || !nameOk) {
        throw Failure(N_("Cannot store the value \"%s\" of section \"%s\" in \"%s\": the name cannot be written"),
                      {std::string(name), std::string(section), path.string()});
    }
}

// Holds an exclusive lock on the folder of the file while a write reads,
// changes and replaces it, so two writers never lose each other's values.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder)
    {
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0)
            throw Failure(N_("Cannot open folder \"%s\""), {folder.string(), std::string(std::strerror(errno))});
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                ::close(fd_);
                throw Failure(N_("Cannot lock folder \"%s\""), {folder.string(), std::string(std::strerror(error))});
            }
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() { ::close(fd_); }

private:
    int fd_ = -1;
};

template <typename Change>
void update(const fs::path& path, Change change)
{
    folders::createFolders(path.parent_path());
    FolderLock lock(path.parent_path());
    IniFile file = load(path);
    if (change(file))
        writeFileAtomically(path, serialize(file));
}

void setLine(Section& target, std::string_view name, std::string escapedValue);

// Sets values of one section (names checked, values escaped) with one rewrite.
void storeValues(const fs::path& path, std::string_view section, std::vector<std::pair<std::string, std::string>> values)
{
    for (const auto& [name, value] : values)
        checkNames(path, section, name);
    update(path, [&](IniFile& file) {
        Section* target = file.find(section);
        if (target == nullptr) {
            if (!file.sections.empty()) { // a blank line between sections, for the eye
                auto& previous = file.sections.back().lines;
                if (previous.empty() || previous.back().isValue || !previous.back().raw.empty())
                    previous.push_back(Line{});
            }
            file.sections.push_back(Section{std::string(section), {}});
            target = &file.sections.back();
        }
        for (auto& [name, escapedValue] : values)
            setLine(*target, name, std::move(escapedValue));
        return true;
    });
}

void setLine(Section& target, std::string_view name, std::string escapedValue)
{
    // Later duplicates of the name are dropped; the first one takes the value.
    bool seen = false;
    std::erase_if(target.lines, [&](const Line& line) {
        if (!line.isValue || line.name != name)
            return false;
        const bool duplicate = seen;
        seen = true;
        return duplicate;
    });
    for (Line& line : target.lines) {
        if (line.isValue && line.name == name) {
            line.value = std::move(escapedValue);
            return;
        }
    }
    // A new value goes after the last value, before trailing blank or other lines.
    auto position = target.lines.end();
    while (position != target.lines.begin() && !std::prev(position)->isValue)
        --position;
    Line line;
    line.isValue = true;
    line.name = name;
    line.value = std::move(escapedValue);
    target.lines.insert(position, std::move(line));
}

void storeValue(const fs::path& path, std::string_view section, std::string_view name, std::string escapedValue)
{
    storeValues(path, section, {{std::string(name), std::move(escapedValue)}});
}

Message describe(const fs::path& path, std::string_view section, std::string_view name)
{
    return Message(N_("\"%s\" of section \"%s\" in \"%s\""), {std::string(name), std::string(section), path.string()});
}

} // namespace

Registry::Registry(std::string_view keyPath) : path_(fileForKey(keyPath)) {}

std::string Registry::readString(std::string_view section, std::string_view name, std::string_view defaultValue) const
{
    const IniFile file = load(path_);
    const Line* line = findValue(file, section, name);
    if (line == nullptr)
        return std::string(defaultValue);
    if (isFloat(line->value))
        throw Failure(N_("The value %s is not a text"), {describe(path_, section, name)});
    return unescape(line->value);
}

void Registry::writeString(std::string_view section, std::string_view name, std::string_view value)
{
    storeValue(path_, section, name, escape(value));
}

std::int32_t Registry::readInteger(std::string_view section, std::string_view name, std::int32_t defaultValue) const
{
    const IniFile file = load(path_);
    const Line* line = findValue(file, section, name);
    if (line == nullptr)
        return defaultValue;
    if (isFloat(line->value))
        throw Failure(N_("The value %s is not an integer"), {describe(path_, section, name)});
    std::int32_t value = 0;
    return parseInteger(unescape(line->value), value) ? value : defaultValue;
}

void Registry::writeInteger(std::string_view section, std::string_view name, std::int32_t value)
{
    storeValue(path_, section, name, std::to_string(value));
}

bool Registry::readBool(std::string_view section, std::string_view name, bool defaultValue) const
{
    return readInteger(section, name, defaultValue ? 1 : 0) != 0;
}

void Registry::writeBool(std::string_view section, std::string_view name, bool value)
{
    storeValue(path_, section, name, value ? "1" : "0");
}

double Registry::readFloat(std::string_view section, std::string_view name, double defaultValue) const
{
    const IniFile file = load(path_);
    const Line* line = findValue(file, section, name);
    if (line == nullptr)
        return defaultValue;
    double value = 0.0;
    if (!isFloat(line->value) || !decodeFloat(line->value, value))
        throw Failure(N_("The value %s is not a floating-point number"), {describe(path_, section, name)});
    return value;
}

void Registry::writeFloat(std::string_view section, std::string_view name, double value)
{
    storeValue(path_, section, name, encodeFloat(value));
}

bool Registry::valueExists(std::string_view section, std::string_view name) const
{
    return findValue(load(path_), section, name) != nullptr;
}

bool Registry::deleteValue(std::string_view section, std::string_view name)
{
    if (!valueExists(section, name))
        return false;
    bool found = false;
    update(path_, [&](IniFile& file) {
        if (Section* target = file.find(section); target != nullptr) {
            found = std::erase_if(target->lines, [&](const Line& line) { return line.isValue && line.name == name; }) > 0;
        }
        return found;
    });
    return found;
}

bool Registry::sectionExists(std::string_view section) const
{
    return load(path_).find(section) != nullptr;
}

std::vector<std::string> Registry::readSection(std::string_view section) const
{
    std::vector<std::string> names;
    const IniFile file = load(path_);
    if (const Section* found = file.find(section); found != nullptr) {
        for (const Line& line : found->lines) {
            if (line.isValue)
                names.push_back(line.name);
        }
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> Registry::readSectionTexts(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> values;
    const IniFile file = load(path_);
    if (const Section* found = file.find(section); found != nullptr) {
        for (const Line& line : found->lines) {
            if (line.isValue && !isFloat(line.value))
                values.emplace_back(line.name, unescape(line.value));
        }
    }
    return values;
}

void Registry::writeStrings(std::string_view section, const std::vector<std::pair<std::string, std::string>>& values)
{
    std::vector<std::pair<std::string, std::string>> escaped;
    escaped.reserve(values.size());
    for (const auto& [name, value] : values)
        escaped.emplace_back(name, escape(value));
    storeValues(path_, section, std::move(escaped));
}

void Registry::eraseSection(std::string_view section)
{
    if (!sectionExists(section))
        return;
    update(path_, [&](IniFile& file) {
        return std::erase_if(file.sections, [&](const Section& s) { return s.name == section; }) > 0;
    });
}

} // namespace zalb
