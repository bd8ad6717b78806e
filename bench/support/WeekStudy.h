#pragma once
// What the chart benchmarks draw: a 7-day recording (2,016 measurements, one
// every 5 minutes, every 97th rejected) with its protocol, in the offscreen
// application the widgets need.
#include "platform/DateTime.h"
#include "study/Signal.h"
#include "study/ZALBStudy.h"

#include <QApplication>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace zalb::bench {

inline void ensureApplication()
{
    static std::unique_ptr<QApplication> app;
    if (app)
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
}

struct WeekStudy {
    TRawFileSignal<signed char> signal;
    TZALBStudy study;
    WeekStudy()
    {
        const double start = zalb::datetime::encodeDate(2024, 1, 1) + 0.5;
        for (int k = 0; k < 2016; ++k) {
            TSignal::dataStruct r;
            r.id = k + 1;
            r.time = start + k * 5.0 / 1440;
            const double day = r.time - std::floor(r.time);
            r.PS = static_cast<std::uint16_t>(125 + 15 * std::cos(2 * M_PI * (day - 0.6)) + k % 11);
            r.PD = static_cast<std::uint16_t>(78 + 10 * std::cos(2 * M_PI * (day - 0.6)) + k % 7);
            r.FC = static_cast<std::uint16_t>(70 + 8 * std::cos(2 * M_PI * (day - 0.55)) + k % 5);
            r.Modo = k % 97 == 0 ? TSignal::MODE_REJECTED : 0;
            TSignal::computeDerived(r);
            signal.append(r);
        }
        study.setSignal(&signal);
        study.setSleepTime("23:00");
        study.setWakeupTime("07:00");
        study.setSpecialTimeInit("14:00");
        study.setSpecialTimeEnd("16:00");
        study.setAsleepPS("120");
        study.setAsleepPD("80");
        study.setAwakePS("140");
        study.setAwakePD("90");
        study.dataChanged();
        study.setSelectedTime(signal.getTime(1000));
    }
};

} // namespace zalb::bench
