#pragma once
// Records the store keeps about open studies and imports in progress.
#include "study/StoreFiles.h"
#include "study/ZALBDatabase.h"

#include <memory>
#include <string>
#include <vector>

// A study handed out by createStudy or openStudy, with the series and report
// data the store made for it; all three are released together.
struct TRawFileZALBDatabase::OpenStudy {
    TZALBStudy* study = nullptr;
    TSignal* signal = nullptr;
    TZALBReportData* reportData = nullptr;

    OpenStudy() = default;
    OpenStudy(const OpenStudy&) = delete;
    OpenStudy& operator=(const OpenStudy&) = delete;
    ~OpenStudy();
};

// One incoming study whose files wait, checked, in temporary files of the
// store folder until it gets its number.
struct TRawFileZALBDatabase::StagedStudy {
    struct File {
        std::string extension; // ".zalb", ".report", ...
        std::unique_ptr<zalb::store::TempFile> temp;
    };
    zalb::Message origin; // names the source in messages
    std::vector<File> files;
    studyStruct record;
    patientStruct patient;
};

namespace zalb::store {

// Saves a change already made in memory; a failed save undoes it and passes the
// failure on, so memory and files agree.
template <typename Save, typename Undo>
void saveOrUndo(Save save, Undo undo)
{
    try {
        save();
    } catch (...) {
        undo();
        throw;
    }
}

} // namespace zalb::store
