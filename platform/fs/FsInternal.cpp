/*
 * Carries out the single steps of file operations on open descriptors and reports them as Win32
 * codes or errno values. Writes and flushes first ask a process-wide hook, which may drop the step
 * or make it fail. The pieces fit a safe replacement of a file: CreateTempFile, WriteAll,
 * FlushFile, RenameEntry, then FlushFolder so that the new name reaches the disk too. The hooks
 * share one mutex, which is released before a hook runs.
 */
#include "platform/fs/FsInternal.h"

#include "platform/text/Encoding.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::mutex g_faultMutex;
FsFaultHook g_faultHook;
FsReadFaultHook g_readFaultHook;

// A used-up quota and an exceeded file size count as a full disk. Other values become a write
// fault, so EIO gives ERROR_WRITE_FAULT here but ERROR_GEN_FAILURE from Win32ErrorFromErrno.
Win32Error WriteError(int e)
{
    return (e == ENOSPC || e == EDQUOT || e == EFBIG) ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
}

}  // namespace

void SetFsFaultHook(FsFaultHook hook)
{
    const std::lock_guard lock(g_faultMutex);
    g_faultHook = std::move(hook);
}

void SetFsReadFaultHook(FsReadFaultHook hook)
{
    const std::lock_guard lock(g_faultMutex);
    g_readFaultHook = std::move(hook);
}

namespace fsinternal {

bool SkipStep(FsStep step, WStringView panelPath, Win32Error& outcome)
{
    FsFaultHook hook;
    {
        // The hook is copied under the lock and called outside it; a hook that sets a new hook
        // would otherwise block on the mutex its own thread holds.
        const std::lock_guard lock(g_faultMutex);
        hook = g_faultHook;
    }
    const FsFault fault = hook ? hook(step, panelPath) : FsFault::Proceed();
    // `outcome` is set on each path, so a caller that skips a dropped step returns success without
    // having done the work.
    outcome = fault.action == FsFault::Action::Fail ? fault.error : ERROR_SUCCESS;
    return fault.action != FsFault::Action::Proceed;
}

Win32Error ReadFault(WStringView panelPath)
{
    FsReadFaultHook hook;
    {
        const std::lock_guard lock(g_faultMutex);
        hook = g_readFaultHook;
    }
    return hook ? hook(panelPath) : ERROR_SUCCESS;
}

Win32Error MissingError(const ResolvedPath& path)
{
    // The parent is valid once the folders on the way exist. For "\A\b" without b this gives
    // ERROR_FILE_NOT_FOUND when A exists, and ERROR_PATH_NOT_FOUND when it does not.
    return path.parent.Valid() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// The hook is asked once per call, not once per write, and also when there are no bytes.
Win32Error WriteAll(int fd, std::span<const std::uint8_t> bytes, WStringView panelPath)
{
    if (Win32Error outcome = ERROR_SUCCESS; SkipStep(FsStep::Write, panelPath, outcome)) {
        return outcome;
    }
    std::size_t done = 0;
    // A write may take fewer bytes than asked. With 100 bytes and a first write of 60, the next
    // one asks for 40 from offset 60.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // A signal came before anything was written, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            return WriteError(errno);
        }
        // No progress and no error: going on would loop forever.
        if (n == 0) {
            return ERROR_WRITE_FAULT;
        }
        done += static_cast<std::size_t>(n);
    }
    return ERROR_SUCCESS;
}

Win32Error FlushFile(int fd, WStringView panelPath)
{
    if (Win32Error outcome = ERROR_SUCCESS; SkipStep(FsStep::Flush, panelPath, outcome)) {
        return outcome;
    }
    return ::fsync(fd) == 0 ? ERROR_SUCCESS : WriteError(errno);
}

Win32Error FlushFolder(int folderFd, WStringView panelPath)
{
    if (Win32Error outcome = ERROR_SUCCESS; SkipStep(FsStep::FlushFolder, panelPath, outcome)) {
        return outcome;
    }
    // fsync does not work on an O_PATH descriptor, so the folder is opened again for reading.
    CUniqueFd fd(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) {
        return Win32ErrorFromErrno(errno);
    }
    // Some file systems (FAT sticks among them on some kernels) refuse to flush a folder; the
    // rename itself has then been carried out as far as the file system can tell.
    if (::fsync(fd.Get()) != 0 && errno != EINVAL && errno != EROFS) {
        return WriteError(errno);
    }
    return ERROR_SUCCESS;
}

CUniqueFd CreateTempFile(int folderFd, std::string& name, mode_t mode, int& err)
{
    static std::atomic<std::uint32_t> counter{0};
    const auto now = static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // A taken name leads to another attempt, while other errors end the search at once. After 100
    // taken names the caller gets EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process id and the clock separate processes, the counter separates calls and
        // attempts. Multiplying by an odd number loses nothing modulo 2^32, so attempts within a
        // call differ even though `now` is read once.
        const std::uint32_t salt =
            (static_cast<std::uint32_t>(::getpid()) * 2654435761u) ^ now ^ (counter.fetch_add(1) * 40503u);
        // Prefix 4, digits 8, suffix 4 and the terminator make 17 bytes. A salt of 0x1a2b gives
        // ".~bw00001a2b.tmp".
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.*s%08x.tmp", static_cast<int>(kTempPrefix.size()), kTempPrefix.data(),
                      salt);
        // O_EXCL lets the host test and create in one step, so an existing file or link is not
        // opened.
        CUniqueFd fd(::openat(folderFd, buffer, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd.Valid()) {
            name = buffer;
            return fd;
        }
        if (errno != EEXIST) {
            err = errno;
            return CUniqueFd();
        }
    }
    err = EEXIST;
    return CUniqueFd();
}

int RenameEntry(int fromFd, const std::string& from, int toFd, const std::string& to, bool replace)
{
    if (replace) {
        return ::renameat(fromFd, from.c_str(), toFd, to.c_str()) == 0 ? 0 : errno;
    }
    if (::renameat2(fromFd, from.c_str(), toFd, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // The file system cannot refuse a replace itself: a file is linked under the new name (which
    // fails when it is taken) and unlinked under the old one; a folder is checked first.
    struct stat st {};
    if (::fstatat(fromFd, from.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno;
    }
    // When the link fails, the code goes on: a taken name is reported by the check below, and a
    // file system without hard links gets a plain rename.
    if (!S_ISDIR(st.st_mode) && ::linkat(fromFd, from.c_str(), toFd, to.c_str(), 0) == 0) {
        ::unlinkat(fromFd, from.c_str(), 0);
        return 0;
    }
    if (::fstatat(toFd, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        return EEXIST;
    }
    return ::renameat(fromFd, from.c_str(), toFd, to.c_str()) == 0 ? 0 : errno;
}

bool ReadEntry(int folderFd, const std::string& name, FileEntry& entry, unsigned* mode)
{
    struct statx sx {};
    // With an empty name, AT_EMPTY_PATH makes statx describe `folderFd` itself.
    const int flags = AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT | (name.empty() ? AT_EMPTY_PATH : 0);
    if (::statx(folderFd, name.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
        return false;
    }
    const auto toTime = [](const statx_timestamp& t) {
        return FileTimeFromUnix(std::timespec{static_cast<std::time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)});
    };
    if (mode != nullptr) {
        *mode = sx.stx_mode;
    }
    entry.name = Utf8ToWide(name);
    entry.isFolder = S_ISDIR(sx.stx_mode);
    entry.size = entry.isFolder ? 0 : sx.stx_size;
    entry.attributes = entry.isFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // Only the owner's write bit counts: mode 0444 gives archive and read-only, 0644 archive
    // alone.
    if ((sx.stx_mode & S_IWUSR) == 0) {
        entry.attributes |= FILE_ATTRIBUTE_READONLY;
    }
    entry.lastWriteTime = toTime(sx.stx_mtime);
    entry.lastAccessTime = toTime(sx.stx_atime);
    // File systems that record no creation time leave the bit unset; the last write time stands
    // in.
    entry.creationTime = (sx.stx_mask & STATX_BTIME) != 0 ? toTime(sx.stx_btime) : entry.lastWriteTime;
    return true;
}

}  // namespace fsinternal
}  // namespace platform
