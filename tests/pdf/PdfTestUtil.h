#pragma once
// Helpers shared by the PDF tests: real files, real readers.
#include "pdf/PdfDoc.h"
#include "tests/support/TestEnv.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace pdftest {

inline std::string quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

inline std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline std::filesystem::path save(TPdfDoc& doc, const std::string& name)
{
    const auto path = zalb::test::freshFolder(name) / (name + ".pdf");
    doc.SaveToFile(path);
    return path;
}

inline zalb::test::CommandResult run(const std::string& command) { return zalb::test::runCommand(command + " 2>&1"); }

inline std::string pdftotext(const std::filesystem::path& path, const std::string& options = "-raw")
{
    return zalb::test::runCommand("pdftotext -q " + options + " -enc UTF-8 " + quote(path) + " -").output;
}

inline std::string inflate(const std::string& data)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return "<inflate failed>";
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = ::inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : "<inflate failed>";
}

// The dates of the information dictionary become D:XXXXXXXXXXXXXX.
inline std::string maskDates(const std::string& bytes)
{
    return std::regex_replace(bytes, std::regex("\\(D:[0-9]{14}\\)"), "(D:XXXXXXXXXXXXXX)");
}

// The raw data of the stream object `number` of a written file.
inline std::string streamData(const std::string& file, int number)
{
    const std::string head = "\n" + std::to_string(number) + " 0 obj\r\n";
    std::size_t at = file.find(head);
    if (at == std::string::npos)
        return {};
    at = file.find("stream\r\n", at);
    const std::size_t end = file.find("\nendstream", at);
    if (at == std::string::npos || end == std::string::npos)
        return {};
    return file.substr(at + 8, end - at - 8);
}

} // namespace pdftest
