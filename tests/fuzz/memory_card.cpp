// A recording file (".ZAL") on a memory card: the card's listing, which reads
// every header, the measurements, and the study made of them.
#include "acquisition/MemoryCardSource.h"
#include "tests/fuzz/AcquiredStudy.h"
#include "tests/platform/VolumeFixture.h"

#include <memory>

using namespace zalb::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUp();
    // One made-up machine with one card for the whole run.
    static const auto machine = std::make_unique<zalb::test::VolumeFixture>("machine");
    static const std::string card = machine->addCard("card", "1a2b-3c4d", "ZALB");
    const std::string path = card + "REC01.ZAL";
    writeFile(path, bytesOf(data, size));

    TMemoryCardZALBDevice device(machine->roots());
    answers([&] { device.scan("*.ZAL", TMemoryCardZALBDevice::listFiles); });

    TMemoryCardZALBDevice::FileData file;
    file.drive = card;
    file.fileName = "REC01.ZAL";
    answers([&] { TMemoryCardSource().readHeader(file); });

    TMemoryCardSource source;
    answers([&] { source.readData(path); });
    enterAcquiredStudy(source);
    fs::remove(path);
    return 0;
}
