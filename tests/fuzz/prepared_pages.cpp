// A prepared report (".frp") received by mail or left by an older run: loaded
// as the preview opens it, each page drawn, then exported to PDF and saved.
#include "reportengine/FR_State.h"
#include "tests/fuzz/ReportPages.h"

using namespace zalb::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUp();
    Scratch folder("frp");
    const fs::path file = folder / "informe.frp";
    writeFile(file, bytesOf(data, size));

    TfrStateScope scope{TfrStateScope::Start::Clean};
    TfrForm form{TfrFormKind::Form, "FuzzForm"};
    TfrReport report{&form, "Informe"};
    if (!answers([&] { report.LoadPreparedReport(file.string()); }))
        return 0;
    drawPages(report);
    exportPages(report);
    answers([&] { report.SavePreparedReport((folder / "copia.frp").string()); });
    return 0;
}
