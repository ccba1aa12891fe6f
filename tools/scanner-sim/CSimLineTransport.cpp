/*
 * Carries the simulator's bytes over a terminal, which is either one end of a pseudo-terminal pair
 * or an opened device. CreatePair and OpenDevice both drop the earlier line, set the terminal raw
 * and store the descriptors only once everything has succeeded. Send and Receive then work on
 * m_fd, which is non-blocking, so one of the two must have succeeded first. The object owns its
 * descriptors and closes them in the destructor.
 */
#include "tools/scanner-sim/CSimLineTransport.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The longest single wait for room in Send. It starts anew after each partial write, so a slow
// peer that keeps reading may take longer in total.
constexpr int kStallMs = 2000;

bool MakeRaw(int fd)
{
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return false;
    ::cfmakeraw(&settings);
    // The size bits are a field, so they are cleared before CS8 is set. Hardware flow control goes
    // off and CLOCAL ignores the modem lines, so a cable without those wires works too.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CRTSCTS);
    settings.c_cflag |= CS8 | CSTOPB | CLOCAL | CREAD;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    ::cfsetispeed(&settings, B115200);
    ::cfsetospeed(&settings, B115200);
    return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

}  // namespace

CSimLineTransport::~CSimLineTransport() { Close(); }

void CSimLineTransport::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_keepOpen >= 0)
        ::close(m_keepOpen);
    // Resetting to -1 makes a second Close do nothing, rather than close a number that may have
    // been reused.
    m_fd = -1;
    m_keepOpen = -1;
}

bool CSimLineTransport::CreatePair(std::string& error)
{
    Close();
    int master = -1;
    int terminal = -1;
    char name[256] = {};
    if (::openpty(&master, &terminal, name, nullptr, nullptr) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    // Raw from the start, so that nothing the simulator writes is echoed back before the panel
    // has set the line up itself.
    if (!MakeRaw(terminal)) {
        error = "cannot set the pseudo-terminal to raw mode";
        ::close(master);
        ::close(terminal);
        return false;
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
    // From here on the object owns both descriptors; the failure paths above close them or never
    // got them.
    m_fd = master;
    m_keepOpen = terminal;
    m_pair = true;
    m_panelDevice = name;
    return true;
}

bool CSimLineTransport::OpenDevice(const std::string& path, std::string& error)
{
    Close();
    // O_NOCTTY keeps the device from becoming the controlling terminal of the process, and
    // O_NONBLOCK keeps the open from waiting for a carrier.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!::isatty(fd) || !MakeRaw(fd)) {
        error = path + " is no terminal device";
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_pair = false;
    m_panelDevice = path;
    return true;
}

bool CSimLineTransport::Send(std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (written > 0) {
            // A write may take only part of the bytes; the loop goes on with the remainder.
            done += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        // The line is full: wait for room, but never for good on a peer that reads nothing.
        pollfd wait{m_fd, POLLOUT, 0};
        if (::poll(&wait, 1, kStallMs) != 1)
            return false;
    }
    return true;
}

bool CSimLineTransport::Receive(std::vector<std::string>& chunks, int& foreign)
{
    (void)foreign;
    char buffer[4096];
    std::string got;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            got.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // What was gathered is handed over as one chunk before the reason for the end of the loop
        // is looked at, so those bytes are not lost.
        if (!got.empty())
            chunks.push_back(std::move(got));
        if (n == 0)
            return false;  // end of file: the device went away
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

std::string CSimLineTransport::Describe() const { return (m_pair ? "pty " : "device ") + m_panelDevice; }
