/*
 * Turns a panel path into host names and an open descriptor of the folder that holds its last
 * part. The text is split into parts before the storage is touched. ResolvePanelPath then walks
 * down from a duplicate of the root's descriptor, looking up one part at a time and opening it as
 * the start for the next. The walk ends at the first missing part, and the caller learns from
 * `existing`, `exists` and `parent` how far it came.
 */
#include "platform/fs/PathResolver.h"

#include "platform/fs/StorageRootState.h"
#include "platform/text/CaseFold.h"
#include "platform/text/Encoding.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

bool IsSeparator(WChar c) { return c == u'\\' || c == u'/'; }

// Separators are not listed, because SplitParts has cut the path at them before a part is tested.
bool IsInvalidNameChar(WChar c)
{
    return c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' || c == u'?' || c == u'*';
}

// The parts of an absolute panel path, with "." dropped and ".." taking back one part.
Win32Error SplitParts(WStringView path, std::vector<WString>& parts)
{
    if (path.empty() || !IsSeparator(path.front())) {
        return ERROR_PATH_NOT_FOUND;
    }
    // For "\A\.\B\..\C" the loop adds A, skips ".", adds B, takes B back and adds C, which leaves
    // A and C.
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && IsSeparator(path[i])) {
            ++i;
        }
        std::size_t end = i;
        while (end < path.size() && !IsSeparator(path[end])) {
            ++end;
        }
        const WStringView part = path.substr(i, end - i);
        i = end;
        // Runs of separators are passed above, so an empty part comes from the end of the path.
        // "\" alone gives no parts and means the root.
        if (part.empty() || part == u".") {
            continue;
        }
        if (part == u"..") {
            if (parts.empty()) {
                return ERROR_PATH_NOT_FOUND;  // would leave the root
            }
            parts.pop_back();
            continue;
        }
        // The test runs before a later ".." can take the part back, so "\a?\.." is
        // ERROR_INVALID_NAME and not the root.
        for (WChar c : part) {
            if (IsInvalidNameChar(c)) {
                return ERROR_INVALID_NAME;
            }
        }
        parts.emplace_back(part);
    }
    return ERROR_SUCCESS;
}

// Missing is kept apart from Failed because a missing part may still be created, while a failure
// ends the resolution.
enum class Lookup {
    Found,
    Missing,
    Failed
};

// Finds the entry for `wanted` in the folder: the exact name first, else the smallest host name
// whose folded form matches.
Lookup FindEntry(int dirfd, const WString& wanted, std::string& hostName, struct stat& st, int& err)
{
    const std::string exact = WideToUtf8(wanted);
    // An exact name avoids reading the folder. The link itself is examined, not its target, so
    // that the caller can see and refuse it.
    if (::fstatat(dirfd, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        hostName = exact;
        return Lookup::Found;
    }
    if (errno != ENOENT) {
        err = errno;
        return Lookup::Failed;
    }
    // The folder descriptor may be O_PATH, which cannot be listed. A second one is also needed
    // because closedir closes the descriptor given to fdopendir.
    const int listFd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) {
        err = errno;
        return Lookup::Failed;
    }
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        // Saved first, since close may change errno. The descriptor still belongs to this function
        // when fdopendir fails.
        err = errno;
        ::close(listFd);
        return Lookup::Failed;
    }
    const WString folded = FoldCase(wanted);
    bool found = false;
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        // readdir promises no order, so the smallest name makes the choice repeatable: for "data",
        // with "Data" and "DATA" present, "DATA" wins.
        if (FoldCase(Utf8ToWide(name)) == folded && (!found || name < best)) {
            best = name;
            found = true;
        }
    }
    ::closedir(dir);
    // An entry that disappears between the listing and this call counts as missing.
    if (!found || ::fstatat(dirfd, best.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return Lookup::Missing;
    }
    hostName = std::move(best);
    return Lookup::Found;
}

std::string JoinHost(const std::string& root, const std::vector<std::string>& parts, std::size_t count)
{
    std::string path = root;
    for (std::size_t i = 0; i < count; ++i) {
        // A root of "/" already ends in a slash, so "a" gives "/a" and not "//a".
        if (path.empty() || path.back() != '/') {
            path.push_back('/');
        }
        path += parts[i];
    }
    return path;
}

}  // namespace

std::string ResolvedPath::HostPath() const { return JoinHost(rootPath, parts, parts.size()); }

std::string ResolvedPath::ParentHostPath() const
{
    // The root counts as its own parent; without the test, subtracting 1 from 0 would wrap round.
    return JoinHost(rootPath, parts, parts.empty() ? 0 : parts.size() - 1);
}

FsResult<ResolvedPath> ResolvePanelPath(WStringView panelPath)
{
    using Result = FsResult<ResolvedPath>;
    // Holding this pointer keeps the root's descriptor open if another thread sets a new root.
    const auto root = CurrentStorageRoot();
    if (!root) {
        return Result::Failure(ERROR_PATH_NOT_FOUND);
    }
    std::vector<WString> parts;
    if (const Win32Error e = SplitParts(panelPath, parts); e != ERROR_SUCCESS) {
        return Result::Failure(e);
    }
    ResolvedPath r;
    r.rootPath = root->path;
    // The walk closes each folder as it moves on, so it works on a duplicate and leaves the shared
    // root descriptor open.
    CUniqueFd dir(::fcntl(root->fd.Get(), F_DUPFD_CLOEXEC, 0));
    if (!dir.Valid()) {
        return Result::Failure(Win32ErrorFromErrno(errno));
    }
    if (parts.empty()) {
        if (::fstat(dir.Get(), &r.info) != 0) {
            return Result::Failure(Win32ErrorFromErrno(errno));
        }
        r.exists = true;
        r.parent = std::move(dir);
        return Result::Success(std::move(r));
    }
    const std::size_t n = parts.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::string host;
        struct stat st {};
        int err = 0;
        const Lookup lookup = FindEntry(dir.Get(), parts[i], host, st, err);
        if (lookup == Lookup::Failed) {
            return Result::Failure(err == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(err));
        }
        if (lookup == Lookup::Missing) {
            // This part and every one after it keep the given spelling.
            for (std::size_t k = i; k < n; ++k) {
                r.parts.push_back(WideToUtf8(parts[k]));
            }
            // For "\A\B\c" with B missing, `existing` is 1 and the parent stays invalid. With only
            // c missing it is 2 and the parent is B.
            r.existing = i;
            if (i == n - 1) {
                r.parent = std::move(dir);
            }
            return Result::Success(std::move(r));
        }
        if (S_ISLNK(st.st_mode)) {
            return Result::Failure(ERROR_PATH_NOT_FOUND);
        }
        r.parts.push_back(host);
        if (i == n - 1) {
            r.existing = n;
            r.exists = true;
            r.info = st;
            r.parent = std::move(dir);
            return Result::Success(std::move(r));
        }
        if (!S_ISDIR(st.st_mode)) {
            return Result::Failure(ERROR_PATH_NOT_FOUND);
        }
        // The entry may have been replaced since the lookup. O_NOFOLLOW makes the open fail on a
        // link, which is then reported as a missing path.
        CUniqueFd next(::openat(dir.Get(), host.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.Valid()) {
            const int e = errno;
            return Result::Failure((e == ENOENT || e == ELOOP || e == ENOTDIR) ? ERROR_PATH_NOT_FOUND
                                                                               : Win32ErrorFromErrno(e));
        }
        dir = std::move(next);
    }
    return Result::Failure(ERROR_PATH_NOT_FOUND);  // not reached
}

FsResult<ResolvedPath> ResolveInExistingFolder(WStringView panelPath)
{
    auto r = ResolvePanelPath(panelPath);
    // An earlier failure passes through with its own error, such as ERROR_INVALID_NAME.
    if (r && !r.value.parent.Valid()) {
        return FsResult<ResolvedPath>::Failure(ERROR_PATH_NOT_FOUND);
    }
    return r;
}

Win32Error SplitPanelParts(WStringView panelPath, std::vector<WString>& parts)
{
    // SplitParts appends, and its ".." removes from the end, so old contents would mix with the
    // new path. After a failure the parts found so far remain.
    parts.clear();
    return SplitParts(panelPath, parts);
}

// Both results are views into `panelPath` and last no longer than its text. "\A\b.txt" gives "\A\"
// and "b.txt"; without a separator the folder is empty.
void SplitPanelPath(WStringView panelPath, WStringView& folder, WStringView& last)
{
    std::size_t cut = panelPath.size();
    while (cut > 0 && !IsSeparator(panelPath[cut - 1])) {
        --cut;
    }
    folder = panelPath.substr(0, cut);
    last = panelPath.substr(cut);
}

}  // namespace platform
