// The store's heavy operations: rebuilding both indexes from the study files,
// and opening and saving a week-long study (2,016 measurements at 5 minutes).
#include "platform/DateTime.h"
#include "platform/Folders.h"
#include "platform/Xml.h"
#include "study/Signal.h"
#include "study/ZALBAnalyzer.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A scratch root for the store and the registry file, away from any real home.
const fs::path& scratch() {
    static fs::path root = [] {
        std::string pattern = (fs::temp_directory_path() / "zalb-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        setenv("XDG_CONFIG_HOME", (fs::path(pattern) / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (fs::path(pattern) / "data").c_str(), 1);
        std::atexit([] { std::error_code e; fs::remove_all(scratch(), e); });
        return fs::path(pattern);
    }();
    return root;
}

std::string eventsXml(int count) {
    std::string events;
    for (int i = 0; i < count; ++i) {
        int minutes = (i * 15) % 1440;
        char event[400];
        std::snprintf(event, sizeof event,
                      "<event id=\"%d\" modo=\"0\"><date>2024/03/05</date><time>%02d:%02d</time><ps>%d</ps>"
                      "<ps_adq>%d</ps_adq><pd>%d</pd><pd_adq>%d</pd_adq><fc>%d</fc><fc_adq>%d</fc_adq>"
                      "<error>0</error><note></note></event>",
                      i + 1, minutes / 60, minutes % 60, 110 + i % 40, 110 + i % 40, 70 + i % 20, 70 + i % 20,
                      60 + i % 30, 60 + i % 30);
        events += event;
    }
    return events;
}

// A study file of the store's layout, 24 hours at 15 minutes (96 measurements).
std::string studyFile(int id, const std::string& events) {
    std::string n = std::to_string(id);
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<zalbStudy version=\"1\" id=\"" + n +
           "\" patientId=\"" + n + "\"><patient id=\"" + n +
           "\"><name>Jos\xe9</name><surname>Mu\xf1oz</surname><gender>M</gender></patient><study id=\"" + n +
           "\"><patientId>" + n +
           "</patientId><status>ACQUIRED_STUDY</status><studyDateTime>20240305101500</studyDateTime>"
           "<recordingDateTime>20240305100000</recordingDateTime><institutionName>Cl\xednica</institutionName>"
           "<conclusions>{\\rtf1 Normal.}</conclusions></study><protocol id=\"1\"><sleepTime>23:00</sleepTime>"
           "<wakeupTime>07:00</wakeupTime><asleepPD>80</asleepPD><asleepPS>120</asleepPS><awakePD>90</awakePD>"
           "<awakePS>140</awakePS></protocol><resultSet>" +
           events + "</resultSet></zalbStudy>\n";
}

fs::path storeOf(int studies) {
    fs::path root = scratch() / ("store-" + std::to_string(studies));
    if (fs::exists(root))
        return root;
    fs::create_directories(root);
    std::string events = eventsXml(96);
    for (int id = 1; id <= studies; ++id) {
        char name[32];
        std::snprintf(name, sizeof name, "%08d.zalb", id);
        std::ofstream(root / name, std::ios::binary) << studyFile(id, events);
    }
    return root;
}

void BM_RebuildIndexes(benchmark::State& state) {
    int count = static_cast<int>(state.range(0));
    fs::path root = storeOf(count);
    TRawFileZALBDatabase db(root.string());
    for (auto _ : state) {
        db.rebuildStudyIndex();
        db.rebuildPatientIndex();
    }
    state.SetComplexityN(count);
    state.counters["studies"] = count;
}
BENCHMARK(BM_RebuildIndexes)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

// The week-long study, stored once through the store itself.
fs::path weekStore() {
    fs::path root = scratch() / "week";
    if (fs::exists(root))
        return root;
    TRawFileZALBDatabase db(root.string());
    auto* signal = new TRawFileSignal<signed char>();
    for (int i = 0; i < 2016; ++i) {
        TSignal::dataStruct record;
        record.id = i + 1;
        record.PS = record.PS_ADQ = static_cast<std::uint16_t>(110 + i % 40);
        record.PD = record.PD_ADQ = static_cast<std::uint16_t>(70 + i % 20);
        record.FC = record.FC_ADQ = static_cast<std::uint16_t>(60 + i % 30);
        record.time = zalb::datetime::encodeDateTime(2024, 3, 4, 0, 0, 0) + i * 5.0 / 1440.0;
        record.Note = i % 50 == 0 ? "nota" : "";
        TSignal::computeDerived(record);
        signal->append(record);
    }
    patientStruct patient;
    patient.name = "Jos\xc3\xa9";
    db.addPatient(&patient);
    studyStruct header;
    header.status = TZALBStudy::ACQUIRED_STUDY;
    header.sleepTime = "23:00";
    header.wakeupTime = "07:00";
    TZALBStudy* study = db.createStudy(&header, signal);
    db.saveStudy(study);
    db.closeStudy(study);
    return root;
}

// Opening as the study window does: the file parsed, the series read, the study analysed.
void BM_OpenStudy2016(benchmark::State& state) {
    TRawFileZALBDatabase db(weekStore().string());
    for (auto _ : state) {
        TZALBStudy* study = db.openStudy(1);
        study->dataChanged();
        benchmark::DoNotOptimize(study->totalAnalyzer->stats[0].mesor);
        db.closeStudy(study);
    }
}
BENCHMARK(BM_OpenStudy2016)->Unit(benchmark::kMillisecond);

void BM_SaveStudy2016(benchmark::State& state) {
    TRawFileZALBDatabase db(weekStore().string());
    TZALBStudy* study = db.openStudy(1);
    for (auto _ : state)
        db.saveStudy(study);
    db.closeStudy(study);
}
BENCHMARK(BM_SaveStudy2016)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The share of the XML layer alone in opening that study: read and parse.
void BM_ParseStudyFile2016(benchmark::State& state) {
    fs::path file = weekStore() / "00000001.zalb";
    for (auto _ : state) {
        zalb::xml::Document doc = zalb::xml::Document::parseMemory(zalb::readFile(file), file.string());
        benchmark::DoNotOptimize(doc.root());
    }
}
BENCHMARK(BM_ParseStudyFile2016)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The series reader alone: the week's "resultSet" of an already parsed file.
void BM_ReadSeries2016(benchmark::State& state) {
    fs::path file = weekStore() / "00000001.zalb";
    zalb::xml::Document doc = zalb::xml::Document::parseMemory(zalb::readFile(file), file.string());
    zalb::xml::Element resultSet = doc.root().firstChild("resultSet");
    for (auto _ : state) {
        TRawFileSignal<signed char> signal;
        signal.readXml(resultSet);
        benchmark::DoNotOptimize(signal.size());
    }
}
BENCHMARK(BM_ReadSeries2016)->Unit(benchmark::kMicrosecond);

// The series writer alone, into a fresh document.
void BM_WriteSeries2016(benchmark::State& state) {
    fs::path file = weekStore() / "00000001.zalb";
    zalb::xml::Document doc = zalb::xml::Document::parseMemory(zalb::readFile(file), file.string());
    TRawFileSignal<signed char> signal;
    signal.readXml(doc.root().firstChild("resultSet"));
    for (auto _ : state) {
        zalb::xml::Document out = zalb::xml::Document::create("zalbStudy");
        zalb::xml::Element resultSet = out.root().appendChild("resultSet");
        signal.writeXml(resultSet);
        benchmark::DoNotOptimize(out.root());
    }
}
BENCHMARK(BM_WriteSeries2016)->Unit(benchmark::kMicrosecond);

// Serialising the week's series as the store writes it, without the file system.
void BM_SerializeSeries2016(benchmark::State& state) {
    fs::path file = weekStore() / "00000001.zalb";
    zalb::xml::Document doc = zalb::xml::Document::parseMemory(zalb::readFile(file), file.string());
    TRawFileSignal<signed char> signal;
    signal.readXml(doc.root().firstChild("resultSet"));
    zalb::xml::Document out = zalb::xml::Document::create("zalbStudy");
    zalb::xml::Element resultSet = out.root().appendChild("resultSet");
    signal.writeXml(resultSet);
    for (auto _ : state)
        benchmark::DoNotOptimize(out.serialize().size());
}
BENCHMARK(BM_SerializeSeries2016)->Unit(benchmark::kMillisecond);

} // namespace
