#pragma once
// Shared by the fuzz targets: one set-up per process, scratch folders that go
// away with each input, and the line between a right answer and a fault.
#include "platform/Errors.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zalb::fuzz {

namespace fs = std::filesystem;

// Once per process: XDG folders and HOME in a temporary root, the offscreen
// Qt platform with a GUI application (fonts and pictures need one), the C
// locale, and the report engine started with the report's own classes and
// the PDF writer. Every target calls it first.
void setUp();

// A fresh empty folder below the temporary root, removed with the object, so
// millions of inputs leave nothing behind.
class Scratch {
public:
    explicit Scratch(const std::string& hint);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

void writeFile(const fs::path& path, std::string_view bytes);

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// With ZALB_FUZZ_TRACE set, each refusal's message goes to standard error
// (to see how far a seed gets).
void traceRefusal(const std::exception& refusal);

// Runs one step of a reader. The program's own refusals and failures are the
// right answer to a hostile input: false. Anything else escapes and is a fault.
template <typename Step>
bool answers(Step&& step)
{
    try {
        step();
        return true;
    } catch (const zalb::Failure& failure) {
        traceRefusal(failure);
        return false;
    } catch (const zalb::Refusal& refusal) {
        traceRefusal(refusal);
        return false;
    }
}

// Splits an input at the first occurrence of `mark`: the part before and the
// rest (empty when the mark is absent).
std::pair<std::string_view, std::string_view> splitAt(std::string_view bytes, std::string_view mark);

} // namespace zalb::fuzz

// The libFuzzer entry point every target defines.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
