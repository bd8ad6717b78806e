#include "platform/SerialPort.h"

#include "platform/Errors.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace zalb {
namespace {

using Clock = std::chrono::steady_clock;

// `what` names the port with its "%s"; the system's reason follows.
zalb::Message describe(const char* what, const std::string& path, int error)
{
    return zalb::Message(what, {path, std::string(std::strerror(error))});
}

// Milliseconds left until `deadline`, never negative.
int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on fd until the deadline; returns the revents, 0 on a time-out, -1 on failure.
int waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return -1;
        if (ready == 0)
            return 0;
        return p.revents;
    }
}

} // namespace

TSerialPort::TSerialPort(SerialTimeouts timeouts) : timeouts_(timeouts) {}

TSerialPort::~TSerialPort()
{
    close();
}

void TSerialPort::open(const std::string& path)
{
    if (isOpen())
        throw Failure(N_("Serial port already open: %s"), {path_});
    int fd;
    do {
        // Non-blocking so that a port waiting for carrier does not hang the open; poll does the waiting.
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw Failure(describe(N_("Cannot open serial port %s"), path, errno));
    const auto fail = [&](const char* what) {
        const int error = errno;
        ::close(fd);
        throw Failure(describe(what, path, error));
    };
    if (!::isatty(fd))
        fail(N_("Not a serial port: %s"));
    if (::ioctl(fd, TIOCEXCL) != 0)
        fail(N_("Cannot lock serial port %s"));
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        fail(N_("Cannot read the settings of serial port %s"));
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With O_NONBLOCK an empty queue reads EAGAIN; a read of 0 then means the line hung up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, B4800) != 0 || ::cfsetospeed(&tio, B4800) != 0)
        fail(N_("Cannot set the speed of serial port %s"));
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        fail(N_("Cannot configure serial port %s"));
    if (::tcflush(fd, TCIOFLUSH) != 0)
        fail(N_("Cannot purge serial port %s"));
    fd_ = fd;
    path_ = path;
}

void TSerialPort::close()
{
    if (fd_ < 0)
        return;
    // Release the lock explicitly: another holder of the terminal would keep it set.
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
}

void TSerialPort::purge()
{
    if (fd_ < 0 || ::tcflush(fd_, TCIOFLUSH) != 0)
        throw Failure(describe(N_("Cannot purge serial port %s"), path_, fd_ < 0 ? EBADF : errno));
}

int TSerialPort::read(void* buffer, std::size_t count)
{
    if (fd_ < 0)
        return -1;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeouts_.deadlineMs(count));
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    bool broken = false; // failed or hung up, as opposed to a plain time-out
    while (done < count) {
        const ssize_t n = ::read(fd_, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            broken = true;
            break;
        }
        const int revents = waitFor(fd_, POLLIN, deadline);
        if (revents == 0)
            break;
        if (revents < 0 || ((revents & POLLIN) == 0 && (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)) {
            broken = true;
            break;
        }
    }
    // Bytes that arrived before a failure are still the answer.
    return done == 0 && broken ? -1 : static_cast<int>(done);
}

int TSerialPort::write(const void* buffer, std::size_t count)
{
    if (fd_ < 0)
        return -1;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeouts_.deadlineMs(count));
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd_, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return done > 0 ? static_cast<int>(done) : -1;
        const int revents = waitFor(fd_, POLLOUT, deadline);
        if (revents <= 0 || (revents & POLLOUT) == 0)
            break;
    }
    return static_cast<int>(done);
}

} // namespace zalb
