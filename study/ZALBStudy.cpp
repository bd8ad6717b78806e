#include "study/ZALBStudy.h"

#include "platform/Errors.h"
#include "study/Signal.h"
#include "study/ZALBAnalyzer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Copies at most `count` characters and zero-fills the rest of those places.
void copyText(char* field, const char* text, std::size_t count)
{
    std::strncpy(field, text ? text : "", count);
}

} // namespace

TZALBStudy::TZALBStudy() = default;

TZALBStudy::~TZALBStudy()
{
    delete totalAnalyzer;
    delete asleepAnalyzer;
    delete awakeAnalyzer;
    delete specialAnalyzer;
}

void TZALBStudy::setStudyDateTime(const char* text)
{
    copyText(studyDateTime, text, sizeof studyDateTime - 1);
}

void TZALBStudy::setRecordingDateTime(const char* text)
{
    copyText(recordingDateTime, text, sizeof recordingDateTime - 1);
}

void TZALBStudy::setSleepTime(const char* text) { copyText(sleepTime, text, 5); }
void TZALBStudy::setSleepFrec(const char* text) { copyText(sleepFrec, text, 5); }
void TZALBStudy::setWakeupTime(const char* text) { copyText(wakeupTime, text, 5); }
void TZALBStudy::setWakeupFrec(const char* text) { copyText(wakeupFrec, text, 5); }
void TZALBStudy::setSpecialTimeInit(const char* text) { copyText(specialTimeInit, text, 5); }
void TZALBStudy::setSpecialTimeEnd(const char* text) { copyText(specialTimeEnd, text, 5); }
void TZALBStudy::setSpecialFrec(const char* text) { copyText(specialFrec, text, 5); }

void TZALBStudy::setAsleepPD(const char* text) { copyText(asleepPD, text, 3); }
void TZALBStudy::setAsleepPS(const char* text) { copyText(asleepPS, text, 3); }
void TZALBStudy::setAwakePD(const char* text) { copyText(awakePD, text, 3); }
void TZALBStudy::setAwakePS(const char* text) { copyText(awakePS, text, 3); }

const char* TZALBStudy::getProperty(const char* key)
{
    return properties[key ? key : ""].c_str();
}

void TZALBStudy::setProperty(const char* key, const char* value)
{
    properties[key ? key : ""] = value ? value : "";
}

void TZALBStudy::addObserver(IZALBStudyObserver* observer)
{
    observers.push_back(observer);
}

void TZALBStudy::removeObserver(IZALBStudyObserver* observer)
{
    if (notifying > 0) {
        // A loop is walking the list: blank the entries, the loop compacts.
        std::replace(observers.begin(), observers.end(), observer, static_cast<IZALBStudyObserver*>(nullptr));
        return;
    }
    observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

void TZALBStudy::dataChanged()
{
    update();
    updated = true;
    notifyStudyChanged();
}

TDateTime TZALBStudy::timeOfDay(const char* text)
{
    int hour = 0, minute = 0;
    char separator = 0;
    std::sscanf(text ? text : "", "%2d%1c%2d", &hour, &separator, &minute);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        throw zalb::Failure("Invalid time: " + std::to_string(hour) + ":" + std::to_string(minute) + " (\"" +
                            (text ? text : "") + "\")");
    }
    return (hour * 60 + minute) / 1440.0;
}

std::int32_t TZALBStudy::threshold(const char* text)
{
    int value = 0;
    std::sscanf(text ? text : "", "%4d", &value);
    return value;
}

void TZALBStudy::update()
{
    if (!totalAnalyzer)
        totalAnalyzer = new TZALBAnalyzer(signal, TZALBAnalyzer::PERIOD_TOTAL);
    if (!asleepAnalyzer)
        asleepAnalyzer = new TZALBAnalyzer(signal, TZALBAnalyzer::PERIOD_ASLEEP);
    if (!awakeAnalyzer)
        awakeAnalyzer = new TZALBAnalyzer(signal, TZALBAnalyzer::PERIOD_AWAKE);
    if (!specialAnalyzer)
        specialAnalyzer = new TZALBAnalyzer(signal, TZALBAnalyzer::PERIOD_SPECIAL);
    TZALBAnalyzer* const analyzers[4] = {totalAnalyzer, asleepAnalyzer, awakeAnalyzer, specialAnalyzer};
    // Always the study's current series, so a replaced series never leaves a dangling pointer.
    for (TZALBAnalyzer* a : analyzers)
        a->signal = signal;

    const TDateTime sleep = timeOfDay(sleepTime);
    const TDateTime wakeup = timeOfDay(wakeupTime);
    const TDateTime specialInit = timeOfDay(specialTimeInit);
    const TDateTime specialEnd = timeOfDay(specialTimeEnd);
    totalAnalyzer->setInterval(sleep, wakeup);
    asleepAnalyzer->setInterval(sleep, wakeup);
    awakeAnalyzer->setInterval(sleep, wakeup);
    specialAnalyzer->setInterval(specialInit, specialEnd);

    const std::int32_t aPD = threshold(asleepPD), aPS = threshold(asleepPS);
    const std::int32_t wPD = threshold(awakePD), wPS = threshold(awakePS);
    for (TZALBAnalyzer* a : analyzers)
        a->setLimits(aPD, aPS, wPD, wPS);

    // One reading of the series serves the four periods and the cosinor.
    const TZALBAnalyzer::Samples samples = TZALBAnalyzer::readSamples(signal);
    for (TZALBAnalyzer* a : analyzers)
        a->analyze(samples);
    totalAnalyzer->computeCosinor(samples);
}

void TZALBStudy::notifyStudyChanged()
{
    notifyObservers(&IZALBStudyObserver::studyChanged);
}

void TZALBStudy::notifySelectedTimeChanged()
{
    notifyObservers(&IZALBStudyObserver::selectedTimeChanged);
}

void TZALBStudy::notifyObservers(void (IZALBStudyObserver::*event)(TZALBStudy*))
{
    // Observers attached during the loop are called from the next notification.
    ++notifying;
    const std::size_t count = observers.size();
    try {
        for (std::size_t i = 0; i < count; ++i) {
            if (observers[i])
                (observers[i]->*event)(this);
        }
    } catch (...) {
        --notifying;
        throw;
    }
    if (--notifying == 0)
        observers.erase(std::remove(observers.begin(), observers.end(), nullptr), observers.end());
}

int TZALBStudy::indexOfTime(TDateTime t) const
{
    const int n = signal ? signal->size() : 0;
    if (n == 0)
        return -1;
    int index = 0;
    while (index < n - 1 && t > signal->getTime(index))
        ++index;
    return index;
}

TDateTime TZALBStudy::setSelectedTime(TDateTime t)
{
    if (t == selectedTime)
        return selectedTime;
    const int index = indexOfTime(t);
    if (index < 0)
        return selectedTime;
    selectedTime = signal->getTime(index);
    selectionChanged();
    return selectedTime;
}

void TZALBStudy::selectionChanged()
{
    selectionUpdated = true;
    notifySelectedTimeChanged();
}
