/*
 * Opens a serial device named by an environment variable, claims it exclusively, sets it to a raw
 * line format and moves bytes through a non-blocking descriptor. Open stores that descriptor only
 * once the lock, the terminal check and the settings have succeeded, so m_fd is either -1 or a
 * configured port. Read returns at once, while Write waits in poll when the device takes no more.
 */
#include "platform/io/CSerialPort.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

// Bounds a single poll, not a whole Write: each wait for room starts with the full time again.
constexpr int kStallMs = 2000;

bool ApplySettings(int fd)
{
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return false;
    ::cfmakeraw(&settings);
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP | IGNPAR | PARMRK);
    // CSIZE is a mask over the character-size bits, so it has to be cleared before CS8 is set.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CRTSCTS);
    settings.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
    // With VMIN and VTIME both zero, a read returns at once with whatever has arrived, even
    // nothing.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::cfsetispeed(&settings, B115200) != 0 || ::cfsetospeed(&settings, B115200) != 0)
        return false;
    if (::tcsetattr(fd, TCSANOW, &settings) != 0)
        return false;
    // Devices without modem lines (pseudo-terminals) refuse this; there is nothing to drop then.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIC, &lines);
    return true;
}

}  // namespace

CSerialPort::~CSerialPort() { Close(); }

SerialOpen CSerialPort::Open(std::uint32_t number)
{
    Close();
    const std::string variable = "BRINDLEWICK_COM" + std::to_string(number);
    const char* device = std::getenv(variable.c_str());
    if (device == nullptr || *device == '\0')
        return SerialOpen::NotConfigured;

    // O_NONBLOCK keeps the open from waiting for a carrier and stays in force for Read and Write.
    // O_NOCTTY keeps the device from becoming the controlling terminal.
    const int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return SerialOpen::Missing;
        case EBUSY:
            return SerialOpen::Busy;
        default:
            return SerialOpen::Failed;
        }
    }
    // TIOCEXCL keeps out other openers of the device; the lock also keeps out our own programs
    // running with privileges that TIOCEXCL lets through.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return errno == EWOULDBLOCK ? SerialOpen::Busy : SerialOpen::Failed;
    }
    if (!::isatty(fd) || ::ioctl(fd, TIOCEXCL) != 0 || !ApplySettings(fd)) {
        ::close(fd);
        return SerialOpen::NotSerial;
    }
    m_fd = fd;
    return SerialOpen::Opened;
}

void CSerialPort::Close()
{
    if (m_fd < 0)
        return;
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
}

int CSerialPort::Read(std::span<std::uint8_t> buffer)
{
    if (m_fd < 0)
        return -1;
    if (buffer.empty())
        return 0;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
        if (n >= 0)
            return static_cast<int>(n);
        if (errno == EINTR)
            continue;
        // A pseudo-terminal whose other side is closed reports EIO: no bytes, and the error.
        return errno == EAGAIN ? 0 : -1;
    }
}

bool CSerialPort::Write(std::span<const std::uint8_t> bytes)
{
    if (m_fd < 0)
        return false;
    // A write may take only part of the data: if 4 of 10 bytes go out, the next call starts at
    // offset 4 with 6 left.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;
        pollfd fd{m_fd, POLLOUT, 0};
        const int ready = ::poll(&fd, 1, kStallMs);
        // A poll interrupted by a signal passes this test, and the loop tries the write again.
        if (ready == 0 || (ready < 0 && errno != EINTR) || (fd.revents & (POLLERR | POLLNVAL)))
            return false;
    }
    return true;
}

}  // namespace platform
