/*
 * Builds an event shared between processes from two files in a common folder: a FIFO that is
 * signalled while it holds a byte, and a lock file that shows whether anybody holds the event.
 * Acquire tries for an exclusive lock to find out whether it is the first holder, prepares the
 * FIFO if so, and then keeps a shared lock for the life of the object. Close tries for the
 * exclusive lock again and removes the files when no other holder is left. Both run under a
 * folder-wide guard lock, so that creating and removing cannot overlap.
 */
#include "platform/sync/CNamedEvent.h"

#include "platform/fs/StorageRoot.h"
#include "platform/text/Encoding.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

// Applies to the escaped name, where an escaped byte counts as three: 60 such bytes just fit.
constexpr std::size_t kMaxNameBytes = 180;

bool EnsureFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    // An existing entry is accepted only if it is a real folder; lstat does not follow a symbolic
    // link.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The event's file name: letters, digits, '_' and '-' as they are, every other byte of the
// UTF-8 name as %XX, so that any name maps to one plain file name and back.
std::string FileNameOf(WStringView name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string file;
    for (const unsigned char c : WideToUtf8(name)) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (plain) {
            file.push_back(static_cast<char>(c));
        } else {
            // A space (0x20) becomes %20. The percent sign is itself escaped, as %25, which keeps
            // two different names from meeting in one file name.
            file.push_back('%');
            file.push_back(kHex[c >> 4]);
            file.push_back(kHex[c & 15]);
        }
    }
    return file;
}

// The folder-wide lock held while an event is created, opened or closed.
class GuardLock {
public:
    explicit GuardLock(const std::string& folder)
        : m_fd(::open((folder + "/.guard").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644))
    {
        // Waits until the lock is free and starts again after a signal. Any other error sets m_fd
        // to -1, which ends the loop and makes Held false.
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
            }
        }
    }
    // Closing the descriptor also releases the lock.
    ~GuardLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    GuardLock(const GuardLock&) = delete;
    GuardLock& operator=(const GuardLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd;
};

void Signal(int fifo)
{
    // A full FIFO is signalled anyway, so a failed write changes nothing.
    [[maybe_unused]] const ssize_t written = ::write(fifo, "1", 1);
}

// Relies on a non-blocking descriptor: once the FIFO is empty, read fails instead of waiting and
// the loop ends.
void Drain(int fifo)
{
    char buffer[64];
    while (::read(fifo, buffer, sizeof buffer) > 0) {}
}

}  // namespace

CNamedEvent::~CNamedEvent() { Close(); }

// The source is left with -1 descriptors, so its destructor neither closes them nor removes the
// files.
CNamedEvent::CNamedEvent(CNamedEvent&& other) noexcept
    : m_fifo(std::exchange(other.m_fifo, -1)),
      m_lock(std::exchange(other.m_lock, -1)),
      m_existed(other.m_existed),
      m_folder(std::move(other.m_folder)),
      m_file(std::move(other.m_file))
{
}

CNamedEvent& CNamedEvent::operator=(CNamedEvent&& other) noexcept
{
    if (this != &other) {
        // Has to come first, since Close still needs the old folder, file name and lock.
        Close();
        m_fifo = std::exchange(other.m_fifo, -1);
        m_lock = std::exchange(other.m_lock, -1);
        m_existed = other.m_existed;
        m_folder = std::move(other.m_folder);
        m_file = std::move(other.m_file);
    }
    return *this;
}

FsResult<CNamedEvent> CNamedEvent::Create(WStringView name, bool initiallySet)
{
    return Acquire(name, true, initiallySet);
}

FsResult<CNamedEvent> CNamedEvent::OpenExisting(WStringView name) { return Acquire(name, false, false); }

FsResult<CNamedEvent> CNamedEvent::Acquire(WStringView name, bool create, bool initiallySet)
{
    using Result = FsResult<CNamedEvent>;
    if (name.empty())
        return Result::Failure(ERROR_INVALID_PARAMETER);
    const std::string file = FileNameOf(name);
    if (file.size() > kMaxNameBytes)
        return Result::Failure(ERROR_FILENAME_EXCED_RANGE);
    const std::string root = StorageRootPath();
    if (root.empty())
        return Result::Failure(ERROR_PATH_NOT_FOUND);
    const std::string folder = root + "/.system/events";
    if (!EnsureFolder(root + "/.system") || !EnsureFolder(folder))
        return Result::Failure(create ? Win32ErrorFromErrno(errno) : ERROR_FILE_NOT_FOUND);

    // Taken before the lock file is opened. Otherwise a closing last holder could unlink that file
    // in between, and this caller would hold a lock on a file that nobody else can find.
    const GuardLock guard(folder);
    if (!guard.Held())
        return Result::Failure(Win32ErrorFromErrno(errno));
    const std::string base = folder + "/" + file;
    const int lock = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (lock < 0)
        return Result::Failure(Win32ErrorFromErrno(errno));

    // Nobody holds the event when the exclusive lock can be taken.
    const bool existed = ::flock(lock, LOCK_EX | LOCK_NB) != 0;
    if (existed && errno != EWOULDBLOCK) {
        // Saved because close may change errno.
        const int error = errno;
        ::close(lock);
        return Result::Failure(Win32ErrorFromErrno(error));
    }
    if (!existed && !create) {
        ::close(lock);
        return Result::Failure(ERROR_FILE_NOT_FOUND);
    }
    // The first holder may find files left by a crash: an entry that is no FIFO is replaced, while
    // an old FIFO is kept and used again.
    if (!existed) {
        struct stat info {};
        if (::lstat((base + ".fifo").c_str(), &info) == 0 && !S_ISFIFO(info.st_mode))
            ::unlink((base + ".fifo").c_str());
        if (::mkfifo((base + ".fifo").c_str(), 0644) != 0 && errno != EEXIST) {
            const int error = errno;
            ::close(lock);
            return Result::Failure(Win32ErrorFromErrno(error));
        }
    }
    // Opening for both reading and writing needs no partner at the other end, and keeps the FIFO
    // from reporting end of file when other holders close.
    const int fifo = ::open((base + ".fifo").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fifo < 0) {
        const int error = errno;
        ::close(lock);
        return Result::Failure(existed ? ERROR_FILE_NOT_FOUND : Win32ErrorFromErrno(error));
    }
    // Only the first holder sets the starting state. Old bytes are dropped, and for an event
    // already held initiallySet has no effect.
    if (!existed) {
        Drain(fifo);
        if (initiallySet)
            Signal(fifo);
    }
    // Holders keep a shared lock; under the guard nobody else probes in between.
    ::flock(lock, LOCK_SH);

    // From here the object owns both descriptors, and its Close releases them.
    CNamedEvent event;
    event.m_fifo = fifo;
    event.m_lock = lock;
    event.m_existed = existed;
    event.m_folder = folder;
    event.m_file = file;
    return Result::Success(std::move(event));
}

bool CNamedEvent::Set()
{
    if (m_fifo < 0)
        return false;
    // Skipping the write while a byte is waiting keeps repeated calls from filling the FIFO.
    if (!IsSet())
        Signal(m_fifo);
    return true;
}

bool CNamedEvent::Reset()
{
    if (m_fifo < 0)
        return false;
    // Takes every waiting byte, because a single one left behind would keep the event signalled.
    Drain(m_fifo);
    return true;
}

bool CNamedEvent::IsSet() const
{
    if (m_fifo < 0)
        return false;
    pollfd fd{m_fifo, POLLIN, 0};
    return ::poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN) != 0;
}

WaitStatus CNamedEvent::Wait(std::int32_t timeoutMs) const
{
    if (m_fifo < 0)
        return WaitStatus::Failed;
    return WaitForOne(Waitable(), timeoutMs);
}

void CNamedEvent::Close()
{
    if (m_fifo < 0)
        return;
    {
        // If the guard cannot be had, the files stay but the descriptors are still closed. The
        // exclusive lock fails while another holder has its shared one, even within the same
        // process.
        const GuardLock guard(m_folder);
        // The last holder tidies up; a crashed last holder leaves the files for the next Create.
        if (guard.Held() && ::flock(m_lock, LOCK_EX | LOCK_NB) == 0) {
            const std::string base = m_folder + "/" + m_file;
            ::unlink((base + ".fifo").c_str());
            ::unlink((base + ".lock").c_str());
        }
        ::close(m_fifo);
        ::close(m_lock);
    }
    // Makes a second Close, such as the one from the destructor, return at once.
    m_fifo = -1;
    m_lock = -1;
}

}  // namespace platform
