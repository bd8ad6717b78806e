#include "acquisition/SerialPortZALBDevice.h"

#include "acquisition/SerialPortSource.h"
#include "acquisition/SourcePortConfig.h"
#include "platform/Errors.h"
#include "platform/TextCodec.h"

#include <chrono>
#include <thread>

namespace {

using Block = TSerialPortZALBDevice::Block;

constexpr unsigned char handshakeCommand = 0x88;
constexpr unsigned char handshakeReady = 0x6C;
constexpr unsigned char headerCommand = 0x54;
constexpr unsigned char programCommand = 0xAA;
constexpr int tries = 3;
constexpr auto retryPause = std::chrono::milliseconds(300);

constexpr const char* connectionCaption = N_("ERROR DE CONEXION");
constexpr const char* portErrorText = N_("Error del puerto %s");
constexpr const char* noDataText = N_("No existen datos para descargar");

// Block offsets.
constexpr std::size_t nameOffset = 0, nameWidth = 30;
constexpr std::size_t idOffset = 30, idWidth = 11;
constexpr std::size_t clockOffset = 41, startOffset = 47;
constexpr std::size_t displayOffset = 55, manualOffset = 56;
constexpr std::size_t awakeStartOffset = 57, awakeIntervalOffset = 59;
constexpr std::size_t asleepStartOffset = 60, asleepIntervalOffset = 62;
constexpr std::size_t specialStartOffset = 63, specialIntervalOffset = 65, specialEndOffset = 66;
constexpr unsigned char none = 255;

// Minutes of a time of day (milliseconds rounded to nearest, seconds dropped).
int minutesOf(TDateTime value)
{
    const auto time = zalb::datetime::decodeTime(zalb::datetime::timeOf(value));
    return time.hour * 60 + time.minute;
}

void putText(Block& block, std::size_t offset, std::size_t width, const std::string& utf8)
{
    const std::string bytes = zalb::codec::utf8ToLatin1(utf8);
    for (std::size_t i = 0; i < width && i < bytes.size(); ++i)
        block[offset + i] = static_cast<unsigned char>(bytes[i]);
}

void putDateTime(Block& block, std::size_t offset, TDateTime value)
{
    const auto date = zalb::datetime::decodeDate(value);
    const auto time = zalb::datetime::decodeTime(value);
    block[offset] = static_cast<unsigned char>(date.year >> 8);
    block[offset + 1] = static_cast<unsigned char>(date.year & 0xFF);
    block[offset + 2] = static_cast<unsigned char>(date.month);
    block[offset + 3] = static_cast<unsigned char>(date.day);
    block[offset + 4] = static_cast<unsigned char>(time.hour);
    block[offset + 5] = static_cast<unsigned char>(time.minute);
}

void putTimeOfDay(Block& block, std::size_t offset, TDateTime value, bool zeroIsNone)
{
    const int minutes = minutesOf(value);
    if (zeroIsNone && minutes == 0) {
        block[offset] = block[offset + 1] = none;
        return;
    }
    block[offset] = static_cast<unsigned char>(minutes / 60);
    block[offset + 1] = static_cast<unsigned char>(minutes % 60);
}

// An interval's byte: 1..254 minutes (255 means none).
bool fitsIntervalByte(TDateTime value)
{
    const int minutes = minutesOf(value);
    return minutes >= 1 && minutes <= 254;
}

std::string getText(const TSerialPortZALBDevice::Header& header, std::size_t offset, std::size_t width)
{
    std::string bytes;
    for (std::size_t i = 0; i < width && header[offset + i] != 0; ++i)
        bytes += static_cast<char>(header[offset + i]);
    return zalb::codec::latin1ToUtf8(bytes);
}

TDateTime getDateTime(const TSerialPortZALBDevice::Header& header, std::size_t offset, const char* what)
{
    const unsigned char* b = header.data() + offset;
    try {
        return zalb::datetime::encodeDateTime(b[0] << 8 | b[1], b[2], b[3], b[4], b[5], 0);
    } catch (const zalb::Failure&) {
        throw zalb::Failure(zalb::Message(what) += " " + std::to_string(b[0] << 8 | b[1]) + "/" + std::to_string(b[2]) +
                            "/" + std::to_string(b[3]) + " " + std::to_string(b[4]) + ":" + std::to_string(b[5]));
    }
}

// Hour and minute; anything that is no time of day (255, 255 among them) reads 00:00.
TDateTime getTimeOfDay(const TSerialPortZALBDevice::Header& header, std::size_t offset)
{
    const int hour = header[offset], minute = header[offset + 1];
    return hour <= 23 && minute <= 59 ? zalb::datetime::encodeTime(hour, minute, 0) : 0.0;
}

// Minutes as hours and minutes; 255 (none) reads 00:00.
TDateTime getInterval(const TSerialPortZALBDevice::Header& header, std::size_t offset)
{
    const int minutes = header[offset];
    return minutes == none ? 0.0 : zalb::datetime::encodeTime(minutes / 60, minutes % 60, 0);
}

// Closes the port however the operation ends.
struct PortCloser {
    TSerialPortZALBDevice& device;
    ~PortCloser() { device.close(); }
};

} // namespace

TSerialPortZALBDevice::TSerialPortZALBDevice(IDeviceNotifier* notifier, zalb::SerialTimeouts timeouts)
    : port_(timeouts), notifier_(notifier)
{
}

TSerialPortZALBDevice::~TSerialPortZALBDevice() = default;

void TSerialPortZALBDevice::notify(const char* text, const std::string& argument)
{
    if (notifier_ != nullptr)
        notifier_->notify(DeviceMessage{connectionCaption, text, argument});
}

bool TSerialPortZALBDevice::open()
{
    if (port_.isOpen())
        return false;
    portName_ = readSourcePortName();
    unsigned char reply = 0;
    try {
        port_.open(portName_);
        port_.purge();
        port_.purge();
        if (port_.write(&handshakeCommand, 1) != 1 || port_.read(&reply, 1) != 1)
            throw zalb::Failure("no handshake");
    } catch (const zalb::Failure&) {
        close();
        notify(portErrorText, portName_);
        return false;
    }
    if (reply != handshakeReady) {
        close();
        notify(noDataText);
        return false;
    }
    return true;
}

void TSerialPortZALBDevice::close()
{
    port_.close();
}

int TSerialPortZALBDevice::read(void* buffer, std::size_t count)
{
    return port_.read(buffer, count);
}

int TSerialPortZALBDevice::write(const void* buffer, std::size_t count)
{
    return port_.write(buffer, count);
}

bool TSerialPortZALBDevice::testConnection()
{
    const bool opened = open();
    if (opened)
        close();
    return opened;
}

TSerialPortZALBDevice::ExamData TSerialPortZALBDevice::decodeHeader(const Header& header)
{
    // Header byte n + 1 is programming-block byte n.
    constexpr std::size_t at = 1;
    ExamData data;
    data.patientName = getText(header, at + nameOffset, nameWidth);
    data.examId = getText(header, at + idOffset, idWidth);
    data.clockDateTime =
        getDateTime(header, at + clockOffset, N_("Fecha y hora del reloj de la grabadora no válidas:"));
    data.startDateTime =
        getDateTime(header, at + startOffset, N_("Fecha y hora de inicio de la grabadora no válidas:"));
    data.awakeStart = getTimeOfDay(header, at + awakeStartOffset);
    data.awakeInterval = getInterval(header, at + awakeIntervalOffset);
    data.asleepStart = getTimeOfDay(header, at + asleepStartOffset);
    data.asleepInterval = getInterval(header, at + asleepIntervalOffset);
    data.specialStart = getTimeOfDay(header, at + specialStartOffset);
    data.specialInterval = getInterval(header, at + specialIntervalOffset);
    data.specialEnd = getTimeOfDay(header, at + specialEndOffset);
    return data;
}

bool TSerialPortZALBDevice::readExamData()
{
    if (!open())
        return false;
    PortCloser closer{*this};
    Header header{};
    bool arrived = false;
    for (int attempt = 0; attempt < tries && !arrived; ++attempt) {
        if (attempt > 0) {
            // Bytes of a broken reply that come late must not start the next one.
            try {
                port_.purge();
            } catch (const zalb::Failure&) {
            }
        }
        if (write(&headerCommand, 1) != 1)
            continue;
        arrived = read(header.data(), header.size()) == static_cast<int>(header.size());
        if (!arrived && attempt + 1 < tries)
            std::this_thread::sleep_for(retryPause);
    }
    close();
    if (!arrived)
        return false;
    ExamData decoded = decodeHeader(header);
    decoded.manualOff = examData_.manualOff;
    decoded.displayHidden = examData_.displayHidden;
    examData_ = std::move(decoded);
    return true;
}

std::optional<TSerialPortZALBDevice::RefusedValue> TSerialPortZALBDevice::checkExamData(const ExamData& data)
{
    if (!fitsIntervalByte(data.awakeInterval))
        return RefusedValue{ExamField::AwakeInterval, N_("El intervalo de vigilia debe estar entre 1 y 254 minutos")};
    if (!fitsIntervalByte(data.asleepInterval))
        return RefusedValue{ExamField::AsleepInterval, N_("El intervalo de sueño debe estar entre 1 y 254 minutos")};
    if (minutesOf(data.specialInterval) != 0 && !fitsIntervalByte(data.specialInterval))
        return RefusedValue{ExamField::SpecialInterval,
                            N_("El intervalo especial debe estar entre 1 y 254 minutos, o 00:00 sin período especial")};
    return std::nullopt;
}

TSerialPortZALBDevice::Block TSerialPortZALBDevice::buildProgrammingBlock(const ExamData& data)
{
    if (const auto refused = checkExamData(data))
        throw zalb::Refusal(refused->message);
    Block block{};
    block[awakeIntervalOffset] = static_cast<unsigned char>(minutesOf(data.awakeInterval));
    block[asleepIntervalOffset] = static_cast<unsigned char>(minutesOf(data.asleepInterval));
    block[specialIntervalOffset] =
        minutesOf(data.specialInterval) == 0 ? none : static_cast<unsigned char>(minutesOf(data.specialInterval));
    putText(block, nameOffset, nameWidth, data.patientName);
    putText(block, idOffset, idWidth, data.examId);
    putDateTime(block, clockOffset, data.clockDateTime);
    putDateTime(block, startOffset, data.startDateTime);
    block[displayOffset] = data.displayHidden ? 1 : 255;
    block[manualOffset] = data.manualOff ? 255 : 1;
    putTimeOfDay(block, awakeStartOffset, data.awakeStart, false);
    putTimeOfDay(block, asleepStartOffset, data.asleepStart, false);
    putTimeOfDay(block, specialStartOffset, data.specialStart, true);
    putTimeOfDay(block, specialEndOffset, data.specialEnd, true);
    block[68] = 1;
    block[69] = 1;
    return block;
}

bool TSerialPortZALBDevice::writeExamData()
{
    const Block block = buildProgrammingBlock(examData_);
    if (!open())
        return false;
    PortCloser closer{*this};
    bool sent = false;
    for (int attempt = 0; attempt < tries && !sent; ++attempt) {
        if (write(&programCommand, 1) != 1)
            continue;
        std::size_t written = 0;
        for (unsigned char byte : block)
            written += write(&byte, 1) == 1 ? 1 : 0;
        sent = written == block.size();
    }
    return sent;
}

void TSerialPortZALBDevice::download(TDateTime clock)
{
    if (!open())
        return;
    PortCloser closer{*this};
    source_ = std::make_unique<TSerialPortSource>();
    source_->download(port_, clock);
}
