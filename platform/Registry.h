#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zalb {

// The per-user registry, kept in hand-editable UTF-8 INI files:
// key "Software\ZALB" is $XDG_CONFIG_HOME/ZALB/ZALB.ini, "Software\ZALB\DB"
// is $XDG_CONFIG_HOME/ZALB/DB.ini ("Software\<App>" -> <App>/<App>.ini,
// "Software\<App>\<Sub>" -> <App>/<Sub>.ini).
//
// A subkey is a "[Section]" line, a value is one "name=value" line below it.
// Names are kept verbatim (a name runs up to the first '='). Texts are
// written as they are with only "\n", "\r" and "\\" escaped; integers in
// decimal; booleans "1"/"0"; 8-byte floats as "\float:<shortest decimal that
// reads back bit-exactly>" ("\float:0x<16 hex digits>" for a NaN).
//
// Every call reads the file again and every write rewrites it atomically,
// keeping the order of sections, values and any other lines, so several
// objects on one key never overwrite each other's values. Failures to read
// or write and values of the wrong type raise zalb::Failure.
class Registry {
public:
    // `keyPath` like "Software\\ZALB\\DB"; raises zalb::Failure on a key
    // path that does not name a file of the scheme above. Nothing is read or
    // created until the first call.
    explicit Registry(std::string_view keyPath);

    const std::filesystem::path& filePath() const { return path_; }

    // A missing value gives `defaultValue`; a float value raises.
    std::string readString(std::string_view section, std::string_view name, std::string_view defaultValue = {}) const;
    void writeString(std::string_view section, std::string_view name, std::string_view value);

    // Read from a decimal text (a text that is not a 32-bit decimal integer
    // gives `defaultValue`); a float value raises.
    std::int32_t readInteger(std::string_view section, std::string_view name, std::int32_t defaultValue = 0) const;
    void writeInteger(std::string_view section, std::string_view name, std::int32_t value);

    // Read as an integer (true when not 0); written as "1"/"0".
    bool readBool(std::string_view section, std::string_view name, bool defaultValue = false) const;
    void writeBool(std::string_view section, std::string_view name, bool value);

    // A missing value gives `defaultValue`; a value that is not a float
    // (such as a plain text) raises.
    double readFloat(std::string_view section, std::string_view name, double defaultValue = 0.0) const;
    void writeFloat(std::string_view section, std::string_view name, double value);

    bool valueExists(std::string_view section, std::string_view name) const;
    // Returns whether there was such a value.
    bool deleteValue(std::string_view section, std::string_view name);

    bool sectionExists(std::string_view section) const;
    // Value names of a section in file order (empty for a missing section).
    std::vector<std::string> readSection(std::string_view section) const;
    // Every text or integer value of a section as (name, text) in file order,
    // from one read of the file; float values are left out.
    std::vector<std::pair<std::string, std::string>> readSectionTexts(std::string_view section) const;
    // Sets several text values of one section with one rewrite of the file
    // (an integer may be given as its decimal text).
    void writeStrings(std::string_view section, const std::vector<std::pair<std::string, std::string>>& values);
    // Removes the section and its values; no error when it is missing.
    void eraseSection(std::string_view section);

private:
    std::filesystem::path path_;
};

} // namespace zalb
