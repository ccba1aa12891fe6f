/*
 * Copies, deletes or moves the files of a folder that match a pattern. RunFileAccess parses the
 * options, refuses a move into its own source, and builds a CFileAccessRun, whose constructor
 * lists the files before anything is changed. Copy, Delete and RemoveFolders then work from that
 * one list. A failed item is reported and counted while the rest goes on, and the result is 1 only
 * when nothing was counted.
 */
#include "updater/RunFileAccess.h"

#include "updater/CFileAccessOptions.h"
#include "updater/ParseCommandString.h"

#include "platform/fs/FileSearch.h"
#include "platform/fs/Files.h"
#include "platform/fs/PathResolver.h"
#include "platform/text/CaseFold.h"

#include <algorithm>
#include <cstddef>

namespace {

using platform::Win32Error;

void Walk(WStringView root, const WString& relative, WStringView pattern, bool recursive, CFileSelection& selection,
          bool& yielded)
{
    const WString folder = WString(root) + relative;
    yielded = false;
    if (const auto matches = platform::FindFiles(folder + WString(pattern))) {
        for (const platform::FileEntry& entry : matches.value) {
            if (!entry.isFolder) {
                selection.files.push_back(relative + entry.name);
                yielded = true;
            }
        }
    }
    if (!recursive)
        return;
    // A second search with "*", because a sub-folder's name need not match the file pattern:
    // "*.txt" would miss the folder A.
    const auto entries = platform::FindFiles(folder + u"*");
    if (!entries)
        return;
    for (const platform::FileEntry& entry : entries.value) {
        if (!entry.isFolder)
            continue;
        const WString sub = relative + entry.name + u"\\";
        bool subYielded = false;
        Walk(root, sub, pattern, recursive, selection, subYielded);
        // In front, once its own sub-folders are in: each parent comes before its sub-folders.
        if (subYielded)
            selection.folders.insert(selection.folders.begin(), sub);
    }
}

// A move whose destination is its source folder (or, recursive, one of the source's sub-folders)
// would copy files onto themselves or onto files still to be moved, and then delete them.
bool MovesIntoItself(WStringView source, WStringView destination, bool recursive)
{
    std::vector<WString> from;
    std::vector<WString> to;
    if (platform::SplitPanelParts(source, from) != platform::ERROR_SUCCESS ||
        platform::SplitPanelParts(destination, to) != platform::ERROR_SUCCESS)
        return false;
    if (to.size() < from.size() || (!recursive && to.size() != from.size()))
        return false;
    for (std::size_t i = 0; i < from.size(); ++i)
        if (!platform::EqualsNoCase(from[i], to[i]))
            return false;
    return true;
}

WString Code(Win32Error error) { return platform::Format(u"[%08X] ", error).value_or(WString()); }

class CFileAccessRun {
public:
    CFileAccessRun(IUpdateHost& host, WStringView source, WStringView destination, const CFileAccessOptions& options,
                   IFileTimes& times)
        : m_host(host), m_source(source), m_destination(destination), m_options(options), m_times(times)
    {
        // Collected once, up front, so files that Copy creates under the source are not picked up
        // as new sources.
        m_selection = CollectFiles(m_source, m_options.pattern, m_options.recursive != 0);
    }

    // Copies the selection; `copied` tells, per file, whether its copy succeeded.
    void Copy(std::vector<bool>& copied)
    {
        CreateFolder(m_destination);
        // Parents that are not in the list themselves are made along the way by
        // CreateFolderWithParents.
        for (const WString& folder : m_selection.folders)
            CreateFolder(m_destination + folder);
        const bool replace = m_options.failIfExists == 0;
        // The time test applies only when replacing is allowed. Otherwise an existing destination
        // must reach CopyFile and be reported as an error, not be skipped silently.
        const bool newerOnly = replace && m_options.newerOnly != 0;
        const int count = static_cast<int>(m_selection.files.size());
        copied.assign(m_selection.files.size(), false);
        for (int n = 0; n < count; ++n) {
            const WString from = m_source + m_selection.files[n];
            const WString to = m_destination + m_selection.files[n];
            m_host.PostProgress(u"Copy: " + from, n + 1, count);
            // A skipped file is no error, but its entry in `copied` stays false, so a move keeps
            // it in the source.
            if (newerOnly && !IsSourceNewer(from, to, m_times))
                continue;
            const Win32Error error =
                platform::CopyFile(from, to, replace ? platform::CopyMode::Replace : platform::CopyMode::FailIfExists);
            if (error != platform::ERROR_SUCCESS) {
                Fail(Code(error) + u"Can't copy '" + from + u"' to '" + to + u"'");
                continue;
            }
            copied[n] = true;
        }
    }

    // Deletes the files for which `which` is true (all when empty).
    void Delete(const std::vector<bool>& which)
    {
        const int count = static_cast<int>(m_selection.files.size());
        for (int n = 0; n < count; ++n) {
            // An empty list selects every file, while a list of false entries selects none.
            if (!which.empty() && !which[n])
                continue;
            const WString path = m_source + m_selection.files[n];
            m_host.PostProgress(u"Delete: " + path, n + 1, count);
            if (const Win32Error error = platform::DeleteFile(path); error != platform::ERROR_SUCCESS)
                Fail(Code(error) + u"Can't delete: " + path);
        }
    }

    // Removes the listed sub-folders, sub-folders before their parents. `keepFilled`: a folder
    // that still holds something stays without counting as an error.
    void RemoveFolders(bool keepFilled)
    {
        for (auto folder = m_selection.folders.rbegin(); folder != m_selection.folders.rend(); ++folder) {
            const WString path = m_source + *folder;
            const Win32Error error = platform::RemoveFolder(path);
            if (error == platform::ERROR_SUCCESS || (keepFilled && error == platform::ERROR_DIR_NOT_EMPTY))
                continue;
            Fail(Code(error) + u"Can't remove: " + path);
        }
    }

    bool Succeeded() const { return m_errors == 0; }

private:
    void CreateFolder(const WString& path)
    {
        if (const Win32Error error = platform::CreateFolderWithParents(path); error != platform::ERROR_SUCCESS)
            Fail(Code(error) + u"Can't create: " + path);
    }
    void Fail(const WString& line)
    {
        m_host.PostLine(line);
        ++m_errors;
    }

    IUpdateHost& m_host;
    WString m_source;
    WString m_destination;
    // Held by reference, so the caller's options must outlive the run.
    const CFileAccessOptions& m_options;
    IFileTimes& m_times;
    CFileSelection m_selection;
    int m_errors = 0;
};

}  // namespace

// The walk starts with an empty relative path, so the source folder itself is never among the
// listed folders and RemoveFolders leaves it in place.
CFileSelection CollectFiles(WStringView sourceFolder, WStringView pattern, bool recursive)
{
    CFileSelection selection;
    bool yielded = false;
    Walk(sourceFolder, WString(), pattern, recursive, selection, yielded);
    return selection;
}

int RunFileAccess(IUpdateHost& host, WStringView sourceFolder, WStringView destinationFolder, WStringView commandLine,
                  IFileTimes& times)
{
    CFileAccessOptions options;
    if (!ParseCommandString(commandLine, options)) {
        host.PostLine(u"FileAccess Error: Command line too long.");
        return 0;
    }
    if (options.valid == 0) {
        host.PostLine(options.errorText);
        return 0;
    }
    host.PostStatus(u"FileAccess ...");
    // Tested before the run is built, so a refused move touches no file.
    if (options.operation == FileOperation::Move &&
        MovesIntoItself(sourceFolder, destinationFolder, options.recursive != 0)) {
        host.PostLine(u"FileAccess Error: Destination lies in the source: " + WString(destinationFolder));
        return 0;
    }

    CFileAccessRun run(host, sourceFolder, destinationFolder, options, times);
    std::vector<bool> copied;
    switch (options.operation) {
    case FileOperation::Copy:
        run.Copy(copied);
        break;
    case FileOperation::Delete:
        run.Delete({});
        // Here a folder that still holds files outside the pattern counts as an error, unlike
        // after a move.
        if (options.removeFolders != 0)
            run.RemoveFolders(false);
        break;
    case FileOperation::Move:
        run.Copy(copied);
        // Only files whose copy succeeded are deleted; a failed or skipped one remains in the
        // source.
        if (std::find(copied.begin(), copied.end(), true) != copied.end())
            run.Delete(copied);
        if (options.removeFolders != 0)
            run.RemoveFolders(true);
        break;
    case FileOperation::None:
        break;
    }
    return run.Succeeded() ? 1 : 0;
}
