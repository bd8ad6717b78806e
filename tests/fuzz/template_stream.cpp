// A report template stream (a ".frf" file or a form's "ReportForm"): read,
// written and read again, read as a template file with description and
// picture, then prepared and its pages drawn.
#include "reportengine/FR_State.h"
#include "tests/fuzz/ReportPages.h"

#include <cstdio>
#include <cstdlib>

using namespace zalb::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUp();
    const std::string_view bytes = bytesOf(data, size);
    TfrStateScope scope{TfrStateScope::Start::Clean};
    TfrForm form{TfrFormKind::Form, "FuzzForm"};
    TfrReport report{&form, "Informe"};
    report.ShowProgress = false;

    {
        Scratch folder("template");
        writeFile(folder / "plantilla.frt", bytes);
        TfrReport other{&form, "Plantilla"};
        TfrStrings description;
        TfrPicture picture;
        answers([&] { other.LoadTemplate((folder / "plantilla.frt").string(), description, &picture, true); });
    }

    TfrStream in(bytes);
    if (!answers([&] { report.LoadFromStream(in); }))
        return 0;
    // What the engine writes it reads back, and writes again the same.
    TfrStream first;
    report.SaveToStream(first);
    TfrReport back{&form, "Copia"};
    TfrStream again(first.ToString());
    if (!answers([&] { back.LoadFromStream(again); }))
        std::abort();
    TfrStream second;
    back.SaveToStream(second);
    if (second.ToString() != first.ToString())
        std::abort();

    if (!answers([&] { report.PrepareReport(); }))
        return 0;
    if (std::getenv("ZALB_FUZZ_TRACE"))
        std::fprintf(stderr, "prepared %zu pages\n", report.EMFPages.Count());
    drawPages(report);
    return 0;
}
