/*
 * Opens one regular file relative to its resolved parent folder and moves blocks with pread and
 * pwrite, which take the offset with each call and leave no file position to keep track of. Both
 * transfers loop, because the system may move fewer bytes than asked.
 */
#include "platform/fs/CBlockFile.h"

#include "platform/fs/PathResolver.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool CBlockFile::Open(WStringView path, Mode mode)
{
    // The previous file is closed first, so after a failed Open the object is closed.
    m_fd.Reset();
    auto resolved = ResolveInExistingFolder(path);
    if (!resolved.Ok() || resolved.value.IsRoot() || resolved.value.IsFolder()) {
        return false;
    }
    // O_NONBLOCK keeps the open of a named pipe from waiting; only regular files are taken.
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (mode == Mode::Read ? O_RDONLY : (O_RDWR | O_CREAT));
    CUniqueFd fd(::openat(resolved.value.parent.Get(), resolved.value.Name().c_str(), flags, 0644));
    struct stat info {};
    // The check is made on the open descriptor, so it applies to the very file that will be used.
    if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    m_fd = std::move(fd);
    return true;
}

std::int64_t CBlockFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out)
{
    std::size_t done = 0;
    while (done < out.size()) {
        // If 1000 bytes at offset 5000 first yield 600, the next round asks for 400 at 5600.
        const ssize_t n = ::pread(m_fd.Get(), out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Bytes read in earlier rounds are not reported.
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

bool CBlockFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(m_fd.Get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Blocks written before the failure stay in the file.
            return false;
        }
        if (n == 0) {
            return false;  // no progress: the device takes nothing more
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace platform
