// The import dialog's scan of a folder of 24-hour study files (96
// measurements at 15 minutes, written by the store itself): 500 files.
#include "platform/DateTime.h"
#include "study/Signal.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "ui/FormImport.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path& scratch()
{
    static fs::path root = [] {
        std::string pattern = (fs::temp_directory_path() / "zalb-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        setenv("XDG_CONFIG_HOME", (fs::path(pattern) / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (fs::path(pattern) / "data").c_str(), 1);
        std::atexit([] {
            std::error_code e;
            fs::remove_all(scratch(), e);
        });
        return fs::path(pattern);
    }();
    return root;
}

// One study file as the store writes it, copied `count` times into a folder.
fs::path folderOf(int count)
{
    const fs::path folder = scratch() / ("import-" + std::to_string(count));
    if (fs::exists(folder))
        return folder;
    const fs::path store = scratch() / "store";
    {
        TRawFileZALBDatabase db(store.string());
        auto* signal = new TRawFileSignal<signed char>();
        for (int i = 0; i < 96; ++i) {
            TSignal::dataStruct record;
            record.id = i + 1;
            record.PS = record.PS_ADQ = static_cast<std::uint16_t>(110 + i % 40);
            record.PD = record.PD_ADQ = static_cast<std::uint16_t>(70 + i % 20);
            record.FC = record.FC_ADQ = static_cast<std::uint16_t>(60 + i % 30);
            record.time = zalb::datetime::encodeDateTime(2024, 3, 4, 10, 0, 0) + i * 15.0 / 1440.0;
            TSignal::computeDerived(record);
            signal->append(record);
        }
        patientStruct patient;
        patient.name = "Jos\xc3\xa9";
        patient.surname = "Mu\xc3\xb1oz";
        db.addPatient(&patient);
        studyStruct header;
        header.status = TZALBStudy::ACQUIRED_STUDY;
        header.studyDateTime = header.recordingDateTime = "20240304100000";
        header.sleepTime = "23:00";
        header.wakeupTime = "07:00";
        TZALBStudy* study = db.createStudy(&header, signal);
        db.saveStudy(study);
        db.closeStudy(study);
    }
    fs::create_directories(folder);
    for (int id = 1; id <= count; ++id) {
        char name[32];
        std::snprintf(name, sizeof name, "%08d.zalb", id);
        fs::copy_file(store / "00000001.zalb", folder / name);
    }
    return folder;
}

void BM_ScanImportFolder(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const QString folder = QString::fromStdString(folderOf(count).string());
    zalb::ui::TFormImport dialog;
    for (auto _ : state) {
        dialog.scanFolder(folder);
        if (dialog.fileList->topLevelItemCount() != count)
            state.SkipWithError("not every file listed");
    }
    state.counters["files"] = count;
}
BENCHMARK(BM_ScanImportFolder)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    scratch();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
