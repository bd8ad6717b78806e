#pragma once
// Small helpers shared by the store tests: files as bytes, and hand-written
// study files following the study file layout.
#include "study/ZALBDatabase.h"
#include "tests/support/TestEnv.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <sys/resource.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace storetest {

namespace fs = std::filesystem;

inline void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

inline std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The ids the store's study index lists, in its order.
inline std::vector<int> studyIds(TZALBDatabase& db) {
    std::vector<int> ids;
    studyStruct record;
    for (bool more = db.getFirstStudy(&record); more; more = db.getNextStudy(&record))
        ids.push_back(record.id);
    return ids;
}

// The ids the store's patient index lists, in its order.
inline std::vector<int> patientIds(TZALBDatabase& db) {
    std::vector<int> ids;
    patientStruct record;
    for (bool more = db.getFirstPatient(&record); more; more = db.getNextPatient(&record))
        ids.push_back(record.id);
    return ids;
}

inline std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Every file of a folder with its bytes, hidden ones included.
inline std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& name : namesIn(folder))
        files[name] = readBytes(folder / name);
    return files;
}

// A full disk, simulated by a file-size limit (which also holds for root, who
// writes into read-only folders): writes past `bytes` fail while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit saved {};
};

// A study file as another installation writes it, ISO-8859-1 bytes.
struct StudyFixture {
    int id = 1;
    std::string name = "Jos\xe9";       // José
    std::string surname = "Mu\xf1oz";   // Muñoz
    std::string status = "ACQUIRED_STUDY";
    std::string institution = "Cl\xednica Central";
    std::string conclusions = "Normal.";
    std::string sleepTime = "23:00";
    std::string events = "<event id=\"1\" modo=\"0\"><date>2024/03/05</date><time>10:15</time><ps>120</ps>"
                         "<ps_adq>120</ps_adq><pd>80</pd><pd_adq>80</pd_adq><fc>70</fc><fc_adq>70</fc_adq>"
                         "<error>0</error><note>ok</note></event>";

    std::string bytes() const {
        std::string n = std::to_string(id);
        return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
               "<zalbStudy version=\"1\" id=\"" + n + "\" patientId=\"" + n + "\">"
               "<patient id=\"" + n + "\"><name>" + name + "</name><surname>" + surname +
               "</surname><gender>M</gender><birthDate>01/02/1950</birthDate><personID>P1</personID>"
               "<hospitalID>H1</hospitalID><socialSecurity>S1</socialSecurity><address>Calle 1</address>"
               "<city>C\xf3rdoba</city><state>ST</state><phoneNumber>555</phoneNumber></patient>"
               "<study id=\"" + n + "\"><patientId>" + n + "</patientId><status>" + status +
               "</status><studyDateTime>20240305101500</studyDateTime>"
               "<recordingDateTime>20240305100000</recordingDateTime><patientAge>74</patientAge>"
               "<patientWeight>80</patientWeight><patientHeight>170</patientHeight><institutionName>" +
               institution + "</institutionName><doctorName>Dr. A</doctorName>"
               "<referringDoctorName>Dr. B</referringDoctorName><treatment>T</treatment>"
               "<indication>I</indication><comments>C</comments><conclusions>" + conclusions +
               "</conclusions></study>"
               "<protocol id=\"1\"><sleepTime>" + sleepTime + "</sleepTime><sleepFrec>00:30</sleepFrec>"
               "<wakeupTime>07:00</wakeupTime><wakeupFrec>00:15</wakeupFrec>"
               "<specialTimeInit>12:00</specialTimeInit><specialTimeEnd>14:00</specialTimeEnd>"
               "<specialFrec>00:10</specialFrec><asleepPD>80</asleepPD><asleepPS>120</asleepPS>"
               "<awakePD>90</awakePD><awakePS>140</awakePS><buttonEnabled>1</buttonEnabled>"
               "<displayEnabled>0</displayEnabled></protocol>"
               "<resultSet>" + events + "</resultSet></zalbStudy>\n";
    }
};

} // namespace storetest
