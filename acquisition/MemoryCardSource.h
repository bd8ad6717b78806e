#pragma once
#include "acquisition/MemoryCardZALBDevice.h"
#include "study/Source.h"

#include <string>

// The measurements of one recording file of a memory card.
class TMemoryCardSource : public TSource {
public:
    static constexpr std::size_t headerSize = 260;
    static constexpr std::size_t recordSize = 10;

    TMemoryCardSource() = default;
    ~TMemoryCardSource() override;

    // Reads the protocol and start of the file drive + fileName into the record.
    // A field that is no valid time or date ends the reading silently; the fields
    // after it keep their values. Raises zalb::Failure ("No se pudo abrir el archivo").
    void readHeader(TMemoryCardZALBDevice::FileData& fileData);
    // Appends every whole measurement of the file. Raises zalb::Failure when the
    // file cannot be opened, or at a record that is no valid time (the measurements
    // before it stay).
    void readData(const std::string& path);
};
