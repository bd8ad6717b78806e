#pragma once
#include "study/Signal.h"
#include "study/ZALBStudy.h"
#include "tests/study/ProtocolStudy.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

namespace charttest {

// Saves a picture under the build folder's "chart-pictures" (for a look by eye).
void savePicture(const QImage& image, const std::string& name);

// 0x00BBGGRR colour of a picture's pixel.
std::uint32_t colourAt(const QImage& image, int x, int y);

using TestStudy = studytest::ProtocolStudy;
using studytest::at;

// Counts the notifications a study sends.
struct CountingObserver : IZALBStudyObserver {
    int changed = 0, selected = 0;
    void studyChanged(TZALBStudy*) override { ++changed; }
    void selectedTimeChanged(TZALBStudy*) override { ++selected; }
};

} // namespace charttest
