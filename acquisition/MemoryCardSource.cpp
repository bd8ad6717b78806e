#include "acquisition/MemoryCardSource.h"

#include "platform/Errors.h"
#include "platform/Translation.h"

#include <fstream>

namespace {

constexpr const char* cannotOpen = N_("No se pudo abrir el archivo");
constexpr std::size_t protocolOffset = 129;
constexpr std::size_t dateOffset = 256;

std::ifstream openFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw zalb::Failure(cannotOpen);
    return in;
}

// Up to `count` bytes from the current position.
std::string readBytes(std::ifstream& in, std::size_t count)
{
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

unsigned byteAt(const std::string& bytes, std::size_t offset)
{
    return static_cast<unsigned char>(bytes[offset]);
}

unsigned word(const std::string& bytes, std::size_t offset)
{
    return byteAt(bytes, offset) | byteAt(bytes, offset + 1) << 8;
}

bool validTime(unsigned hour, unsigned minute)
{
    return hour <= 23 && minute <= 59;
}

// The file's date, or false when it holds none.
bool fileDate(const std::string& bytes, TDateTime& date)
{
    if (bytes.size() < dateOffset + 4)
        return false;
    try {
        date = zalb::datetime::encodeDate(static_cast<int>(word(bytes, dateOffset)),
                                          static_cast<int>(byteAt(bytes, dateOffset + 2)),
                                          static_cast<int>(byteAt(bytes, dateOffset + 3)));
        return true;
    } catch (const zalb::Failure&) {
        return false;
    }
}

} // namespace

TMemoryCardSource::~TMemoryCardSource() = default;

void TMemoryCardSource::readHeader(TMemoryCardZALBDevice::FileData& fileData)
{
    std::ifstream in = openFile(fileData.drive + fileData.fileName);
    const std::string bytes = readBytes(in, headerSize + 2); // the header and the first record's time
    std::size_t at = protocolOffset;
    const auto available = [&](std::size_t count) { return at + count <= bytes.size(); };
    // A start or end time of day; false ends the reading.
    const auto timeOfDay = [&](TDateTime& field) {
        if (!available(2) || !validTime(byteAt(bytes, at), byteAt(bytes, at + 1)))
            return false;
        field = zalb::datetime::encodeTime(static_cast<int>(byteAt(bytes, at)), static_cast<int>(byteAt(bytes, at + 1)), 0);
        at += 2;
        return true;
    };
    // An interval byte of minutes.
    const auto interval = [&](TDateTime& field) {
        if (!available(1))
            return false;
        const int minutes = static_cast<int>(byteAt(bytes, at));
        field = zalb::datetime::encodeTime(minutes / 60, minutes % 60, 0);
        at += 1;
        return true;
    };
    const auto flag = [&](unsigned char& field) {
        if (!available(1))
            return false;
        field = static_cast<unsigned char>(byteAt(bytes, at));
        at += 1;
        return true;
    };
    const bool protocolRead = timeOfDay(fileData.awakeStart) && interval(fileData.awakeInterval) &&
                              timeOfDay(fileData.asleepStart) && interval(fileData.asleepInterval) &&
                              timeOfDay(fileData.specialStart) && timeOfDay(fileData.specialEnd) &&
                              interval(fileData.specialInterval) && flag(fileData.flag1) && flag(fileData.flag2);
    if (!protocolRead)
        return;
    TDateTime date = 0;
    if (!fileDate(bytes, date) || bytes.size() < headerSize + 2)
        return;
    const unsigned hour = byteAt(bytes, headerSize), minute = byteAt(bytes, headerSize + 1);
    if (!validTime(hour, minute))
        return;
    fileData.startDateTime = date + zalb::datetime::encodeTime(static_cast<int>(hour), static_cast<int>(minute), 0);
}

void TMemoryCardSource::readData(const std::string& path)
{
    std::ifstream in = openFile(path);
    const std::string header = readBytes(in, headerSize);
    std::string record = readBytes(in, recordSize);
    if (record.size() < recordSize)
        return; // no whole record
    TDateTime date = 0;
    if (!fileDate(header, date))
        throw zalb::Failure(zalb::Message(N_("Fecha no válida en el archivo")) += " " + path);
    // Records carry only a time of day: one earlier than the previous record's starts the next day.
    long long day = 0;
    int previousMinute = -1;
    for (; record.size() == recordSize; record = readBytes(in, recordSize)) {
        const unsigned hour = byteAt(record, 0), minute = byteAt(record, 1);
        if (!validTime(hour, minute))
            throw zalb::Failure(zalb::Message(N_("Hora no válida en el archivo")) +=
                                " " + path + ": " + std::to_string(hour) + ":" + std::to_string(minute));
        const int minuteOfDay = static_cast<int>(hour * 60 + minute);
        if (minuteOfDay < previousMinute)
            ++day;
        previousMinute = minuteOfDay;
        acqDataStruct measurement;
        measurement.dateTime = (date + static_cast<double>(day)) +
                               zalb::datetime::encodeTime(static_cast<int>(hour), static_cast<int>(minute), 0);
        measurement.PS = static_cast<std::uint16_t>(word(record, 2));
        measurement.PD = static_cast<std::uint16_t>(word(record, 4));
        measurement.FC = static_cast<std::uint16_t>(word(record, 6));
        measurement.mode = static_cast<std::uint8_t>(byteAt(record, 8));
        measurement.error = static_cast<std::uint8_t>(byteAt(record, 9));
        append(measurement);
    }
}
