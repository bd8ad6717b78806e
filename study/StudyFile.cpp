// Study files "%0.08d.zalb": creating, opening, saving and closing studies,
// and the header readers of the imports.
#include "study/ZALBDatabase.h"

#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"
#include "platform/Xml.h"
#include "study/ReportData.h"
#include "study/Signal.h"
#include "study/StoreInternals.h"
#include "study/ZALBStudy.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using zalb::codec::utf8Truncate;
using zalb::store::saveOrUndo;
using zalb::store::trimmed;
using zalb::xml::Document;
using zalb::xml::Element;

TRawFileZALBDatabase::OpenStudy::~OpenStudy() {
    delete study;
    delete signal;
    delete reportData;
}

namespace {

std::string cut(const char* text, size_t characters) { return utf8Truncate(text ? text : "", characters); }

// Reads and parses a study file; every failure names the file.
Document parseStudy(const std::string& path) {
    std::string bytes = zalb::readFile(path);
    return Document::parseMemory(bytes, path);
}

// Puts `value` in place of the record numbered `id` and saves the index; a failed
// save puts the old record back, so memory and file agree.
template <typename Record, typename Save>
void replaceIndexed(std::vector<Record>& records, int id, const Record& value, Save save)
{
    auto found = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.id == id; });
    if (found == records.end())
        return;
    Record previous = *found;
    *found = value;
    saveOrUndo(save, [&] { *found = previous; });
}

} // namespace

// ---- Protocol and measurements ----------------------------------------------

void TRawFileZALBDatabase::readProtocol(const Element& root, studyStruct* record) {
    Element protocol = root.firstChild("protocol");
    if (!protocol)
        return; // the study keeps its initial protocol
    auto text = [&](const char* tag, size_t characters) {
        return utf8Truncate(protocol.firstDescendant(tag).text(), characters);
    };
    record->sleepTime = text("sleepTime", 5);
    record->sleepFrec = text("sleepFrec", 5);
    record->wakeupTime = text("wakeupTime", 5);
    record->wakeupFrec = text("wakeupFrec", 5);
    record->specialTimeInit = text("specialTimeInit", 5);
    record->specialTimeEnd = text("specialTimeEnd", 5);
    record->specialFrec = text("specialFrec", 5);
    record->asleepPD = text("asleepPD", 3);
    record->asleepPS = text("asleepPS", 3);
    record->awakePD = text("awakePD", 3);
    record->awakePS = text("awakePS", 3);
    record->buttonEnabled = text("buttonEnabled", 1);
    record->displayEnabled = text("displayEnabled", 1);
}

void TRawFileZALBDatabase::writeProtocolElement(Element& root, const studyStruct& record) {
    Element protocol = root.appendChild("protocol");
    protocol.setAttribute("id", "1");
    protocol.appendTextChild("sleepTime", record.sleepTime);
    protocol.appendTextChild("sleepFrec", record.sleepFrec);
    protocol.appendTextChild("wakeupTime", record.wakeupTime);
    protocol.appendTextChild("wakeupFrec", record.wakeupFrec);
    protocol.appendTextChild("specialTimeInit", record.specialTimeInit);
    protocol.appendTextChild("specialTimeEnd", record.specialTimeEnd);
    protocol.appendTextChild("specialFrec", record.specialFrec);
    protocol.appendTextChild("asleepPD", trimmed(record.asleepPD));
    protocol.appendTextChild("asleepPS", trimmed(record.asleepPS));
    protocol.appendTextChild("awakePD", trimmed(record.awakePD));
    protocol.appendTextChild("awakePS", trimmed(record.awakePS));
    protocol.appendTextChild("buttonEnabled", trimmed(record.buttonEnabled));
    protocol.appendTextChild("displayEnabled", trimmed(record.displayEnabled));
}

std::unique_ptr<TRawFileSignal<signed char>> TRawFileZALBDatabase::loadSignal(const Element& root) {
    auto signal = std::make_unique<TRawFileSignal<signed char>>();
    signal->readXml(root.firstChild("resultSet")); // none: an empty series
    return signal;
}

void TRawFileZALBDatabase::writeResultSet(Element& root, TZALBStudy* study) {
    Element resultSet = root.appendChild("resultSet");
    auto* signal = dynamic_cast<TRawFileSignal<signed char>*>(study->getSignal());
    if (signal != nullptr)
        signal->writeXml(resultSet);
    else if (study->getSignal() != nullptr && study->getSignal()->size() > 0)
        throw zalb::Failure(N_("The measurements of study %s cannot be written"),
                            {std::to_string(study->getStudyNumber())});
}

// ---- The study object ------------------------------------------------------------

void TRawFileZALBDatabase::fillStudy(TZALBStudy* study, const studyStruct& record, const patientStruct& patient) {
    study->setStudyDateTime(record.studyDateTime.c_str());
    study->setRecordingDateTime(record.recordingDateTime.c_str());
    if (!record.sleepTime.empty() || !record.wakeupTime.empty()) {
        study->setSleepTime(record.sleepTime.c_str());
        study->setSleepFrec(record.sleepFrec.c_str());
        study->setWakeupTime(record.wakeupTime.c_str());
        study->setWakeupFrec(record.wakeupFrec.c_str());
        study->setSpecialTimeInit(record.specialTimeInit.c_str());
        study->setSpecialTimeEnd(record.specialTimeEnd.c_str());
        study->setSpecialFrec(record.specialFrec.c_str());
    }
    study->setAsleepPD(record.asleepPD.c_str());
    study->setAsleepPS(record.asleepPS.c_str());
    study->setAwakePD(record.awakePD.c_str());
    study->setAwakePS(record.awakePS.c_str());
    study->setProperty("institutionName", record.institutionName.c_str());
    study->setProperty("doctorName", record.doctorName.c_str());
    study->setProperty("referringDoctorName", record.referringDoctorName.c_str());
    study->setProperty("treatment", record.treatment.c_str());
    study->setProperty("indication", record.indication.c_str());
    study->setProperty("comments", record.comments.c_str());
    study->setProperty("conclusions", record.conclusions.c_str());
    study->setProperty("patient/age", record.patientAge.c_str());
    study->setProperty("patient/weight", record.patientWeight.c_str());
    study->setProperty("patient/height", record.patientHeight.c_str());
    study->setProperty("buttonEnabled", record.buttonEnabled.c_str());
    study->setProperty("displayEnabled", record.displayEnabled.c_str());
    study->setProperty("patient/name", patient.name.c_str());
    study->setProperty("patient/surname", patient.surname.c_str());
    study->setProperty("patient/gender", patient.gender.c_str());
    study->setProperty("patient/birthDate", patient.birthDate.c_str());
    study->setProperty("patient/personID", patient.personID.c_str());
    study->setProperty("patient/hospitalID", patient.hospitalID.c_str());
    study->setProperty("patient/socialSecurity", patient.socialSecurity.c_str());
    study->setProperty("patient/address", patient.address.c_str());
    study->setProperty("patient/city", patient.city.c_str());
    study->setProperty("patient/state", patient.state.c_str());
    study->setProperty("patient/phoneNumber", patient.phoneNumber.c_str());
}

TZALBStudy* TRawFileZALBDatabase::createStudy(studyStruct* header, TRawFileSignal<signed char>* signal) {
    auto entry = std::make_unique<OpenStudy>();
    entry->signal = signal; // ours from here on, even when this fails
    int n = nextStudyNumber();
    // The new-study road adds the patient first: their number is the study's
    // when nothing else uses it yet.
    if (header->patientId > 0 && header->patientId != n && numberIsOnlyAPatient(header->patientId))
        n = header->patientId;
    header->id = n;
    header->patientId = n;
    patientStruct patient;
    findPatient(n, &patient);

    entry->study = new TZALBStudy();
    entry->study->setStudyNumber(n);
    entry->study->setPatientId(n);
    entry->study->setStatus(header->status);
    std::string report = reportPath(n);
    const bool createsReport = header->status == TZALBStudy::NEW_STUDY && !fs::exists(report);
    entry->reportData = new TXmlFileZALBReportData(report.c_str(), header->status == TZALBStudy::NEW_STUDY);
    entry->study->setReportData(entry->reportData);
    entry->study->setSignal(signal);
    fillStudy(entry->study, *header, patient);

    studies.push_back(*header);
    saveOrUndo([&] { saveStudyIndex(); },
               [&] {
                   studies.pop_back();
                   std::error_code ignored;
                   if (createsReport) // no study entered: no stray file of its number either
                       fs::remove(report, ignored);
               });
    openStudies.push_back(std::move(entry));
    return openStudies.back()->study;
}

TZALBStudy* TRawFileZALBDatabase::openStudy(int number) {
    auto found = std::find_if(studies.begin(), studies.end(), [&](const auto& s) { return s.id == number; });
    if (found == studies.end())
        return nullptr;
    studyStruct record = *found;
    patientStruct patient;
    findPatient(record.patientId, &patient);

    auto entry = std::make_unique<OpenStudy>();
    entry->study = new TZALBStudy();
    entry->study->setStudyNumber(number);
    entry->study->setPatientId(record.patientId);
    entry->study->setStatus(record.status);

    std::string path = studyPath(number);
    {
        Document doc = parseStudy(path);
        readProtocol(doc.root(), &record);
        try {
            entry->signal = loadSignal(doc.root()).release();
        } catch (const zalb::Failure& failure) {
            throw zalb::Failure(N_("%s: %s"), {path, failure.message()});
        }
    }
    entry->study->setSignal(entry->signal);
    std::string report = reportPath(number);
    entry->reportData = new TXmlFileZALBReportData(report.c_str(), record.status == TZALBStudy::NEW_STUDY);
    entry->study->setReportData(entry->reportData);
    fillStudy(entry->study, record, patient);

    openStudies.push_back(std::move(entry));
    return openStudies.back()->study;
}

void TRawFileZALBDatabase::saveStudy(TZALBStudy* study) {
    const int n = study->getStudyNumber();
    studyStruct record;
    record.id = n;
    record.status = study->getStatus();
    record.patientId = study->getPatientId();
    record.studyDateTime = cut(study->getStudyDateTime(), 15);
    record.recordingDateTime = cut(study->getRecordingDateTime(), 15);
    record.sleepTime = study->getSleepTime();
    record.sleepFrec = study->getSleepFrec();
    record.wakeupTime = study->getWakeupTime();
    record.wakeupFrec = study->getWakeupFrec();
    record.specialTimeInit = study->getSpecialTimeInit();
    record.specialTimeEnd = study->getSpecialTimeEnd();
    record.specialFrec = study->getSpecialFrec();
    record.asleepPD = study->getAsleepPD();
    record.asleepPS = study->getAsleepPS();
    record.awakePD = study->getAwakePD();
    record.awakePS = study->getAwakePS();
    record.patientAge = cut(study->getProperty("patient/age"), 9);
    record.patientWeight = cut(study->getProperty("patient/weight"), 9);
    record.patientHeight = cut(study->getProperty("patient/height"), 9);
    record.institutionName = cut(study->getProperty("institutionName"), 49);
    record.doctorName = cut(study->getProperty("doctorName"), 49);
    record.referringDoctorName = cut(study->getProperty("referringDoctorName"), 49);
    record.treatment = cut(study->getProperty("treatment"), 99);
    record.indication = cut(study->getProperty("indication"), 99);
    record.comments = cut(study->getProperty("comments"), 99);
    record.conclusions = study->getProperty("conclusions"); // rich text: kept whole
    record.buttonEnabled = cut(study->getProperty("buttonEnabled"), 1);
    record.displayEnabled = cut(study->getProperty("displayEnabled"), 1);

    patientStruct patient;
    patient.id = n;
    patient.name = cut(study->getProperty("patient/name"), 39);
    patient.surname = cut(study->getProperty("patient/surname"), 39);
    patient.gender = cut(study->getProperty("patient/gender"), 9);
    patient.birthDate = cut(study->getProperty("patient/birthDate"), 15);
    patient.personID = cut(study->getProperty("patient/personID"), 19);
    patient.hospitalID = cut(study->getProperty("patient/hospitalID"), 19);
    patient.socialSecurity = cut(study->getProperty("patient/socialSecurity"), 29);
    patient.address = cut(study->getProperty("patient/address"), 39);
    patient.city = cut(study->getProperty("patient/city"), 39);
    patient.state = cut(study->getProperty("patient/state"), 39);
    patient.phoneNumber = cut(study->getProperty("patient/phoneNumber"), 29);

    Document doc = Document::create("zalbStudy");
    Element root = doc.root();
    root.setAttribute("version", "1");
    root.setAttribute("id", std::to_string(n));
    root.setAttribute("patientId", std::to_string(record.patientId));
    writePatientElement(root, patient);
    writeStudyElement(root, record);
    writeProtocolElement(root, record);
    writeResultSet(root, study);
    doc.save(studyPath(n)); // a failure leaves the old file and both indexes as they were

    replaceIndexed(studies, n, record, [this] { saveStudyIndex(); });
    replaceIndexed(patients, n, patient, [this] { savePatientIndex(); });
}

void TRawFileZALBDatabase::closeStudy(TZALBStudy* study) {
    // Only a study this store handed out is released, and only once.
    auto found = std::find_if(openStudies.begin(), openStudies.end(), [&](const auto& e) { return e->study == study; });
    if (found == openStudies.end())
        return;
    openStudies.erase(found);
}

bool TRawFileZALBDatabase::isStudyOpen(int number) {
    return std::any_of(openStudies.begin(), openStudies.end(),
                       [&](const auto& e) { return e->study->getStudyNumber() == number; });
}

// ---- Header readers of the imports ----------------------------------------------

bool TRawFileZALBDatabase::readStudyFile(const std::string& path, studyStruct* out) {
    std::string bytes = zalb::readFile(path);
    std::optional<Document> doc;
    try {
        doc.emplace(Document::parseMemory(bytes, path));
    } catch (const zalb::Failure&) {
        return false;
    }
    Element study = doc->root().firstChild("study");
    studyStruct record;
    if (study) {
        try {
            record = readStudyElement(study);
        } catch (const zalb::Failure& failure) {
            throw zalb::Failure(N_("%s: %s"), {path, failure.message()});
        }
    }
    record.patientId = record.id;
    record.status = TZALBStudy::ACQUIRED_STUDY;
    *out = std::move(record);
    return true;
}

bool TRawFileZALBDatabase::readPatientFile(const std::string& path, patientStruct* out) {
    std::string bytes = zalb::readFile(path);
    std::optional<Document> doc;
    try {
        doc.emplace(Document::parseMemory(bytes, path));
    } catch (const zalb::Failure&) {
        return false;
    }
    Element root = doc->root();
    patientStruct record;
    try {
        if (Element patient = root.firstChild("patient"))
            record = readPatientElement(patient);
        std::string id = root.attribute("id");
        auto number = zalb::store::parseInt(id);
        if (!number && root.hasAttribute("id"))
            throw zalb::Failure(N_("the id \"%s\" is not a number"), {id});
        record.id = number.value_or(0);
    } catch (const zalb::Failure& failure) {
        throw zalb::Failure(N_("%s: %s"), {path, failure.message()});
    }
    *out = std::move(record);
    return true;
}
