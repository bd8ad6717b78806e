#pragma once
#include "platform/DateTime.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TSignal;
class TZALBAnalyzer;
class TZALBReportData;
class TZALBStudy;

// Colours are 0x00BBGGRR: the low byte is red, then green, then blue.
using TColor = std::uint32_t;

// Watches a study. Called synchronously, in attach order.
class IZALBStudyObserver {
public:
    virtual ~IZALBStudyObserver() = default;
    // The study's data changed and its analyses are fresh.
    virtual void studyChanged(TZALBStudy* study) = 0;
    // The selected time moved.
    virtual void selectedTimeChanged(TZALBStudy* study) = 0;
};

// One open study: patient, protocol, measurement series, period analyses,
// report data, selected time and observers. Only the store creates and
// destroys studies. Texts are UTF-8.
class TZALBStudy {
public:
    enum Status : std::int32_t { NEW_STUDY = 0, ACQUIRED_STUDY = 1, PROCESSED_STUDY = 2 };

    TZALBStudy();
    // Destroys the analyzers; not the series, the report data or the observers.
    ~TZALBStudy();
    TZALBStudy(const TZALBStudy&) = delete;
    TZALBStudy& operator=(const TZALBStudy&) = delete;

    std::int32_t getStudyNumber() const { return studyNumber; }
    void setStudyNumber(std::int32_t value) { studyNumber = value; }
    std::int32_t getPatientId() const { return patientId; }
    void setPatientId(std::int32_t value) { patientId = value; }
    std::int32_t getStatus() const { return status; }
    void setStatus(std::int32_t value) { status = value; }

    // "yyyymmddhhnnss"; "00000000000000" until set. The setters copy at most
    // 15 characters and keep the terminator.
    const char* getStudyDateTime() const { return studyDateTime; }
    void setStudyDateTime(const char* text);
    const char* getRecordingDateTime() const { return recordingDateTime; }
    void setRecordingDateTime(const char* text);

    // "hh:mm" protocol texts, "00:00" until set; setters copy at most five characters.
    const char* getSleepTime() const { return sleepTime; }
    const char* getSleepFrec() const { return sleepFrec; }
    const char* getWakeupTime() const { return wakeupTime; }
    const char* getWakeupFrec() const { return wakeupFrec; }
    const char* getSpecialTimeInit() const { return specialTimeInit; }
    const char* getSpecialTimeEnd() const { return specialTimeEnd; }
    const char* getSpecialFrec() const { return specialFrec; }
    void setSleepTime(const char* text);
    void setSleepFrec(const char* text);
    void setWakeupTime(const char* text);
    void setWakeupFrec(const char* text);
    void setSpecialTimeInit(const char* text);
    void setSpecialTimeEnd(const char* text);
    void setSpecialFrec(const char* text);

    // Load thresholds, decimal texts of at most three characters ("" until
    // set, which reads as 0); setters copy at most three characters.
    const char* getAsleepPD() const { return asleepPD; }
    const char* getAsleepPS() const { return asleepPS; }
    const char* getAwakePD() const { return awakePD; }
    const char* getAwakePS() const { return awakePS; }
    void setAsleepPD(const char* text);
    void setAsleepPS(const char* text);
    void setAwakePD(const char* text);
    void setAwakePS(const char* text);

    // Not owned.
    TSignal* getSignal() const { return signal; }
    void setSignal(TSignal* value) { signal = value; }
    TZALBReportData* getReportData() const { return reportData; }
    void setReportData(TZALBReportData* value) { reportData = value; }

    // The text under `key`; a missing key is inserted with "" and "" is
    // returned. The pointer stays valid until that entry changes.
    const char* getProperty(const char* key);
    void setProperty(const char* key, const char* value);
    const std::map<std::string, std::string>& getProperties() const { return properties; }

    bool needsAnalysis() const { return !updated; }

    // Appends (no duplicate check: attaching twice calls twice).
    void addObserver(IZALBStudyObserver* observer);
    // Detaches every attachment of `observer`; safe inside a notification
    // (a detached observer is not called again).
    void removeObserver(IZALBStudyObserver* observer);
    // Attachments now in the list (tests of view lifetimes).
    std::size_t observerCount() const { return observers.size(); }

    // update(), updated := true, notifyStudyChanged(). Raises zalb::Failure
    // on a protocol time that is no time of day; observers are then not called.
    void dataChanged();
    // Analyses the four periods and the cosinor of the whole recording.
    void update();
    void notifyStudyChanged();

    // Snaps t to a measurement (indexOfTime) and notifies, unless t equals
    // selectedTime exactly or the series is empty. Returns selectedTime.
    TDateTime setSelectedTime(TDateTime t);
    // The first sample not earlier than t, the last one when t is later
    // than all, -1 for an empty series.
    int indexOfTime(TDateTime t) const;
    void selectionChanged();
    void notifySelectedTimeChanged();

    // Read and written directly by the views and charts.
    TColor sleepColor = 0x00C0C0C0;   // (192, 192, 192)
    TColor specialColor = 0x00F5F5F5; // (245, 245, 245)
    bool updated = true;
    bool selectionUpdated = true;
    TDateTime selectedTime = 0;
    bool modified = false;
    // Created by the first update(), owned, destroyed with the study.
    TZALBAnalyzer* totalAnalyzer = nullptr;   // period 0
    TZALBAnalyzer* asleepAnalyzer = nullptr;  // period 2
    TZALBAnalyzer* awakeAnalyzer = nullptr;   // period 1
    TZALBAnalyzer* specialAnalyzer = nullptr; // period 3

    // A "hh:mm" text (two-digit hour, any one separator, two-digit minute)
    // as (hour * 60 + minute) / 1440; a part that does not read counts as 0;
    // an hour outside 0..23 or a minute outside 0..59 raises zalb::Failure.
    static TDateTime timeOfDay(const char* text);
    // A threshold text read as a decimal of up to four characters; 0 when it
    // does not read.
    static std::int32_t threshold(const char* text);

private:
    void notifyObservers(void (IZALBStudyObserver::*event)(TZALBStudy*));

    std::int32_t studyNumber = 0;
    std::int32_t patientId = 0;
    std::int32_t status = NEW_STUDY;
    std::map<std::string, std::string> properties;
    TSignal* signal = nullptr;
    TZALBReportData* reportData = nullptr;
    char studyDateTime[16] = "00000000000000";
    char recordingDateTime[16] = "00000000000000";
    char sleepTime[6] = "00:00";
    char sleepFrec[6] = "00:00";
    char wakeupTime[6] = "00:00";
    char wakeupFrec[6] = "00:00";
    char specialTimeInit[6] = "00:00";
    char specialTimeEnd[6] = "00:00";
    char specialFrec[6] = "00:00";
    char asleepPD[4] = "";
    char asleepPS[4] = "";
    char awakePD[4] = "";
    char awakePS[4] = "";
    std::vector<IZALBStudyObserver*> observers;
    int notifying = 0; // depth of running notification loops
};
