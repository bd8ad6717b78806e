#include "acquisition/SerialPortSource.h"

#include "platform/Errors.h"
#include "platform/SerialPort.h"
#include "platform/Translation.h"

namespace {

constexpr unsigned char handshakeCommand = 0x88;
constexpr unsigned char handshakeReady = 0x6C;
constexpr unsigned char nextMeasurementCommand = 0xEE;

} // namespace

TSerialPortSource::~TSerialPortSource() = default;


int TSerialPortSource::read(zalb::TSerialPort& port, void* buffer, std::size_t count)
{
    return port.read(buffer, count);
}

int TSerialPortSource::write(zalb::TSerialPort& port, const void* buffer, std::size_t count)
{
    return port.write(buffer, count);
}

TDateTime TSerialPortSource::recordDateTime(TDateTime clock, unsigned minutes)
{
    using namespace zalb::datetime;
    const DateParts date = decodeDate(clock);
    const TimeParts time = decodeTime(clock);
    const long long total = time.hour * 60LL + time.minute + minutes;
    const TDateTime day = encodeDate(date.year, date.month, date.day) + static_cast<double>(total / 1440);
    const int minuteOfDay = static_cast<int>(total % 1440);
    const TDateTime timeOfDay = encodeTime(minuteOfDay / 60, minuteOfDay % 60, time.second, time.msec);
    return day >= 0 ? day + timeOfDay : day - timeOfDay;
}

TSource::acqDataStruct TSerialPortSource::decodeRecord(const unsigned char* record, TDateTime clock)
{
    acqDataStruct measurement;
    measurement.PS = static_cast<std::uint16_t>(record[2] << 8 | record[3]);
    measurement.PD = record[4];
    measurement.FC = record[5];
    measurement.dateTime = recordDateTime(clock, static_cast<unsigned>(record[7] << 8 | record[8]));
    measurement.mode = record[9] != 0 ? 4 : 0;
    measurement.error = 0;
    return measurement;
}

void TSerialPortSource::download(zalb::TSerialPort& port, TDateTime clock)
{
    try {
        port.purge();
    } catch (const zalb::Failure&) {
        return;
    }
    if (write(port, &handshakeCommand, 1) != 1)
        return;
    unsigned char reply = 0;
    if (read(port, &reply, 1) != 1 || reply != handshakeReady)
        return;
    // A lost command byte is tried again: three times before the first record, once after it.
    int tries = 3;
    while (tries != 0) {
        if (write(port, &nextMeasurementCommand, 1) == 1) {
            unsigned char record[recordSize] = {};
            if (read(port, record, recordSize) == static_cast<int>(recordSize) && record[12] == 1) {
                // A recorder holding exactly maxRecords is fine; one more means it never stops.
                if (data.size() >= maxRecords)
                    throw zalb::Failure(N_("La grabadora envió más de 10000 mediciones; descarga interrumpida"));
                append(decodeRecord(record, clock));
                tries = 2;
            } else {
                tries = 1;
            }
        }
        --tries;
    }
}
