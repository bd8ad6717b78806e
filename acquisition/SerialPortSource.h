#pragma once
#include "platform/DateTime.h"
#include "study/Source.h"

#include <cstddef>

namespace zalb {
class TSerialPort;
}

// The measurements of one download from the serial recorder.
class TSerialPortSource : public TSource {
public:
    // A recorder holds a few hundred measurements; one that keeps sending is faulty.
    static constexpr std::size_t maxRecords = 10000;
    static constexpr std::size_t recordSize = 14;

    TSerialPortSource() = default;
    ~TSerialPortSource() override;

    // Reads every stored measurement from the open port and appends it, dating
    // each from `clock`. Ends quietly when the recorder stops answering or sends
    // anything but a whole valid record; raises zalb::Failure after maxRecords.
    void download(zalb::TSerialPort& port, TDateTime clock);

    static int read(zalb::TSerialPort& port, void* buffer, std::size_t count);
    static int write(zalb::TSerialPort& port, const void* buffer, std::size_t count);

    // The clock plus `minutes`, in exact wall-clock arithmetic.
    static TDateTime recordDateTime(TDateTime clock, unsigned minutes);
    // The measurement of a valid 14-byte record.
    static acqDataStruct decodeRecord(const unsigned char* record, TDateTime clock);

};
