#pragma once
// The recordings the report benchmarks work on: measurements at a fixed
// interval with their night, special interval, thresholds and a rejected
// measurement now and then. A week is 2,016 measurements every 5 minutes, a
// day 96 every 15 minutes.
#include "platform/DateTime.h"
#include "study/Signal.h"
#include "study/ZALBStudy.h"

#include <cmath>
#include <cstdint>

namespace zalb::bench {

struct Recording {
    TRawFileSignal<signed char> signal;
    TZALBStudy study;
    Recording(int measurements, double minutes)
    {
        study.setSignal(&signal);
        study.setSleepTime("23:00");
        study.setWakeupTime("07:00");
        study.setSpecialTimeInit("13:00");
        study.setSpecialTimeEnd("15:00");
        study.setAsleepPS("120");
        study.setAsleepPD("80");
        study.setAwakePS("140");
        study.setAwakePD("90");
        const double start = zalb::datetime::encodeDate(2024, 1, 1) + 10.0 / 24;
        for (int i = 0; i < measurements; ++i) {
            const double t = start + i * minutes / 1440;
            const double night = std::cos((t - std::floor(t) - 0.125) * 2 * 3.141592653589793);
            TSignal::dataStruct r;
            r.id = i + 1;
            r.PS = static_cast<std::uint16_t>(132 - 18 * night + 9 * std::sin(i * 1.7));
            r.PD = static_cast<std::uint16_t>(84 - 12 * night + 6 * std::sin(i * 2.3));
            r.FC = static_cast<std::uint16_t>(74 - 10 * night + 5 * std::cos(i * 1.1));
            r.PS_ADQ = r.PS;
            r.PD_ADQ = r.PD;
            r.FC_ADQ = r.FC;
            r.time = t;
            r.Modo = i % 41 == 7 ? TSignal::MODE_REJECTED : 0;
            TSignal::computeDerived(r);
            signal.append(r);
        }
        study.dataChanged();
    }
};

struct Week : Recording {
    Week() : Recording(2016, 5) {}
};

struct Day : Recording {
    Day() : Recording(96, 15) {}
};

} // namespace zalb::bench
