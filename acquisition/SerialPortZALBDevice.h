#pragma once
#include "acquisition/DeviceNotifier.h"
#include "platform/DateTime.h"
#include "platform/SerialPort.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

class TSerialPortSource;

// The serial-port recorder ("gen01"): handshake, exam header, programming and
// download. Every operation opens the configured port, runs one exchange and
// closes it again; messages for the user go to the notifier.
class TSerialPortZALBDevice {
public:
    // The recorder's exam data. Texts are UTF-8 (ISO-8859-1 on the wire, cut at
    // their field width); times of day and intervals are day fractions.
    struct ExamData {
        std::string patientName; // at most 30 characters on the wire
        std::string examId;      // at most 11 characters on the wire
        TDateTime clockDateTime = 0; // the recorder's clock at programming; the downloads count from it
        TDateTime startDateTime = 0; // the planned start of the recording
        TDateTime awakeStart = 0, awakeInterval = 0;
        TDateTime asleepStart = 0, asleepInterval = 0;
        TDateTime specialStart = 0, specialInterval = 0, specialEnd = 0; // 00:00 = no special period
        bool manualOff = false;
        bool displayHidden = false;
    };

    static constexpr std::size_t blockSize = 70;
    static constexpr std::size_t headerSize = 72;
    using Block = std::array<unsigned char, blockSize>;
    using Header = std::array<unsigned char, headerSize>;

    // `timeouts` bound every port call; tests shorten them.
    explicit TSerialPortZALBDevice(IDeviceNotifier* notifier = nullptr, zalb::SerialTimeouts timeouts = {});
    ~TSerialPortZALBDevice();
    TSerialPortZALBDevice(const TSerialPortZALBDevice&) = delete;
    TSerialPortZALBDevice& operator=(const TSerialPortZALBDevice&) = delete;

    // Opens the port named by "acquisition/sourcePort" and performs the handshake;
    // true leaves the port open. False when it was already open (nothing done) or
    // after the message for the user.
    bool open();
    void close();
    int read(void* buffer, std::size_t count);
    int write(const void* buffer, std::size_t count);

    bool testConnection();
    // Fills the exam data from the recorder's header. False when the port failed
    // or no whole header arrived in three tries (exam data unchanged); raises
    // zalb::Failure, port closed, when the header's clock or start is no date-time.
    bool readExamData();
    // Programs the recorder with the exam data. Raises zalb::Refusal, before a
    // byte is sent, for an interval that one byte cannot hold; false when the
    // port failed or the block did not go out whole in three tries.
    bool writeExamData();
    // Downloads every stored measurement into a new source (the previous one is
    // kept when the port cannot be opened).
    void download(TDateTime clock);

    ExamData& getExamData() { return examData_; }
    TSerialPortSource* getSource() const { return source_.get(); }

    // A value of the exam data that the recorder cannot take, with the message
    // (a msgid) that names its field.
    enum class ExamField { AwakeInterval, AsleepInterval, SpecialInterval };
    struct RefusedValue {
        ExamField field;
        const char* message;
    };
    // The first refused value, in block order; nothing when every value fits.
    static std::optional<RefusedValue> checkExamData(const ExamData& data);
    // Raises zalb::Refusal with the message of checkExamData.
    static Block buildProgrammingBlock(const ExamData& data);
    static ExamData decodeHeader(const Header& header);

private:
    void notify(const char* text, const std::string& argument = {});

    ExamData examData_;
    std::unique_ptr<TSerialPortSource> source_;
    zalb::TSerialPort port_;
    std::string portName_;
    IDeviceNotifier* notifier_;
};
