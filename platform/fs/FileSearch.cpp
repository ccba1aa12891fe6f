/*
 * Lists one folder by wildcard. The search path is split into folder and pattern, the folder is
 * resolved and opened without following a link, and each directory entry is filtered by name, kind
 * and pattern. Matches are collected beside their folded names, sorted on those, and then handed
 * out without the keys.
 */
#include "platform/fs/FileSearch.h"

#include "platform/fs/FsInternal.h"
#include "platform/fs/PathResolver.h"
#include "platform/text/CaseFold.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// '*' and '?' on folded text, with backtracking to the last '*'.
bool MatchFolded(WStringView pattern, WStringView name)
{
    // On a mismatch the last '*' takes one more character and matching resumes behind it. "1*2" on
    // "13242": the '*' first takes "3" and the 2 matches, but "42" is left over, so the '*' grows
    // to "324" and the final 2 matches.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = WStringView::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP != WStringView::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so only '*' may remain in the pattern, each matching nothing.
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

// '*' and '?' are let through, since they are the wildcards.
bool IsInvalidPatternChar(WChar c) { return c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|'; }

}  // namespace

bool MatchWildcard(WStringView pattern, WStringView name)
{
    const WString p = FoldCase(pattern);
    const WString n = FoldCase(name);
    if (MatchFolded(p, n)) {
        return true;
    }
    // "x.*" also matches "x": the panel treats a missing extension as an empty one.
    const WStringView pv(p);
    // "*.*" is cut to "*" here and so matches a name without a dot. The size test keeps the
    // subtraction from wrapping on a pattern of one character.
    return pv.size() >= 2 && pv.substr(pv.size() - 2) == u".*" && MatchFolded(pv.substr(0, pv.size() - 2), n);
}

FsResult<std::vector<FileEntry>> FindFiles(WStringView searchPath)
{
    using Result = FsResult<std::vector<FileEntry>>;
    WStringView folderPath;
    WStringView pattern;
    SplitPanelPath(searchPath, folderPath, pattern);
    if (folderPath.empty()) {
        return Result::Failure(ERROR_PATH_NOT_FOUND);  // relative
    }
    if (pattern.empty() || std::any_of(pattern.begin(), pattern.end(), IsInvalidPatternChar)) {
        return Result::Failure(ERROR_INVALID_NAME);
    }
    auto folder = ResolvePanelPath(folderPath);
    if (!folder) {
        return Result::Failure(folder.error);
    }
    if (!folder.value.IsFolder()) {
        return Result::Failure(ERROR_PATH_NOT_FOUND);
    }
    const char* name = folder.value.IsRoot() ? "." : folder.value.Name().c_str();
    const int listFd = ::openat(folder.value.parent.Get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (listFd < 0) {
        return Result::Failure(Win32ErrorFromErrno(errno));
    }
    // From here the stream owns listFd and closedir closes it; only when fdopendir fails must it
    // be closed by hand.
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        const int e = errno;
        ::close(listFd);
        return Result::Failure(Win32ErrorFromErrno(e));
    }
    std::vector<std::pair<WString, FileEntry>> found;
    while (const dirent* d = ::readdir(dir)) {
        const std::string host(d->d_name);
        if (host == "." || host == ".." || host.starts_with(fsinternal::kTempPrefix)) {
            continue;
        }
        // Hidden only directly under the root; an entry of this name in a deeper folder is listed.
        if (folder.value.IsRoot() && host == fsinternal::kPlatformStateFolder) {
            continue;
        }
        FileEntry entry;
        unsigned mode = 0;
        if (!fsinternal::ReadEntry(listFd, host, entry, &mode)) {
            continue;  // gone meanwhile
        }
        if (!S_ISREG(mode) && !S_ISDIR(mode)) {
            continue;  // links and special files are not part of the panel's storage
        }
        if (!MatchWildcard(pattern, entry.name)) {
            continue;
        }
        // The key must be made before entry is moved away. Keeping it saves folding both names
        // again in each comparison of the sort.
        WString key = FoldCase(entry.name);
        found.emplace_back(std::move(key), std::move(entry));
    }
    ::closedir(dir);
    // Two stored names that differ only in case have equal keys, so the stored name decides
    // between them.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
    });
    std::vector<FileEntry> entries;
    entries.reserve(found.size());
    for (auto& f : found) {
        entries.push_back(std::move(f.second));
    }
    return Result::Success(std::move(entries));
}

}  // namespace platform
