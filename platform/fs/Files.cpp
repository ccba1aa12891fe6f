/*
 * Carries out file and folder operations relative to an open parent folder descriptor that path
 * resolution supplies. Durable replacement and copying share one path: fill a temporary file,
 * flush, close, rename, flush the folder. Moving uses a plain rename and falls back to that copy
 * path between file systems. Deletes, renames and folder creation first ask a fault hook, which
 * can take the place of the system call and supply its outcome.
 */
#include "platform/fs/Files.h"

#include "platform/fs/FsInternal.h"
#include "platform/fs/PathResolver.h"
#include "platform/text/Encoding.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using namespace fsinternal;

namespace {

// The process's umask still takes bits away: under 022 a new file gets 0644 and a new folder 0755.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kNewFolderMode = 0777;

// Closes a file that was written, reporting a failed close (which can carry a late write error).
Win32Error CloseWritten(CUniqueFd& fd)
{
    // The descriptor is given up before close, so that the owner cannot close the same number a
    // second time. EINTR counts as closed, because Linux has freed the descriptor by then and a
    // retry could hit another file.
    const int raw = fd.Release();
    if (::close(raw) != 0 && errno != EINTR) {
        return errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
    }
    return ERROR_SUCCESS;
}

// The target of a write: an existing folder holding it, and not a folder or special file itself.
FsResult<ResolvedPath> ResolveWriteTarget(WStringView path)
{
    auto r = ResolveInExistingFolder(path);
    // A missing last part passes, because the callers create it; the root and an existing entry
    // that is not a regular file are refused.
    if (r && (r.value.IsRoot() || (r.value.exists && !r.value.IsFile()))) {
        return FsResult<ResolvedPath>::Failure(ERROR_ACCESS_DENIED);
    }
    return r;
}

// An existing regular file.
FsResult<ResolvedPath> ResolveExistingFile(WStringView path)
{
    auto r = ResolvePanelPath(path);
    if (!r) {
        return r;
    }
    // Resolving can succeed with the entry missing, so existence needs its own test; MissingError
    // picks the code from how far the path was found.
    if (!r.value.exists) {
        return FsResult<ResolvedPath>::Failure(MissingError(r.value));
    }
    if (!r.value.IsFile()) {
        return FsResult<ResolvedPath>::Failure(ERROR_ACCESS_DENIED);
    }
    return r;
}

// `flags` is 0 for a file and AT_REMOVEDIR for a folder. When the hook takes the step, nothing is
// unlinked and its outcome is returned, which may be success.
Win32Error Unlink(int folderFd, const std::string& name, int flags, WStringView panelPath)
{
    if (Win32Error outcome = ERROR_SUCCESS; SkipStep(FsStep::Delete, panelPath, outcome)) {
        return outcome;
    }
    if (::unlinkat(folderFd, name.c_str(), flags) != 0) {
        // POSIX allows either errno value for a folder that still holds entries.
        return (errno == ENOTEMPTY || errno == EEXIST) ? ERROR_DIR_NOT_EMPTY : Win32ErrorFromErrno(errno);
    }
    return ERROR_SUCCESS;
}

// Renames with the fault hook; returns 0 or an errno value (EIO for an injected failure).
int Rename(int fromFd, const std::string& from, int toFd, const std::string& to, bool replace, WStringView panelPath,
           Win32Error& injected)
{
    // `injected` is written only when the hook takes the step. Callers must look at it before the
    // returned EIO, which merely marks the failure and would hide the injected code.
    if (Win32Error outcome = ERROR_SUCCESS; SkipStep(FsStep::Rename, panelPath, outcome)) {
        injected = outcome;
        return outcome != ERROR_SUCCESS ? EIO : 0;
    }
    return RenameEntry(fromFd, from, toFd, to, replace);
}

// Writes `bytes` (or the rest of `source`) into a temporary file of the target's folder, flushes
// it and renames it to the target. The temporary file never outlives a failure.
struct TempSource {
    // The contents come from sourceFd if it is not negative, else from the producer if set, else
    // from these bytes. All of it is borrowed and must stay valid until WriteViaTemp returns.
    ByteView bytes;
    int sourceFd = -1;                       // copy from this descriptor instead of `bytes`
    const ByteProducer* producer = nullptr;  // or take the contents from this producer
    const struct stat* times = nullptr;      // give the result these access and write times
};

// `keepMode`: the permission bits to give the result (an old file's or a copied file's); a new
// file gets the usual creation mode under the process's umask.
Win32Error WriteViaTemp(const ResolvedPath& target, WStringView panelPath, const TempSource& source,
                        std::optional<mode_t> keepMode, bool replace)
{
    // The temporary file and the target share this folder, so the rename stays within one folder
    // and can swap the name in a single step.
    const int folder = target.parent.Get();
    std::string tempName;
    int err = 0;
    CUniqueFd fd = CreateTempFile(folder, tempName, kNewFileMode, err);
    if (!fd.Valid()) {
        return Win32ErrorFromErrno(err);
    }
    Win32Error e = ERROR_SUCCESS;
    // fchmod ignores the umask, so the old file's permissions are not narrowed by it. With no mode
    // given, the temporary file keeps the bits it was created with.
    if (keepMode && ::fchmod(fd.Get(), *keepMode) != 0) {
        e = Win32ErrorFromErrno(errno);
    }
    if (e != ERROR_SUCCESS) {
        // nothing more is written
    } else if (source.sourceFd >= 0) {
        std::array<std::uint8_t, 64 * 1024> buffer{};
        for (;;) {
            const ssize_t n = ::read(source.sourceFd, buffer.data(), buffer.size());
            // A signal arrived before any data was read; nothing is lost by reading again.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                e = ERROR_READ_FAULT;
                break;
            }
            if (n == 0) {
                break;
            }
            e = WriteAll(fd.Get(), ByteView(buffer.data(), static_cast<std::size_t>(n)), panelPath);
            if (e != ERROR_SUCCESS) {
                break;
            }
        }
    } else if (source.producer != nullptr) {
        // Each chunk goes straight to the temporary file. The lambda refers to locals of this
        // call, so the producer must not keep it for later.
        e = (*source.producer)([&](ByteView chunk) { return WriteAll(fd.Get(), chunk, panelPath); });
    } else {
        e = WriteAll(fd.Get(), source.bytes, panelPath);
    }
    // Must follow the last write, since writing would set the write time to now again, and precede
    // the flush so that the times are in place by then.
    if (e == ERROR_SUCCESS && source.times != nullptr) {
        const std::array<std::timespec, 2> times{source.times->st_atim, source.times->st_mtim};
        if (::futimens(fd.Get(), times.data()) != 0) {
            e = Win32ErrorFromErrno(errno);
        }
    }
    if (e == ERROR_SUCCESS) {
        e = FlushFile(fd.Get(), panelPath);
    }
    // Close comes before the rename because it can still report a write error; at this point the
    // target has not been touched.
    if (e == ERROR_SUCCESS) {
        e = CloseWritten(fd);
    }
    if (e == ERROR_SUCCESS) {
        Win32Error injected = ERROR_SUCCESS;
        const int r = Rename(folder, tempName, folder, target.Name(), replace, panelPath, injected);
        if (r != 0) {
            // An injected code wins over the errno value. EEXIST means the target name was taken
            // although replacing was not allowed, for example by a file made after the path was
            // resolved.
            e = injected != ERROR_SUCCESS ? injected : r == EEXIST ? ERROR_FILE_EXISTS : Win32ErrorFromErrno(r);
        }
    }
    if (e != ERROR_SUCCESS) {
        // Closes the descriptor if an earlier step failed before CloseWritten took it; the
        // temporary name is then removed.
        fd.Reset();
        ::unlinkat(folder, tempName.c_str(), 0);
        return e;
    }
    // The rename is a change to the folder, so the folder needs its own flush. A failure here does
    // not undo the rename.
    return FlushFolder(folder, panelPath);
}

std::optional<mode_t> ModeOf(const ResolvedPath& r)
{
    // The mask drops the file type: 0100644 becomes 0644. No value for a missing file makes
    // WriteViaTemp leave the creation mode alone.
    return r.exists ? std::optional<mode_t>(r.info.st_mode & 07777) : std::nullopt;
}

}  // namespace

FsResult<std::vector<std::uint8_t>> ReadWholeFile(WStringView path)
{
    using Result = FsResult<std::vector<std::uint8_t>>;
    auto r = ResolveExistingFile(path);
    if (!r) {
        return Result::Failure(r.error);
    }
    // O_NOFOLLOW repeats the link rule at the moment of opening, in case the entry became a link
    // after it was resolved.
    CUniqueFd fd(::openat(r.value.parent.Get(), r.value.Name().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid()) {
        return Result::Failure(Win32ErrorFromErrno(errno));
    }
    if (const Win32Error fault = ReadFault(path); fault != ERROR_SUCCESS) {
        return Result::Failure(fault);
    }
    std::vector<std::uint8_t> bytes;
    // The size is only a hint from the time of resolving. The loop reads until end of file, so a
    // file that has grown or shrunk since is still returned as it is found.
    bytes.reserve(static_cast<std::size_t>(r.value.info.st_size));
    std::array<std::uint8_t, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return Result::Failure(ERROR_READ_FAULT);
        }
        if (n == 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + n);
    }
    return Result::Success(std::move(bytes));
}

Win32Error WriteWholeFile(WStringView path, ByteView bytes)
{
    auto r = ResolveWriteTarget(path);
    if (!r) {
        return r.error;
    }
    // O_TRUNC empties an existing file before the first byte is written, so a failure from here on
    // has already lost the old contents. An existing file keeps its permissions; the mode applies
    // only on creation.
    CUniqueFd fd(::openat(r.value.parent.Get(), r.value.Name().c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
    if (!fd.Valid()) {
        return Win32ErrorFromErrno(errno);
    }
    if (const Win32Error e = WriteAll(fd.Get(), bytes, path); e != ERROR_SUCCESS) {
        return e;
    }
    return CloseWritten(fd);
}

Win32Error ReplaceFileDurably(WStringView path, ByteView bytes)
{
    auto r = ResolveWriteTarget(path);
    if (!r) {
        return r.error;
    }
    return WriteViaTemp(r.value, path, TempSource{bytes}, ModeOf(r.value), true);
}

Win32Error ReplaceFileDurablyFrom(WStringView path, const ByteProducer& produce)
{
    auto r = ResolveWriteTarget(path);
    if (!r) {
        return r.error;
    }
    // The source holds only a pointer to `produce`, which the caller keeps alive throughout the
    // call.
    TempSource source;
    source.producer = &produce;
    return WriteViaTemp(r.value, path, source, ModeOf(r.value), true);
}

Win32Error CreateNewFile(WStringView path, ByteView bytes)
{
    auto r = ResolveInExistingFolder(path);
    if (!r) {
        return r.error;
    }
    if (r.value.IsRoot() || r.value.exists) {
        return ERROR_FILE_EXISTS;
    }
    const int folder = r.value.parent.Get();
    const std::string& name = r.value.Name();
    // O_EXCL makes the system decide whether the name is free, covering a file that appears after
    // the test above. It also proves that this call made the file, so the cleanup below cannot
    // remove someone else's.
    CUniqueFd fd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
    if (!fd.Valid()) {
        return errno == EEXIST ? ERROR_FILE_EXISTS : Win32ErrorFromErrno(errno);
    }
    Win32Error e = WriteAll(fd.Get(), bytes, path);
    if (e == ERROR_SUCCESS) {
        e = CloseWritten(fd);
    }
    if (e != ERROR_SUCCESS) {
        fd.Reset();
        ::unlinkat(folder, name.c_str(), 0);  // no half-made file stays behind
    }
    return e;
}

Win32Error AppendToFile(WStringView path, ByteView bytes)
{
    auto r = ResolveWriteTarget(path);
    if (!r) {
        return r.error;
    }
    CUniqueFd fd(::openat(r.value.parent.Get(), r.value.Name().c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, kNewFileMode));
    if (!fd.Valid()) {
        return Win32ErrorFromErrno(errno);
    }
    // The size must be taken before writing. If a 100-byte file gets 20 of 50 new bytes before the
    // write fails, it is cut back to 100; a file created by this call stays behind, empty.
    struct stat before {};
    if (::fstat(fd.Get(), &before) != 0) {
        return Win32ErrorFromErrno(errno);
    }
    Win32Error e = WriteAll(fd.Get(), bytes, path);
    if (e != ERROR_SUCCESS) {
        // Take back a partly appended piece, so the file ends where it ended before.
        if (::ftruncate(fd.Get(), before.st_size) != 0) {
            // The file keeps the partial piece; the failure is reported all the same.
        }
        return e;
    }
    return CloseWritten(fd);
}

Win32Error DeleteFile(WStringView path)
{
    auto r = ResolvePanelPath(path);
    if (!r) {
        return r.error;
    }
    if (!r.value.exists) {
        return MissingError(r.value);
    }
    // Tests for a folder rather than for a regular file, so an existing entry that is neither is
    // passed on to unlinkat.
    if (r.value.IsRoot() || r.value.IsFolder()) {
        return ERROR_ACCESS_DENIED;
    }
    return Unlink(r.value.parent.Get(), r.value.Name(), 0, path);
}

namespace {

// The last part of a panel path as written (trailing separators ignored).
std::string GivenLastName(WStringView path)
{
    // "\1\Ab\" gives "Ab". Move needs the spelling the caller wrote, because the resolved name of
    // an existing entry is the stored one.
    while (!path.empty() && (path.back() == u'\\' || path.back() == u'/')) {
        path.remove_suffix(1);
    }
    WStringView folder;
    WStringView last;
    SplitPanelPath(path, folder, last);
    return WideToUtf8(last);
}

Win32Error CopyResolved(const ResolvedPath& source, const ResolvedPath& target, WStringView targetPath, bool replace)
{
    CUniqueFd in(::openat(source.parent.Get(), source.Name().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!in.Valid()) {
        return Win32ErrorFromErrno(errno);
    }
    // Mode and times are read from the opened descriptor, so they belong to the very file whose
    // bytes are copied, even if the name has changed hands since resolving.
    struct stat st {};
    if (::fstat(in.Get(), &st) != 0) {
        return Win32ErrorFromErrno(errno);
    }
    TempSource ts;
    ts.sourceFd = in.Get();
    ts.times = &st;
    return WriteViaTemp(target, targetPath, ts, static_cast<mode_t>(st.st_mode & 07777), replace);
}

// Both ends are resolved and checked before anything changes. `replace` says whether an existing
// target file may be overwritten.
Win32Error Move(WStringView from, WStringView to, bool replace)
{
    auto source = ResolvePanelPath(from);
    if (!source) {
        return source.error;
    }
    if (!source.value.exists) {
        return MissingError(source.value);
    }
    if (source.value.IsRoot()) {
        return ERROR_ACCESS_DENIED;
    }
    auto target = ResolveInExistingFolder(to);
    if (!target) {
        return target.error;
    }
    if (target.value.IsRoot()) {
        return ERROR_ACCESS_DENIED;
    }
    std::string targetName = target.value.Name();
    if (target.value.exists) {
        // Device and inode together identify an entry, so "\1\ab" and "\1\AB" are recognised as
        // one when the path lookup ignores case.
        const bool same = target.value.info.st_dev == source.value.info.st_dev &&
                          target.value.info.st_ino == source.value.info.st_ino;
        if (same) {
            // The same entry: a change of letter case (or nothing at all).
            targetName = GivenLastName(to);
            // Moving "\1\ab" to "\1\ab" ends here with success; "\1\AB" differs from the stored
            // name and goes on to the rename.
            if (targetName == source.value.Name() && target.value.ParentHostPath() == source.value.ParentHostPath()) {
                return ERROR_SUCCESS;
            }
            // The target found is the source itself, so its existence must not block the rename.
            replace = true;
        } else if (!replace) {
            // Only a file may replace a file; a folder on either side is refused even when
            // replacing is allowed.
            return ERROR_ALREADY_EXISTS;
        } else if (target.value.IsFolder() || source.value.IsFolder()) {
            return ERROR_ACCESS_DENIED;
        }
    }
    Win32Error injected = ERROR_SUCCESS;
    const int r = Rename(source.value.parent.Get(), source.value.Name(), target.value.parent.Get(), targetName, replace,
                         to, injected);
    // EXDEV means a rename cannot cross file systems. The source is deleted only after the copy is
    // complete and in place, so a failure in between leaves the source or both, never neither. The
    // copy has flushed the target folder already.
    if (r == EXDEV) {
        if (!source.value.IsFile()) {
            return ERROR_NOT_SAME_DEVICE;
        }
        if (const Win32Error e = CopyResolved(source.value, target.value, to, replace); e != ERROR_SUCCESS) {
            return e;
        }
        return Unlink(source.value.parent.Get(), source.value.Name(), 0, from);
    }
    if (r != 0) {
        if (injected != ERROR_SUCCESS) {
            return injected;
        }
        // The target was free or replaceable when checked, but the rename still found the name
        // taken or a folder with contents.
        return r == EEXIST || r == ENOTEMPTY ? ERROR_ALREADY_EXISTS : Win32ErrorFromErrno(r);
    }
    return FlushFolder(target.value.parent.Get(), to);
}

}  // namespace

Win32Error MoveFile(WStringView from, WStringView to) { return Move(from, to, false); }

Win32Error MoveFileReplacing(WStringView from, WStringView to) { return Move(from, to, true); }

Win32Error CopyFile(WStringView from, WStringView to, CopyMode mode)
{
    auto source = ResolveExistingFile(from);
    if (!source) {
        return source.error;
    }
    auto target = ResolveWriteTarget(to);
    if (!target) {
        return target.error;
    }
    if (target.value.exists && mode == CopyMode::FailIfExists) {
        return ERROR_FILE_EXISTS;
    }
    // The no-replace rule travels on to the rename, so a target created during the copy is still
    // refused. Replacing a file by itself works too: it is read in full before the rename.
    return CopyResolved(source.value, target.value, to, mode == CopyMode::Replace);
}

Win32Error SetLastWriteTime(WStringView path, FileTime time)
{
    auto r = ResolvePanelPath(path);
    if (!r) {
        return r.error;
    }
    if (!r.value.exists) {
        return MissingError(r.value);
    }
    const std::timespec t = UnixFromFileTime(time);
    const std::array<std::timespec, 2> times{t, t};
    // For the root the parent descriptor is the root folder itself, so "." names it.
    const char* name = r.value.IsRoot() ? "." : r.value.Name().c_str();
    if (::utimensat(r.value.parent.Get(), name, times.data(), AT_SYMLINK_NOFOLLOW) != 0) {
        return Win32ErrorFromErrno(errno);
    }
    return ERROR_SUCCESS;
}

Win32Error MakeExecutable(WStringView path)
{
    auto r = ResolveExistingFile(path);
    if (!r) {
        return r.error;
    }
    const mode_t mode = r.value.info.st_mode & 07777;
    // Shifting the read bits right by two lands them on the execute bits. 0640 has read bits 0440,
    // giving 0110 and a result of 0750; others, who cannot read, gain nothing.
    const mode_t wanted = mode | ((mode & 0444) >> 2);
    if (wanted != mode && ::fchmodat(r.value.parent.Get(), r.value.Name().c_str(), wanted, 0) != 0) {
        return Win32ErrorFromErrno(errno);
    }
    return ERROR_SUCCESS;
}

Win32Error CreateFolder(WStringView path)
{
    auto r = ResolveInExistingFolder(path);
    if (!r) {
        return r.error;
    }
    if (r.value.IsRoot() || r.value.exists) {
        return ERROR_ALREADY_EXISTS;
    }
    if (Win32Error outcome = ERROR_SUCCESS; SkipStep(FsStep::CreateFolder, path, outcome)) {
        return outcome;
    }
    if (::mkdirat(r.value.parent.Get(), r.value.Name().c_str(), kNewFolderMode) != 0) {
        return Win32ErrorFromErrno(errno);
    }
    return ERROR_SUCCESS;
}

Win32Error CreateFolderWithParents(WStringView path)
{
    std::vector<WString> parts;
    if (const Win32Error e = SplitPanelParts(path, parts); e != ERROR_SUCCESS) {
        return e;
    }
    WString prefix;
    for (const WString& part : parts) {
        // The parts 1 and 2 are tried as "\1" and then "\1\2", so each parent exists before its
        // child is made. With no parts the loop does nothing and the call succeeds. Folders made
        // before a failure stay.
        prefix += u'\\';
        prefix += part;
        auto r = ResolvePanelPath(prefix);
        if (!r) {
            return r.error;
        }
        if (r.value.exists) {
            if (!r.value.IsFolder()) {
                return ERROR_ALREADY_EXISTS;
            }
            continue;
        }
        const Win32Error e = CreateFolder(prefix);
        // Another process may create the folder between the lookup and CreateFolder; that counts
        // as success if it really is a folder now.
        if (e != ERROR_SUCCESS && !(e == ERROR_ALREADY_EXISTS && FolderExists(prefix))) {
            return e;
        }
    }
    return ERROR_SUCCESS;
}

Win32Error RemoveFolder(WStringView path)
{
    auto r = ResolvePanelPath(path);
    if (!r) {
        return r.error;
    }
    if (!r.value.exists) {
        return MissingError(r.value);
    }
    if (r.value.IsRoot()) {
        return ERROR_ACCESS_DENIED;
    }
    if (!r.value.IsFolder()) {
        return ERROR_DIRECTORY;
    }
    // The system checks for emptiness as it removes. Entries that FindFiles leaves out, such as
    // links and temporary files, count as contents, so a folder listed as empty can still give
    // ERROR_DIR_NOT_EMPTY.
    return Unlink(r.value.parent.Get(), r.value.Name(), AT_REMOVEDIR, path);
}

FsResult<FileEntry> GetFileInfo(WStringView path)
{
    auto r = ResolvePanelPath(path);
    if (!r) {
        return FsResult<FileEntry>::Failure(r.error);
    }
    if (!r.value.exists) {
        return FsResult<FileEntry>::Failure(MissingError(r.value));
    }
    FileEntry entry;
    // The root has no name within a parent, so an empty name asks for the folder behind the
    // descriptor.
    if (!ReadEntry(r.value.parent.Get(), r.value.IsRoot() ? std::string() : r.value.Name(), entry)) {
        return FsResult<FileEntry>::Failure(Win32ErrorFromErrno(errno));
    }
    return FsResult<FileEntry>::Success(std::move(entry));
}

bool FileExists(WStringView path)
{
    const auto r = ResolvePanelPath(path);
    // Any failure to resolve also gives false, so false does not prove that the name is free.
    return r && r.value.IsFile();
}

bool FolderExists(WStringView path)
{
    const auto r = ResolvePanelPath(path);
    return r && r.value.IsFolder();
}

}  // namespace platform
