// Study archives (zip files with a "[zalbArchive]" comment) and the import of
// a study's files from another folder. An incoming study is first copied into
// temporary files of the store folder and checked whole; only then does it get
// its number and enter the indexes, so a failure leaves nothing of that study.
// The studies of an archive come in one by one: a bad one does not keep out
// the good ones.
#include "study/ZALBDatabase.h"

#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Translation.h"
#include "platform/Xml.h"
#include "study/Archive.h"
#include "study/ReportData.h"
#include "study/Signal.h"
#include "study/StoreInternals.h"
#include "study/ZALBStudy.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;
using zalb::store::TempFile;
using zalb::store::trimmed;

namespace {

// The lines of one section of an INI text, normalised as the INI reader does:
// trimmed, blank and ";" lines dropped, "name = value" becomes "name=value".
// nullopt when the text has no such section (section names ignore case).
std::optional<std::vector<std::string>> iniSection(const std::string& text, const std::string& section) {
    std::optional<std::vector<std::string>> lines;
    bool inside = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = trimmed(std::string_view(text).substr(start, end - start));
        start = (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2
                                                                                                      : end + 1;
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            std::string name = line.substr(1, line.size() - 2);
            inside = name.size() == section.size() &&
                     std::equal(name.begin(), name.end(), section.begin(), [](char a, char b) {
                         return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                     });
            if (inside && !lines)
                lines.emplace();
            continue;
        }
        if (!inside)
            continue;
        size_t equals = line.find('=');
        if (equals != std::string::npos)
            line = trimmed(std::string_view(line).substr(0, equals)) + "=" +
                   trimmed(std::string_view(line).substr(equals + 1));
        lines->push_back(line);
    }
    return lines;
}

[[noreturn]] void invalidArchive(const std::string& zipPath) {
    zalb::Message text(N_("El archivo no es válido."));
    text += " " + zipPath;
    throw zalb::Refusal(text);
}

} // namespace

// ---- Staging and entering --------------------------------------------------------

// Reads the staged files as openStudy and the report will: the study file
// whole (header, patient, protocol, measurements) and the report data.
void TRawFileZALBDatabase::checkStagedStudy(StagedStudy& staged) {
    auto find = [&](const char* extension) -> const TempFile* {
        for (const auto& file : staged.files)
            if (file.extension == extension)
                return file.temp.get();
        return nullptr;
    };
    const TempFile* study = find(".zalb");
    if (study == nullptr)
        throw zalb::Failure(N_("Cannot import %s: there is no study file"), {staged.origin});
    try {
        std::string bytes = zalb::readFile(study->path());
        zalb::xml::Document doc = zalb::xml::Document::parseMemory(bytes, staged.origin.text());
        if (!readStudyFile(study->path(), &staged.record) || !readPatientFile(study->path(), &staged.patient))
            throw zalb::Failure(N_("not a study file"));
        studyStruct protocol;
        readProtocol(doc.root(), &protocol);
        loadSignal(doc.root());
    } catch (const zalb::Failure& failure) {
        // The temporary name means nothing to the user.
        throw zalb::Failure(N_("Cannot import %s"),
                            {staged.origin, failure.message().replaced(study->path(), staged.origin.text())});
    }
    if (const TempFile* report = find(".report")) {
        try {
            TXmlFileZALBReportData check(report->path().c_str(), false);
        } catch (const zalb::Failure& failure) {
            throw zalb::Failure(N_("Cannot import the report data of %s"), {staged.origin, failure.message()});
        }
    }
}

// Gives a checked study a free number and enters it as an acquired study.
int TRawFileZALBDatabase::enterStagedStudy(StagedStudy& staged) {
    const int n = nextFreeNumber(); // never the number of a patient waiting for their study
    const std::vector<studyStruct> studiesBefore = studies;
    const std::vector<patientStruct> patientsBefore = patients;
    bool patientsWritten = false, studiesWritten = false;
    std::vector<std::string> placed;
    try {
        for (auto& file : staged.files) {
            std::string destination = rootDir + "/" + zalb::store::numberedName(n, file.extension);
            file.temp->commit(destination);
            placed.push_back(destination);
        }
        staged.record.id = n;
        staged.record.patientId = n;
        staged.patient.id = n; // the study's own number, also when numbering skipped files
        patients.push_back(staged.patient);
        savePatientIndex(); // a write that fails leaves the old file whole
        patientsWritten = true;
        studies.push_back(staged.record);
        saveStudyIndex();
        studiesWritten = true;
        TZALBStudy* study = openStudy(n);
        study->setPatientId(n);
        try {
            saveStudy(study); // the file again, with its new numbers
        } catch (...) {
            closeStudy(study);
            throw;
        }
        closeStudy(study);
    } catch (...) {
        // Back to the store as it was: the records it held before, and no file
        // of the number once no index names it any more. Should an index file
        // not go back, the files stay: an index naming a missing study is
        // worse than a study a rebuild finds again.
        studies = studiesBefore;
        patients = patientsBefore;
        bool restored = true;
        try {
            if (studiesWritten)
                saveStudyIndex();
            if (patientsWritten)
                savePatientIndex();
        } catch (const std::exception& failure) {
            restored = false;
            warnings.push_back(zalb::Message(N_("The files of study %s were kept after a failed import"),
                                             {std::to_string(n), zalb::messageOf(failure)}));
        }
        if (restored) {
            for (const std::string& path : placed)
                ::unlink(path.c_str());
        }
        throw;
    }
    return n;
}

// ---- Archives ----------------------------------------------------------------------

void TRawFileZALBDatabase::exportArchive(const std::vector<std::string>& numbers, const std::string& zipPath) {
    std::string comment = "[zalbArchive]";
    TZipFileCreator creator;
    for (const std::string& text : numbers) {
        auto n = zalb::store::parseInt(text);
        if (!n)
            throw zalb::Failure(N_("\"%s\" is not a study number"), {text});
        if (fs::exists(studyPath(*n)))
            creator.AddFile(studyPath(*n));
        if (fs::exists(reportPath(*n)))
            creator.AddFile(reportPath(*n));
        comment += "\nStudyID=" + text;
    }
    comment += "\n \n";
    creator.SetComment(comment);
    creator.SaveToFile(zipPath);
}

ArchiveRestoreResult TRawFileZALBDatabase::restoreArchive(const std::string& zipPath) {
    TZipFileExtractor extractor(zipPath);
    std::vector<int> ids;
    if (auto lines = iniSection(extractor.GetComment(), "zalbArchive")) {
        for (const std::string& line : *lines) {
            if (line.rfind("StudyID=", 0) != 0)
                break;
            int id = zalb::store::parseInt(std::string_view(line).substr(8)).value_or(0);
            if (id == 0)
                break;
            ids.push_back(id);
        }
    }
    if (ids.empty())
        invalidArchive(zipPath);

    ArchiveRestoreResult result;
    for (int id : ids) {
        StagedStudy incoming;
        incoming.origin = zalb::Message(N_("%s in %s"), {zalb::store::numberedName(id, ".zalb"), zipPath});
        try {
            for (const char* extension : {".zalb", ".report"}) {
                std::string entry = zalb::store::numberedName(id, extension);
                auto temp = std::make_unique<TempFile>(rootDir);
                try {
                    if (extractor.LocateAndExtractFile(entry, temp->path()))
                        incoming.files.push_back({extension, std::move(temp)});
                } catch (const std::exception& failure) {
                    throw zalb::Failure(N_("Cannot import %s in %s"), {entry, zipPath, zalb::messageOf(failure)});
                }
            }
            checkStagedStudy(incoming);
            result.restored.push_back(enterStagedStudy(incoming));
        } catch (const std::exception& failure) {
            zalb::Message reason = zalb::messageOf(failure);
            if (reason.text().find(zalb::store::numberedName(id, ".zalb")) == std::string::npos)
                reason = zalb::Message(N_("Cannot import %s"), {incoming.origin, reason});
            result.failed.push_back(reason);
        }
    }
    return result;
}

int TRawFileZALBDatabase::importArchive(const std::string& zipPath) {
    ArchiveRestoreResult result = restoreArchive(zipPath);
    if (!result.failed.empty()) {
        zalb::Message message(N_("Not every study of %s was restored"), {zipPath});
        if (!result.restored.empty()) {
            std::string numbers;
            for (int n : result.restored)
                numbers += (numbers.empty() ? "" : " ") + std::to_string(n);
            message += zalb::Message(N_(" (restored as %s)"), {numbers});
        }
        for (const zalb::Message& reason : result.failed)
            message += zalb::Message(N_("; %s"), {reason});
        throw zalb::Failure(message);
    }
    return result.restored.back();
}

// ---- Files of another folder ----------------------------------------------------------

void TRawFileZALBDatabase::importStudyFiles(const std::string& pattern) {
    fs::path given(pattern);
    fs::path folder = given.parent_path();
    std::string base = given.filename().string();
    if (base.size() >= 2 && base.compare(base.size() - 2, 2, ".*") == 0)
        base.resize(base.size() - 2);
    if (base.empty())
        throw zalb::Failure(N_("Cannot import %s: no study file named"), {pattern});

    // The set: ordinary, not hidden files named base + one extension; the
    // name is compared literally, so '*', '?' and '[' in it match only themselves.
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.empty() ? "." : folder, error)) {
        std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.' || name.size() <= base.size() + 1)
            continue;
        if (name.compare(0, base.size(), base) != 0 || name[base.size()] != '.')
            continue;
        if (name.find('.', base.size() + 1) != std::string::npos)
            continue;
        std::error_code ignored;
        if (!fs::is_regular_file(fs::symlink_status(entry.path(), ignored)))
            continue;
        names.push_back(name);
    }
    if (error)
        throw zalb::Failure(N_("Cannot import %s"), {pattern, error.message()});
    std::sort(names.begin(), names.end());

    StagedStudy incoming;
    incoming.origin = (folder / (base + ".zalb")).string();
    std::vector<std::string> failed;
    std::optional<zalb::Message> reason;
    for (const std::string& name : names) {
        auto temp = std::make_unique<TempFile>(rootDir);
        try {
            zalb::store::copyInto((folder / name).string(), *temp);
        } catch (const zalb::Failure& failure) {
            failed.push_back(name);
            if (!reason)
                reason = failure.message();
            continue;
        }
        incoming.files.push_back({fs::path(name).extension().string(), std::move(temp)});
    }
    if (!failed.empty()) {
        std::string list;
        for (const std::string& name : failed)
            list += (list.empty() ? "" : ", ") + name;
        throw zalb::Failure(N_("Cannot import %s from %s"), {list, folder.string(), *reason});
    }
    checkStagedStudy(incoming);
    enterStagedStudy(incoming);
}
