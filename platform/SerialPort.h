#pragma once
#include <cstddef>
#include <string>

namespace zalb {

// Deadline of one read or write: perByteMs for every byte asked for, plus baseMs,
// counted from the start of the call.
struct SerialTimeouts {
    int perByteMs = 100;
    int baseMs = 5000;
    long long deadlineMs(std::size_t count) const { return static_cast<long long>(perByteMs) * count + baseMs; }
};

// A serial port over POSIX termios: 4800 baud, 8 data bits, no parity, one stop
// bit, no flow control, raw bytes. Opened exclusively; closed by the destructor.
class TSerialPort {
public:
    explicit TSerialPort(SerialTimeouts timeouts = {});
    ~TSerialPort();
    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;

    // Opens and configures the terminal device at `path`; raises zalb::Failure
    // (port left closed) when it is missing, busy, no terminal or refuses the settings.
    void open(const std::string& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // Drops what is queued in both directions; raises zalb::Failure.
    void purge();

    // Reads up to `count` bytes, waiting until all arrived or the deadline passed;
    // returns the number read (fewer on a time-out or when the other end hung up),
    // or -1 when the port failed before any byte arrived.
    int read(void* buffer, std::size_t count);
    // Writes `count` bytes within the deadline; returns the number written, or -1.
    int write(const void* buffer, std::size_t count);

    const SerialTimeouts& timeouts() const { return timeouts_; }

private:
    SerialTimeouts timeouts_;
    int fd_ = -1;
    std::string path_;
};

} // namespace zalb
