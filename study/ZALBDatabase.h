#pragma once
#include "platform/Errors.h"
#include "platform/Registry.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TZALBStudy;
class TSignal;
class TZALBReportData;
template <typename T> class TRawFileSignal;

namespace zalb::xml {
class Element;
}

// The study store: patients, studies, their indexes, configuration values,
// letterheads, auxiliary lists and archives, kept as files in one folder.
// Texts are UTF-8 in memory and ISO-8859-1 in the files; the width limits of
// the records count characters.

// Study index record, also the header the new-study road gives createStudy.
// The protocol fields and the two flags are only meaningful in such a header
// and in the record saveStudy builds; the index file does not hold them.
struct studyStruct {
    int id = 0;
    int patientId = 0;
    int status = 0; // NEW_STUDY, ACQUIRED_STUDY or PROCESSED_STUDY
    std::string studyDateTime;     // "yyyymmddhhnnss"
    std::string recordingDateTime; // "yyyymmddhhnnss"
    std::string sleepTime, sleepFrec, wakeupTime, wakeupFrec, specialTimeInit, specialTimeEnd, specialFrec;
    std::string asleepPD, asleepPS, awakePD, awakePS;
    std::string patientAge, patientWeight, patientHeight;
    std::string institutionName, doctorName, referringDoctorName;
    std::string treatment, indication, comments;
    std::string conclusions; // rich text, kept whole
    std::string buttonEnabled, displayEnabled;
};

// Patient record; its id is the number of the study it belongs to.
struct patientStruct {
    int id = 0;
    std::string name, surname, gender, birthDate, personID, hospitalID, socialSecurity, address, city, state,
        phoneNumber;
};

// What restoring an archive did: the new numbers of the studies restored, in
// archive order, and one message per study that could not be restored, naming
// its entry and the reason.
struct ArchiveRestoreResult {
    std::vector<int> restored;
    std::vector<zalb::Message> failed;
};

// One report letterhead; `selected` is "true" for the default one.
struct HeadingData {
    std::string name, department, logo, data0, data1, selected;
};

class TZALBDatabase {
public:
    TZALBDatabase();
    virtual ~TZALBDatabase();
    TZALBDatabase(const TZALBDatabase&) = delete;
    TZALBDatabase& operator=(const TZALBDatabase&) = delete;

    // Enters a new study (its number written back into the header's id and
    // patientId). A header whose patientId names a patient record that no
    // study or study file uses gives the study that number, so the patient
    // added for it is its own; otherwise the study gets nextStudyNumber. The
    // store takes over the signal: it is released with the study by closeStudy.
    virtual TZALBStudy* createStudy(studyStruct* header, TRawFileSignal<signed char>* signal) = 0;
    // Null for a number that is not in the index; raises when its files cannot be read.
    virtual TZALBStudy* openStudy(int number) = 0;
    virtual void saveStudy(TZALBStudy* study) = 0;
    // Releases the study with its series and report data.
    virtual void closeStudy(TZALBStudy* study) = 0;
    // Does nothing while the study is open.
    virtual void deleteStudy(int number) = 0;
    virtual bool isStudyOpen(int number) = 0;
    virtual void rebuildPatientIndex() = 0;
    virtual void rebuildStudyIndex() = 0;
    // Gives the record a number above every study, patient record and study
    // file, so two patients added before their studies never share one.
    virtual void addPatient(patientStruct* record) = 0;
    virtual void updatePatient(const patientStruct* record) = 0;
    virtual void deletePatient(int id) = 0;
    // False, with `out` emptied, when no record has that id.
    virtual bool findPatient(int id, patientStruct* out) = 0;
    // One shared cursor per index: no other store call between getNext... calls.
    virtual bool getFirstStudy(studyStruct* out) = 0;
    virtual bool getNextStudy(studyStruct* out) = 0;
    virtual bool getFirstPatient(patientStruct* out) = 0;
    virtual bool getNextPatient(patientStruct* out) = 0;
    virtual void saveAuxTables() {}
    virtual void saveAuxTable1() {}
    virtual void saveAuxTable2() {}
    virtual void saveAuxTable3() {}
    virtual void saveAuxTable4() {}
    virtual void saveAuxTable5() {}
    virtual void saveAuxTable6() {}
    virtual std::string getDefaultConfig(const std::string& key) = 0;
    // The stored text, or the key's default when it is missing or empty.
    virtual std::string readConfigString(const std::string& key) = 0;
    // 0.0 when missing; raises when the stored value is no float.
    virtual void readConfigFloat(const std::string& key, double* out) = 0;
    virtual void writeConfigString(const std::string& key, const std::string& value) = 0;
    virtual void writeConfigFloat(const std::string& key, double value) = 0;
    // `numbers` are decimal texts; each is listed in the comment as written.
    virtual void exportArchive(const std::vector<std::string>& numbers, const std::string& zipPath) = 0;
    // Restores each study the archive lists on its own, in order, each under a
    // new number: one that fails leaves nothing of itself and the others are
    // kept. Raises when the archive cannot be read or lists no study; the
    // listing ends at a "StudyID=" line without a number (or 0).
    virtual ArchiveRestoreResult restoreArchive(const std::string& zipPath) = 0;
    // restoreArchive, returning the last new number; raises naming the studies
    // that failed when any did (the restored ones stay).
    virtual int importArchive(const std::string& zipPath) = 0;
    // `pattern`: folder, '/', a study file's base name and ".*"; the base name
    // is matched literally. The study gets nextFreeNumber.
    virtual void importStudyFiles(const std::string& pattern) = 0;
    virtual void saveHeadings() {}

    // Callers change these in place, then save them.
    std::vector<HeadingData>& getHeadings() { return headings; }
    std::vector<std::string>& getPlans() { return plans; }
    std::vector<std::string>& getDoctors() { return doctors; }
    std::vector<std::string>& getRefers() { return refers; }
    std::vector<std::string>& getTreatments() { return treatments; }
    std::vector<std::string>& getMedications() { return medications; }
    std::vector<std::string>& getComments() { return comments; }

    // Problems the store dealt with on its own (an unreadable index moved aside
    // and rebuilt, a study file left out of a rebuild); taking them clears them.
    std::vector<zalb::Message> takeWarnings();

protected:
    std::vector<HeadingData> headings;
    std::vector<std::string> plans, doctors, refers, treatments, medications, comments;
    std::vector<zalb::Message> warnings;
};

// The program-wide store, set by the main window at start-up.
extern TZALBDatabase* zalbDatabase;

// The store in its folder of XML files.
class TRawFileZALBDatabase : public TZALBDatabase {
public:
    // The folder "ZALBDB" under the common application-data folder.
    TRawFileZALBDatabase();
    // The store folder itself; created when missing.
    explicit TRawFileZALBDatabase(const std::string& storeFolder);
    ~TRawFileZALBDatabase() override;

    TZALBStudy* createStudy(studyStruct* header, TRawFileSignal<signed char>* signal) override;
    TZALBStudy* openStudy(int number) override;
    void saveStudy(TZALBStudy* study) override;
    void closeStudy(TZALBStudy* study) override;
    void deleteStudy(int number) override;
    bool isStudyOpen(int number) override;
    void rebuildPatientIndex() override;
    void rebuildStudyIndex() override;
    void addPatient(patientStruct* record) override;
    void updatePatient(const patientStruct* record) override;
    void deletePatient(int id) override;
    bool findPatient(int id, patientStruct* out) override;
    bool getFirstStudy(studyStruct* out) override;
    bool getNextStudy(studyStruct* out) override;
    bool getFirstPatient(patientStruct* out) override;
    bool getNextPatient(patientStruct* out) override;
    void saveAuxTables() override;
    void saveAuxTable1() override { saveAuxTables(); }
    void saveAuxTable2() override { saveAuxTables(); }
    void saveAuxTable3() override { saveAuxTables(); }
    void saveAuxTable4() override { saveAuxTables(); }
    void saveAuxTable5() override { saveAuxTables(); }
    void saveAuxTable6() override { saveAuxTables(); }
    std::string getDefaultConfig(const std::string& key) override;
    std::string readConfigString(const std::string& key) override;
    void readConfigFloat(const std::string& key, double* out) override;
    void writeConfigString(const std::string& key, const std::string& value) override;
    void writeConfigFloat(const std::string& key, double value) override;
    void exportArchive(const std::vector<std::string>& numbers, const std::string& zipPath) override;
    ArchiveRestoreResult restoreArchive(const std::string& zipPath) override;
    int importArchive(const std::string& zipPath) override;
    void importStudyFiles(const std::string& pattern) override;
    void saveHeadings() override;

    // The next free study number: above every number of the index and of
    // every study-numbered file of the folder.
    int nextStudyNumber();
    // The number of a new patient record or an incoming study: also above
    // every patient record.
    int nextFreeNumber();

    // Header and patient of a study file, for the imports. False when the
    // file is not well-formed XML; other failures (a missing file) raise.
    bool readStudyFile(const std::string& path, studyStruct* out);
    bool readPatientFile(const std::string& path, patientStruct* out);

private:
    struct OpenStudy;
    struct StagedStudy;

    void construct();
    // A patient record holds the number, and neither the study index nor a
    // study-numbered file does.
    bool numberIsOnlyAPatient(int number);
    std::string pathOf(const char* fileName) const;
    std::string studyPath(int number) const;
    std::string reportPath(int number) const;

    // Reads an index file through `read`; a missing one is rebuilt, an unreadable one
    // is kept aside and rebuilt, with a warning.
    void loadIndex(const char* fileName, const char* what, const std::function<void(const zalb::xml::Element&)>& read,
                   void (TRawFileZALBDatabase::*rebuild)());
    void loadStudyIndex();
    void saveStudyIndex();
    void loadPatientIndex();
    void savePatientIndex();
    void keepAside(const std::string& path, const zalb::Message& reason);
    void keepAsideQuietly(const std::string& path, const zalb::Message& reason);
    static studyStruct readStudyElement(const zalb::xml::Element& element);
    static void writeStudyElement(zalb::xml::Element& parent, const studyStruct& record);
    static patientStruct readPatientElement(const zalb::xml::Element& element);
    static void writePatientElement(zalb::xml::Element& parent, const patientStruct& record);
    std::vector<std::string> studyFilesOfFolder() const;

    void readProtocol(const zalb::xml::Element& root, studyStruct* record);
    static void writeProtocolElement(zalb::xml::Element& root, const studyStruct& record);
    void writeResultSet(zalb::xml::Element& root, TZALBStudy* study);
    std::unique_ptr<TRawFileSignal<signed char>> loadSignal(const zalb::xml::Element& root);
    void fillStudy(TZALBStudy* study, const studyStruct& record, const patientStruct& patient);

    void loadHeadings();
    void createHeadingsFile();
    void loadAuxTables();

    void checkStagedStudy(StagedStudy& staged);
    int enterStagedStudy(StagedStudy& staged);

    std::string rootDir;
    std::vector<studyStruct> studies;
    std::vector<patientStruct> patients;
    int studyCursor = 0;
    int patientCursor = 0;
    zalb::Registry config;
    std::vector<std::unique_ptr<OpenStudy>> openStudies;
};
