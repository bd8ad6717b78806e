#include "tests/fuzz/FuzzSupport.h"

#include "report/ReportStartup.h"
#include "tests/support/TestEnv.h"

#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace zalb::fuzz {

void setUp()
{
    static const bool done = [] {
        zalb::test::isolateEnvironment();
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "zalb-fuzz";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance())
            new QGuiApplication(argc, argv);
        std::setlocale(LC_ALL, "C");
        reportStartup();
        return true;
    }();
    (void)done;
}

Scratch::Scratch(const std::string& hint) : path_(zalb::test::freshFolder(hint)) {}

Scratch::~Scratch()
{
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void writeFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void traceRefusal(const std::exception& refusal)
{
    static const bool trace = std::getenv("ZALB_FUZZ_TRACE") != nullptr;
    if (trace)
        std::fprintf(stderr, "refused: %s\n", refusal.what());
}

std::pair<std::string_view, std::string_view> splitAt(std::string_view bytes, std::string_view mark)
{
    const std::size_t at = bytes.find(mark);
    if (at == std::string_view::npos)
        return {bytes, {}};
    return {bytes.substr(0, at), bytes.substr(at + mark.size())};
}

} // namespace zalb::fuzz
