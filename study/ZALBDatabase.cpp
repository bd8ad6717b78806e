// The store object, its two indexes ("STUDIES", "PATIENTS"), numbering,
// enumeration, patients, deletion and the rebuilding of the indexes.
#include "study/ZALBDatabase.h"

#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"
#include "platform/Xml.h"
#include "study/StoreFiles.h"
#include "study/StoreInternals.h"

#include <algorithm>
#include <array>
#include <span>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;
using zalb::codec::utf8Truncate;
using zalb::store::saveOrUndo;
using zalb::store::trimmed;
using zalb::xml::Document;
using zalb::xml::Element;

TZALBDatabase* zalbDatabase = nullptr;

TZALBDatabase::TZALBDatabase() = default;
TZALBDatabase::~TZALBDatabase() = default;

std::vector<zalb::Message> TZALBDatabase::takeWarnings() {
    std::vector<zalb::Message> taken;
    taken.swap(warnings);
    return taken;
}

namespace {

const char* statusWord(int status) {
    switch (status) {
    case 0:
        return "NEW_STUDY";
    case 1:
        return "ACQUIRED_STUDY";
    case 2:
        return "PROCESSED_STUDY";
    default:
        return nullptr;
    }
}

// A status word that is none of the three reads as acquired: a stored study
// must neither vanish from the lists nor have its report data reset.
int statusOfWord(const std::string& word) {
    if (word == "NEW_STUDY")
        return 0;
    if (word == "PROCESSED_STUDY")
        return 2;
    return 1;
}

std::string textOf(const Element& element, const char* tag, size_t width) {
    std::string text = element.firstDescendant(tag).text();
    return width == 0 ? text : utf8Truncate(text, width - 1);
}

// The "id" attribute: 0 when absent, an error naming `where` when it is no number.
int idAttribute(const Element& element, const std::string& where) {
    if (!element.hasAttribute("id"))
        return 0;
    std::string text = element.attribute("id");
    auto value = zalb::store::parseInt(text);
    if (!value)
        throw zalb::Failure(N_("%s: the id \"%s\" is not a number"), {where, text});
    return *value;
}

} // namespace

TRawFileZALBDatabase::TRawFileZALBDatabase()
    : TRawFileZALBDatabase((zalb::folders::commonAppDataFolder() / "ZALBDB").string()) {}

TRawFileZALBDatabase::TRawFileZALBDatabase(const std::string& storeFolder) : config("Software\\ZALB\\DB") {
    rootDir = storeFolder;
    while (rootDir.size() > 1 && rootDir.back() == '/')
        rootDir.pop_back();
    construct();
}

void TRawFileZALBDatabase::construct() {
    zalb::folders::createFolders(rootDir);
    loadStudyIndex();
    loadPatientIndex();
    loadHeadings();
    loadAuxTables();
}

TRawFileZALBDatabase::~TRawFileZALBDatabase() = default;

std::string TRawFileZALBDatabase::pathOf(const char* fileName) const { return rootDir + "/" + fileName; }

std::string TRawFileZALBDatabase::studyPath(int number) const {
    return rootDir + "/" + zalb::store::numberedName(number, ".zalb");
}

std::string TRawFileZALBDatabase::reportPath(int number) const {
    return rootDir + "/" + zalb::store::numberedName(number, ".report");
}

// An unreadable file is renamed, never overwritten, so the user can recover it.
void TRawFileZALBDatabase::keepAside(const std::string& path, const zalb::Message& reason) {
    std::string stamp = zalb::datetime::toStamp(zalb::datetime::now());
    std::string aside = path + ".unreadable-" + stamp;
    for (int i = 2; fs::exists(aside); ++i)
        aside = path + ".unreadable-" + stamp + "-" + std::to_string(i);
    std::error_code error;
    fs::rename(path, aside, error);
    if (error)
        throw zalb::Failure(N_("Cannot move aside %s"), {path, error.message()});
    warnings.push_back(zalb::Message(N_("%s; the file was kept as %s"), {reason, aside}));
}

// ---- Index elements ------------------------------------------------------

namespace {

// The texts of a study record, looked up anywhere below its element, with the
// width of their field (0: never cut).
struct StudyText {
    std::string_view tag;
    size_t width;
    std::string studyStruct::*field;
};
constexpr StudyText studyTexts[] = {
    {"studyDateTime", 16, &studyStruct::studyDateTime},
    {"recordingDateTime", 16, &studyStruct::recordingDateTime},
    {"patientAge", 10, &studyStruct::patientAge},
    {"patientWeight", 10, &studyStruct::patientWeight},
    {"patientHeight", 10, &studyStruct::patientHeight},
    {"institutionName", 50, &studyStruct::institutionName},
    {"doctorName", 50, &studyStruct::doctorName},
    {"referringDoctorName", 50, &studyStruct::referringDoctorName},
    {"treatment", 100, &studyStruct::treatment},
    {"indication", 100, &studyStruct::indication},
    {"comments", 100, &studyStruct::comments},
    {"conclusions", 0, &studyStruct::conclusions}, // rich text: never cut
};

// Every name readStudyElement looks up.
constexpr std::array<std::string_view, std::size(studyTexts) + 1> studyTags = [] {
    std::array<std::string_view, std::size(studyTexts) + 1> tags{};
    tags[0] = "status";
    for (size_t k = 0; k < std::size(studyTexts); ++k)
        tags[k + 1] = studyTexts[k].tag;
    return tags;
}();

} // namespace

studyStruct TRawFileZALBDatabase::readStudyElement(const Element& element) {
    studyStruct record;
    record.id = idAttribute(element, "study");
    record.patientId = record.id;
    record.status = statusOfWord(element.firstDescendant("status").text());
    for (const StudyText& text : studyTexts) {
        std::string value = element.firstDescendant(text.tag).text();
        record.*text.field = text.width == 0 ? std::move(value) : utf8Truncate(value, text.width - 1);
    }
    return record;
}

void TRawFileZALBDatabase::writeStudyElement(Element& parent, const studyStruct& record) {
    Element study = parent.appendChild("study");
    study.setAttribute("id", std::to_string(record.id));
    study.appendTextChild("patientId", std::to_string(record.patientId));
    if (const char* word = statusWord(record.status))
        study.appendTextChild("status", word);
    study.appendTextChild("studyDateTime", record.studyDateTime);
    study.appendTextChild("recordingDateTime", record.recordingDateTime);
    study.appendTextChild("patientAge", trimmed(record.patientAge));
    study.appendTextChild("patientWeight", trimmed(record.patientWeight));
    study.appendTextChild("patientHeight", trimmed(record.patientHeight));
    study.appendTextChild("institutionName", trimmed(record.institutionName));
    study.appendTextChild("doctorName", trimmed(record.doctorName));
    study.appendTextChild("referringDoctorName", trimmed(record.referringDoctorName));
    study.appendTextChild("treatment", trimmed(record.treatment));
    study.appendTextChild("indication", trimmed(record.indication));
    study.appendTextChild("comments", trimmed(record.comments));
    study.appendTextChild("conclusions", trimmed(record.conclusions));
}

patientStruct TRawFileZALBDatabase::readPatientElement(const Element& element) {
    patientStruct record;
    record.id = idAttribute(element, "patient");
    record.name = textOf(element, "name", 50);
    record.surname = textOf(element, "surname", 50);
    record.gender = textOf(element, "gender", 10);
    record.birthDate = textOf(element, "birthDate", 16);
    record.personID = textOf(element, "personID", 50);
    record.hospitalID = textOf(element, "hospitalID", 50);
    record.socialSecurity = textOf(element, "socialSecurity", 50);
    record.address = textOf(element, "address", 50);
    record.city = textOf(element, "city", 50);
    record.state = textOf(element, "state", 50);
    record.phoneNumber = textOf(element, "phoneNumber", 50);
    return record;
}

void TRawFileZALBDatabase::writePatientElement(Element& parent, const patientStruct& record) {
    Element patient = parent.appendChild("patient");
    patient.setAttribute("id", std::to_string(record.id));
    patient.appendTextChild("name", trimmed(record.name));
    patient.appendTextChild("surname", trimmed(record.surname));
    patient.appendTextChild("gender", trimmed(record.gender));
    patient.appendTextChild("birthDate", trimmed(record.birthDate));
    patient.appendTextChild("personID", trimmed(record.personID));
    patient.appendTextChild("hospitalID", trimmed(record.hospitalID));
    patient.appendTextChild("socialSecurity", trimmed(record.socialSecurity));
    patient.appendTextChild("address", trimmed(record.address));
    patient.appendTextChild("city", trimmed(record.city));
    patient.appendTextChild("state", trimmed(record.state));
    patient.appendTextChild("phoneNumber", trimmed(record.phoneNumber));
}

// ---- Index files -----------------------------------------------------------

void TRawFileZALBDatabase::loadIndex(const char* fileName, const char* what,
                                     const std::function<void(const Element&)>& read,
                                     void (TRawFileZALBDatabase::*rebuild)()) {
    std::string path = pathOf(fileName);
    if (!fs::exists(path)) {
        (this->*rebuild)();
        return;
    }
    std::string bytes = zalb::readFile(path);
    try {
        Document doc = Document::parseMemory(bytes, path);
        read(doc.root());
        return;
    } catch (const zalb::Failure& failure) {
        keepAside(path, zalb::Message(N_("The %s could not be read (%s)"), {zalb::Message(what), failure.message()}));
    }
    try {
        (this->*rebuild)();
        warnings.push_back(zalb::Message(N_("The %s was rebuilt from the study files"), {zalb::Message(what)}));
    } catch (const zalb::Failure& failure) {
        warnings.push_back(zalb::Message(N_("The %s could not be rebuilt"), {zalb::Message(what), failure.message()}));
    }
}

void TRawFileZALBDatabase::loadStudyIndex() {
    studies.clear();
    loadIndex("STUDIES", N_("study index"), [this](const Element& root) {
        std::vector<studyStruct> loaded;
        for (Element study = root.firstChild("study"); study; study = study.nextSibling("study"))
            loaded.push_back(readStudyElement(study));
        studies = std::move(loaded);
    }, &TRawFileZALBDatabase::rebuildStudyIndex);
}

void TRawFileZALBDatabase::loadPatientIndex() {
    patients.clear();
    loadIndex("PATIENTS", N_("patient index"), [this](const Element& root) {
        std::vector<patientStruct> loaded;
        for (Element patient = root.firstChild("patient"); patient; patient = patient.nextSibling("patient"))
            loaded.push_back(readPatientElement(patient));
        patients = std::move(loaded);
    }, &TRawFileZALBDatabase::rebuildPatientIndex);
}

void TRawFileZALBDatabase::saveStudyIndex() {
    Document doc = Document::create("studyTable");
    Element root = doc.root();
    root.setAttribute("version", "1");
    for (const studyStruct& record : studies)
        writeStudyElement(root, record);
    studyCursor = static_cast<int>(studies.size());
    doc.save(pathOf("STUDIES"));
}

void TRawFileZALBDatabase::savePatientIndex() {
    Document doc = Document::create("patientTable");
    Element root = doc.root();
    root.setAttribute("version", "1");
    for (const patientStruct& record : patients)
        writePatientElement(root, record);
    patientCursor = static_cast<int>(patients.size());
    doc.save(pathOf("PATIENTS"));
}

// ---- Rebuilding --------------------------------------------------------------

// The ordinary, not hidden "*.zalb" files of the folder, by name.
std::vector<std::string> TRawFileZALBDatabase::studyFilesOfFolder() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(rootDir)) {
        std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.' || entry.path().extension() != ".zalb")
            continue;
        std::error_code error;
        if (!entry.is_regular_file(error) || entry.is_symlink(error))
            continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// Parses a study file for a rebuild: nullopt (with a warning) when it is no
// well-formed XML; a file that cannot be read raises. The measurements are
// checked but not kept, unless one of `wanted` lies among them.
std::optional<Document> parseStudyFile(const std::string& path, std::vector<zalb::Message>& warnings,
                                       std::span<const std::string_view> wanted) {
    std::string bytes = zalb::readFile(path);
    try {
        return Document::parseMemory(bytes, path, zalb::xml::Selection{"resultSet", wanted});
    } catch (const zalb::Failure& failure) {
        warnings.push_back(zalb::Message(N_("Left out of the index"), {failure.message()}));
        return std::nullopt;
    }
}

// The study number of a file: the number of its name, under which the store
// opens, saves and deletes it; the root's "id" only for a name that is no
// number. A file copied in under another name (an interrupted import) would
// otherwise enter under a number whose file is another study or none.
int numberOfStudyFile(const Element& root, const std::string& path, std::vector<zalb::Message>& warnings) {
    int id = idAttribute(root, path);
    auto number = zalb::store::numberOfName(fs::path(path).filename().string());
    if (!number)
        return id;
    if (id != 0 && id != *number)
        warnings.push_back(
            zalb::Message(N_("%s says it is study %s; it is listed under its name"), {path, std::to_string(id)}));
    return *number;
}

} // namespace

void TRawFileZALBDatabase::rebuildStudyIndex() {
    std::vector<studyStruct> rebuilt;
    for (const std::string& name : studyFilesOfFolder()) {
        std::string path = rootDir + "/" + name;
        auto doc = parseStudyFile(path, warnings, studyTags);
        if (!doc)
            continue;
        Element root = doc->root();
        // Read on the root: the values are found inside its "study" child.
        int number = numberOfStudyFile(root, path, warnings);
        studyStruct record = readStudyElement(root);
        record.id = number;
        record.patientId = number;
        if (record.id == 0) {
            warnings.push_back(
                zalb::Message(N_("Left out of the index"), {zalb::Message(N_("%s has no study number"), {path})}));
            continue;
        }
        rebuilt.push_back(std::move(record));
    }
    std::swap(studies, rebuilt);
    saveOrUndo([&] { saveStudyIndex(); }, [&] { std::swap(studies, rebuilt); });
}

void TRawFileZALBDatabase::rebuildPatientIndex() {
    std::vector<patientStruct> rebuilt;
    for (const std::string& name : studyFilesOfFolder()) {
        std::string path = rootDir + "/" + name;
        auto doc = parseStudyFile(path, warnings, {}); // only the root's "patient" child is read
        if (!doc)
            continue;
        Element root = doc->root();
        patientStruct record;
        if (Element patient = root.firstChild("patient"))
            record = readPatientElement(patient);
        std::vector<zalb::Message> once; // the study index rebuild tells it
        record.id = numberOfStudyFile(root, path, once);
        if (record.id == 0)
            continue;
        rebuilt.push_back(std::move(record));
    }
    std::swap(patients, rebuilt);
    saveOrUndo([&] { savePatientIndex(); }, [&] { std::swap(patients, rebuilt); });
}

// ---- Numbering and enumeration -------------------------------------------------

int TRawFileZALBDatabase::nextStudyNumber() {
    int highest = 0;
    for (const studyStruct& record : studies)
        highest = std::max(highest, record.id);
    studyCursor = static_cast<int>(studies.size());
    // Files of a number the index does not know (a lost index, a half-finished
    // copy) are never overwritten by a new study.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(rootDir, error)) {
        if (auto number = zalb::store::numberOfName(entry.path().filename().string()))
            highest = std::max(highest, *number);
    }
    if (error)
        throw zalb::Failure(N_("Cannot read the folder %s"), {rootDir, error.message()});
    return highest + 1;
}

int TRawFileZALBDatabase::nextFreeNumber() {
    int next = nextStudyNumber();
    for (const patientStruct& record : patients)
        next = std::max(next, record.id + 1);
    return next;
}

bool TRawFileZALBDatabase::numberIsOnlyAPatient(int number) {
    if (std::none_of(patients.begin(), patients.end(), [&](const auto& p) { return p.id == number; }))
        return false;
    if (std::any_of(studies.begin(), studies.end(), [&](const auto& s) { return s.id == number; }))
        return false;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(rootDir, error)) {
        if (zalb::store::numberOfName(entry.path().filename().string()) == number)
            return false;
    }
    if (error)
        throw zalb::Failure(N_("Cannot read the folder %s"), {rootDir, error.message()});
    return true;
}

namespace {

// Enumeration of an index: "first" starts the cursor over, "next" moves it on
// and stays past the end once there.
template <typename Record>
bool firstOf(const std::vector<Record>& records, int& cursor, Record* out) {
    cursor = 0;
    if (records.empty())
        return false;
    *out = records[0];
    return true;
}

template <typename Record>
bool nextOf(const std::vector<Record>& records, int& cursor, Record* out) {
    if (cursor < static_cast<int>(records.size()))
        ++cursor;
    if (cursor >= static_cast<int>(records.size()))
        return false;
    *out = records[static_cast<size_t>(cursor)];
    return true;
}

} // namespace

bool TRawFileZALBDatabase::getFirstStudy(studyStruct* out) { return firstOf(studies, studyCursor, out); }

bool TRawFileZALBDatabase::getNextStudy(studyStruct* out) { return nextOf(studies, studyCursor, out); }

bool TRawFileZALBDatabase::getFirstPatient(patientStruct* out) { return firstOf(patients, patientCursor, out); }

bool TRawFileZALBDatabase::getNextPatient(patientStruct* out) { return nextOf(patients, patientCursor, out); }

// ---- Patients ------------------------------------------------------------------

void TRawFileZALBDatabase::addPatient(patientStruct* record) {
    // A patient added before its study (patient dialog, new-study road) must
    // not take the number of another such patient.
    record->id = nextFreeNumber();
    patients.push_back(*record);
    saveOrUndo([&] { savePatientIndex(); }, [&] { patients.pop_back(); });
}

void TRawFileZALBDatabase::updatePatient(const patientStruct* record) {
    auto found = std::find_if(patients.begin(), patients.end(), [&](const auto& p) { return p.id == record->id; });
    std::optional<patientStruct> previous;
    if (found != patients.end()) {
        previous = *found;
        *found = *record;
    }
    saveOrUndo([&] { savePatientIndex(); },
               [&] {
                   if (previous)
                       *found = *previous;
               });
}

void TRawFileZALBDatabase::deletePatient(int id) {
    auto found = std::find_if(patients.begin(), patients.end(), [&](const auto& p) { return p.id == id; });
    std::vector<patientStruct> before = patients;
    if (found != patients.end())
        patients.erase(found);
    saveOrUndo([&] { savePatientIndex(); }, [&] { patients = std::move(before); });
}

bool TRawFileZALBDatabase::findPatient(int id, patientStruct* out) {
    patientCursor = 0;
    for (const patientStruct& record : patients) {
        if (record.id == id) {
            *out = record;
            return true;
        }
    }
    *out = patientStruct{};
    return false;
}

// ---- Deletion ------------------------------------------------------------------

void TRawFileZALBDatabase::deleteStudy(int number) {
    if (isStudyOpen(number))
        return;
    auto found = std::find_if(studies.begin(), studies.end(), [&](const auto& s) { return s.id == number; });
    if (found != studies.end()) {
        studyStruct removed = *found;
        auto at = found - studies.begin();
        studies.erase(found);
        saveOrUndo([&] { saveStudyIndex(); }, [&] { studies.insert(studies.begin() + at, removed); });
    }
    // The index goes first: files that cannot be removed are found again by a rebuild.
    std::string prefix = zalb::store::numberedName(number, ".");
    std::vector<fs::path> doomed;
    for (const fs::directory_entry& entry : fs::directory_iterator(rootDir)) {
        std::string name = entry.path().filename().string();
        std::error_code error;
        if (name.rfind(prefix, 0) == 0 && entry.is_regular_file(error))
            doomed.push_back(entry.path());
    }
    for (const fs::path& path : doomed) {
        std::error_code error;
        fs::remove(path, error);
        if (error)
            throw zalb::Failure(N_("Cannot delete %s"), {path.string(), error.message()});
    }
    zalb::store::syncFolder(rootDir);
}
