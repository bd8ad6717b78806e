#pragma once
// A study with its own series and protocol, as the chart and report tests
// build them: sleep 23:00, wake-up 07:00, no special interval, thresholds
// asleep 120/80 and awake 140/90.
#include "platform/DateTime.h"
#include "study/Signal.h"
#include "study/ZALBStudy.h"
#include "tests/study/MeasurementSupport.h"

namespace studytest {

struct ProtocolStudy {
    TRawFileSignal<signed char> signal;
    TZALBStudy study;

    ProtocolStudy()
    {
        study.setSignal(&signal);
        study.setSleepTime("23:00");
        study.setWakeupTime("07:00");
        study.setAsleepPS("120");
        study.setAsleepPD("80");
        study.setAwakePS("140");
        study.setAwakePD("90");
    }

    void add(double time, int ps, int pd, int fc, bool rejected = false)
    {
        TSignal::dataStruct record =
            measurement(ps, pd, fc, time, rejected ? TSignal::MODE_REJECTED : std::uint8_t{0});
        record.id = signal.size() + 1;
        signal.append(record);
    }

    // Runs the analysis and notifies the observers.
    void analyse() { study.dataChanged(); }
};

// 2024-01-01 as a date-time, plus hours.
inline double at(double hours) { return zalb::datetime::encodeDate(2024, 1, 1) + hours / 24.0; }

} // namespace studytest
