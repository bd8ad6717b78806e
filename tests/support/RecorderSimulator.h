#pragma once
// A serial recorder on the far side of a pseudo-terminal: it answers the
// device's commands from a script and records what it was sent.
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zalb::test {

using Bytes = std::vector<unsigned char>;
using Record = std::array<unsigned char, 14>;

struct RecorderScript {
    std::optional<unsigned char> handshakeReply = 0x6C; // nothing: the recorder stays silent
    std::vector<std::optional<unsigned char>> handshakeReplies; // the first 0x88s; later ones get handshakeReply
    Bytes header;                                       // the reply to 'T', whole or cut short
    std::vector<Bytes> headerReplies;                   // the first 'T's; later ones get header
    std::vector<Record> records;                        // the replies to 0xEE, in order, from each handshake on
    bool endless = false;                               // valid records without end
    int shortRecordAt = -1;                             // that reply loses its last byte
    int hangUpAt = -1;                                  // the far end closes at that 0xEE
};

// A stored measurement: systolic, diastolic, rate, minutes since the clock, rejected.
inline Record makeRecord(unsigned ps, unsigned pd, unsigned fc, unsigned minutes, unsigned char rejected)
{
    Record r{};
    r[0] = 0xA5; // bytes nobody reads carry noise
    r[1] = 0x5A;
    r[2] = static_cast<unsigned char>(ps >> 8);
    r[3] = static_cast<unsigned char>(ps & 0xFF);
    r[4] = static_cast<unsigned char>(pd);
    r[5] = static_cast<unsigned char>(fc);
    r[6] = 0x13;
    r[7] = static_cast<unsigned char>(minutes >> 8);
    r[8] = static_cast<unsigned char>(minutes & 0xFF);
    r[9] = rejected;
    r[10] = 0x11;
    r[11] = 0x0D;
    r[12] = 1;
    r[13] = 0xFF;
    return r;
}

// What a recorder's exam header says, in the layout of the programming block.
struct ExamHeaderFields {
    std::string name, id;
    int clock[6] = {2012, 10, 19, 14, 5, 0};  // year, month, day, hour, minute, (unused)
    int start[6] = {2012, 10, 19, 14, 30, 0};
    unsigned char awake[2] = {8, 0}, awakeInterval = 20;
    unsigned char asleep[2] = {23, 0}, asleepInterval = 30;
    unsigned char special[2] = {255, 255}, specialInterval = 255, specialEnd[2] = {255, 255};
};

// The 72-byte reply to 'T': one byte, the 70-byte block, one byte.
inline Bytes makeExamHeader(const ExamHeaderFields& f)
{
    Bytes block(70, 0);
    for (std::size_t i = 0; i < f.name.size() && i < 30; ++i)
        block[i] = static_cast<unsigned char>(f.name[i]);
    for (std::size_t i = 0; i < f.id.size() && i < 11; ++i)
        block[30 + i] = static_cast<unsigned char>(f.id[i]);
    auto putDate = [&](std::size_t at, const int* v) {
        block[at] = static_cast<unsigned char>(v[0] >> 8);
        block[at + 1] = static_cast<unsigned char>(v[0] & 0xFF);
        for (int i = 1; i < 5; ++i)
            block[at + 1 + i] = static_cast<unsigned char>(v[i]);
    };
    putDate(41, f.clock);
    putDate(47, f.start);
    block[55] = 255;
    block[56] = 1;
    block[57] = f.awake[0];
    block[58] = f.awake[1];
    block[59] = f.awakeInterval;
    block[60] = f.asleep[0];
    block[61] = f.asleep[1];
    block[62] = f.asleepInterval;
    block[63] = f.special[0];
    block[64] = f.special[1];
    block[65] = f.specialInterval;
    block[66] = f.specialEnd[0];
    block[67] = f.specialEnd[1];
    block[68] = block[69] = 1;
    Bytes header(72, 0);
    header[0] = 0x99;
    for (std::size_t i = 0; i < block.size(); ++i)
        header[1 + i] = block[i];
    header[71] = 0x77;
    return header;
}

inline Record endRecord()
{
    Record r{};
    r[12] = 0;
    return r;
}

class RecorderSimulator {
public:
    explicit RecorderSimulator(RecorderScript script) : script_(std::move(script))
    {
        char name[128] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
        portName_ = name;
        thread_ = std::thread([this] { run(); });
    }

    ~RecorderSimulator()
    {
        stop_ = true;
        thread_.join();
        if (master_ >= 0)
            ::close(master_);
        ::close(slave_);
    }

    const std::string& portName() const { return portName_; }
    int slaveFd() const { return slave_; }

    struct Seen {
        Bytes commands;              // every byte outside programming blocks
        std::vector<Bytes> blocks;   // the 70 bytes after each 0xAA
        bool termiosChecked = false; // taken at the first byte
        termios tio{};
        int exclusive = -1;
    };
    Seen seen() const
    {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    // Until `total` bytes arrived (commands and blocks), or about two seconds passed.
    void waitForBytes(std::size_t total) const
    {
        for (int i = 0; i < 200; ++i) {
            const Seen now = seen();
            std::size_t n = now.commands.size();
            for (const Bytes& block : now.blocks)
                n += block.size();
            if (n >= total)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    int count(unsigned char command) const
    {
        int n = 0;
        for (unsigned char c : seen().commands)
            n += c == command;
        return n;
    }

private:
    void send(const unsigned char* bytes, std::size_t count)
    {
        while (count > 0) {
            const ssize_t n = ::write(master_, bytes, count);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            bytes += n;
            count -= static_cast<std::size_t>(n);
        }
    }

    void onByte(unsigned char byte)
    {
        std::lock_guard lock(mutex_);
        if (!seen_.termiosChecked) {
            seen_.termiosChecked = true;
            ::tcgetattr(slave_, &seen_.tio);
            int exclusive = 0;
            seen_.exclusive = ::ioctl(slave_, TIOCGEXCL, &exclusive) == 0 ? exclusive : -1;
        }
        if (blockLeft_ > 0) {
            seen_.blocks.back().push_back(byte);
            --blockLeft_;
            return;
        }
        seen_.commands.push_back(byte);
        switch (byte) {
        case 0x88: {
            // Every download starts with a handshake, and a recorder serves its
            // recording from the first measurement each time it is asked.
            nextRecord_ = 0;
            const std::size_t index = handshakes_++;
            const std::optional<unsigned char> reply =
                index < script_.handshakeReplies.size() ? script_.handshakeReplies[index] : script_.handshakeReply;
            if (reply)
                send(&*reply, 1);
            break;
        }
        case 0x54: {
            const std::size_t index = headers_++;
            const Bytes& reply = index < script_.headerReplies.size() ? script_.headerReplies[index] : script_.header;
            send(reply.data(), reply.size());
            break;
        }
        case 0xAA:
            seen_.blocks.emplace_back();
            blockLeft_ = 70;
            break;
        case 0xEE: {
            const int index = nextRecord_++;
            if (index == script_.hangUpAt) {
                ::close(master_);
                master_ = -1;
                return;
            }
            Record reply = endRecord();
            if (script_.endless)
                reply = makeRecord(120, 80, 70, static_cast<unsigned>(index % 60000), 0);
            else if (index < static_cast<int>(script_.records.size()))
                reply = script_.records[static_cast<std::size_t>(index)];
            send(reply.data(), index == script_.shortRecordAt ? reply.size() - 1 : reply.size());
            break;
        }
        default:
            break;
        }
    }

    void run()
    {
        while (!stop_ && master_ >= 0) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0 || (p.revents & POLLIN) == 0)
                continue;
            unsigned char buffer[256];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n && master_ >= 0; ++i)
                onByte(buffer[i]);
        }
    }

    RecorderScript script_;
    int master_ = -1, slave_ = -1;
    std::string portName_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    Seen seen_;
    int blockLeft_ = 0;
    int nextRecord_ = 0;
    std::size_t handshakes_ = 0, headers_ = 0;
};

// How many of this process's descriptors are open on `path`.
inline int openDescriptorsOn(const std::string& path)
{
    int n = 0;
    for (int fd = 0; fd < 1024; ++fd) {
        char link[64], target[256] = {};
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t len = ::readlink(link, target, sizeof target - 1);
        n += len > 0 && path == target;
    }
    return n;
}

} // namespace zalb::test
