#pragma once
#include "study/Signal.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "tests/study/ProtocolStudy.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>

class TfrView;
class TfrStream;

namespace reporttest {

using TestStudy = studytest::ProtocolStudy;
using studytest::at;

// 0x00BBGGRR colour of a picture's pixel.
std::uint32_t colourAt(const QImage& image, int x, int y);
// Pixels of that colour in the rectangle x1..x2-1 by y1..y2-1.
int countColour(const QImage& image, std::uint32_t colour, int x1, int y1, int x2, int y2);

// The object's record and the length of its own block after the common one.
std::string record(TfrView& view);
std::size_t blockSize(TfrView& view);

// The store the report form reads its configuration from, in a fresh folder,
// with the letterhead and report language cleared (they live in the user's
// registry, shared by every test); the program's store while it lives.
struct Store {
    std::unique_ptr<TRawFileZALBDatabase> db;
    TZALBDatabase* previous;
    Store();
    ~Store();
};

// Saves a picture under the build folder's "report-pictures".
void savePicture(const QImage& image, const std::string& name);

} // namespace reporttest
