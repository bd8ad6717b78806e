#pragma once
#include "study/Signal.h"
#include "study/ZALBStudy.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

namespace charttest {

// Saves a picture under the build folder's "chart-pictures" (for a look by eye).
void savePicture(const QImage& image, const std::string& name);

// 0x00BBGGRR colour of a picture's pixel.
std::uint32_t colourAt(const QImage& image, int x, int y);

// A study with its own series and protocol: sleep 23:00, wake-up 07:00, no
// special interval, thresholds asleep 120/80 and awake 140/90.
struct TestStudy {
    TRawFileSignal<signed char> signal;
    TZALBStudy study;

    TestStudy();
    void add(double time, int ps, int pd, int fc, bool rejected = false);
    // Runs the analysis and notifies the observers.
    void analyse() { study.dataChanged(); }
};

// 2024-01-01 as a date-time, plus hours.
double at(double hours);

// Counts the notifications a study sends.
struct CountingObserver : IZALBStudyObserver {
    int changed = 0, selected = 0;
    void studyChanged(TZALBStudy*) override { ++changed; }
    void selectedTimeChanged(TZALBStudy*) override { ++selected; }
};

} // namespace charttest
