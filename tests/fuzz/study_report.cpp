// The study report of a study file from anywhere: the store takes the file
// in, opens the study, and the report form prepares its report (analysing it
// first), whose pages are drawn and exported to PDF.
#include "report/fZALBReport.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "tests/fuzz/ReportPages.h"

#include <memory>

using namespace zalb::fuzz;

namespace {

// The study report has a handful of pages; more means the data table ran long.
constexpr std::size_t kReportPages = 12;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUp();
    Scratch folder("store");
    writeFile(folder / "00000001.zalb", bytesOf(data, size));
    std::unique_ptr<TRawFileZALBDatabase> store;
    if (!answers([&] { store = std::make_unique<TRawFileZALBDatabase>(folder.path().string()); }))
        return 0;
    TZALBDatabase* previous = zalbDatabase;
    zalbDatabase = store.get();
    store->writeConfigString("institution/logo", (folder / "no-logo.jpg").string());

    TZALBStudy* study = nullptr;
    answers([&] { study = store->openStudy(1); });
    if (study) {
        TFormZALBReport form;
        form.onWarning = [](const std::string&) {};
        if (answers([&] { form.prepareStudyReport(study); })) {
            drawPages(*form.report);
            exportPages(*form.report, kReportPages);
        }
        store->closeStudy(study);
    }
    zalbDatabase = previous;
    return 0;
}
