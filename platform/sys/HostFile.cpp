/*
 * Reads, replaces and appends to host files through POSIX calls. Both writers refuse an empty
 * path, which SystemStatePath gives without a storage root, then build the missing folders and
 * fsync the content before reporting success.
 */
#include "platform/sys/HostFile.h"

#include "platform/fs/StorageRoot.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::detail {
namespace {

constexpr std::string_view kSystemFolder = "/.system";

// A path without a slash, or with its only slash in front, yields "/", which is its own parent and
// so ends the recursion of EnsureFolderTree.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool EnsureFolderTree(const std::string& folder)
{
    struct stat existing {};
    // lstat does not follow links, so a symbolic link here counts as a non-folder even when it
    // points to one.
    if (::lstat(folder.c_str(), &existing) == 0)
        return S_ISDIR(existing.st_mode);
    const std::string parent = FolderOf(folder);
    if (parent != folder && !EnsureFolderTree(parent))
        return false;
    // EEXIST means that something made the entry since the first lstat; the second one checks that
    // it is a folder.
    if (::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST) {
        struct stat info {};
        return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    return false;
}

bool WriteAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A rename changes an entry of the folder, so it is sure to outlast a power loss only once the
// folder itself is synced.
bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

bool EnsureHostFolder(const std::string& folder) { return EnsureFolderTree(folder); }

std::string SystemStatePath(std::string_view name)
{
    const std::string root = StorageRootPath();
    if (root.empty())
        return {};
    return root + std::string(kSystemFolder) + "/" + std::string(name);
}

std::optional<std::string> ReadHostFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

bool ReplaceHostFile(const std::string& path, std::string_view content)
{
    const std::string folder = FolderOf(path);
    if (path.empty() || !EnsureFolderTree(folder))
        return false;
    // Lying beside the target keeps the rename within one file system, where it replaces the file
    // atomically.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    // The content must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    const bool written = WriteAll(fd, content) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return SyncFolder(folder);
}

bool AppendHostFile(const std::string& path, std::string_view content)
{
    if (path.empty() || !EnsureFolderTree(FolderOf(path)))
        return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, content) && ::fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is released even after a failed
    // write.
    return ::close(fd) == 0 && written;
}

}  // namespace platform::detail
