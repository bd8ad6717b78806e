// The study store's files as another installation or a damaged disk leaves
// them. The first byte chooses the file, the rest is its content; the store
// then starts over it, opens, saves and closes every study it lists, rebuilds
// its indexes and imports the study file from another folder.
#include "study/ReportData.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "tests/fuzz/FuzzSupport.h"

#include <array>
#include <memory>

using namespace zalb::fuzz;

namespace {

constexpr std::array<const char*, 6> kFiles = {"00000001.zalb", "STUDIES", "PATIENTS",
                                               "HEADINGS",      "AUXTABLES", "00000001.report"};

std::vector<int> listedStudies(TRawFileZALBDatabase& store)
{
    std::vector<int> numbers;
    studyStruct record;
    for (bool more = store.getFirstStudy(&record); more; more = store.getNextStudy(&record))
        numbers.push_back(record.id);
    return numbers;
}

void openSaveAndClose(TRawFileZALBDatabase& store)
{
    for (int number : listedStudies(store)) {
        TZALBStudy* study = nullptr;
        answers([&] { study = store.openStudy(number); });
        if (!study)
            continue;
        answers([&] { store.saveStudy(study); });
        store.closeStudy(study);
    }
}

void readReportData(const fs::path& path)
{
    answers([&] {
        TXmlFileZALBReportData data(path.c_str(), false);
        for (const auto& [key, value] : data.getUserDataMap())
            data.setUserData(key.c_str(), value.c_str());
        data.getOption("printSummaryTable");
        data.save();
        TXmlFileZALBReportData again(path.c_str(), false);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUp();
    if (size == 0)
        return 0;
    const std::string_view content = bytesOf(data + 1, size - 1);
    const std::size_t which = data[0] % kFiles.size();
    Scratch folder("store");
    writeFile(folder / kFiles[which], content);
    if (which == 5) {
        readReportData(folder / kFiles[which]);
        return 0;
    }

    std::unique_ptr<TRawFileZALBDatabase> store;
    if (!answers([&] { store = std::make_unique<TRawFileZALBDatabase>(folder.path().string()); }))
        return 0;
    store->takeWarnings();
    openSaveAndClose(*store);
    answers([&] { store->rebuildStudyIndex(); });
    answers([&] { store->rebuildPatientIndex(); });
    answers([&] { store->saveHeadings(); });
    answers([&] { store->saveAuxTables(); });
    if (which == 0) {
        studyStruct header;
        patientStruct patient;
        answers([&] { store->readStudyFile((folder / kFiles[0]).string(), &header); });
        answers([&] { store->readPatientFile((folder / kFiles[0]).string(), &patient); });
        Scratch incoming("incoming");
        writeFile(incoming / "00000009.zalb", content);
        answers([&] { store->importStudyFiles((incoming / "00000009.*").string()); });
        openSaveAndClose(*store);
    }
    // A second start reads back everything the first one wrote.
    store.reset();
    answers([&] { store = std::make_unique<TRawFileZALBDatabase>(folder.path().string()); });
    return 0;
}
