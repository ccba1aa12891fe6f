#pragma once

// Resolution of a panel path inside the storage root, part by part, without following links
// (the rules are those of StorageRoot.h). The file operations of platform/fs work on the result
// with *at() calls relative to the folder that holds the last part, so nothing outside the root
// is reached even when a folder on the way is replaced by a link meanwhile.

#include "platform/fs/UniqueFd.h"
#include "platform/fs/Win32Error.h"
#include "platform/text/WideString.h"

#include <string>
#include <sys/stat.h>
#include <vector>

namespace platform {

struct ResolvedPath {
    std::string rootPath;            // host path of the root
    std::vector<std::string> parts;  // host names of the parts, resolved where they exist
    std::size_t existing = 0;        // how many leading parts exist (as folders, then the last)
    CUniqueFd parent;                // the folder holding the last part (the root for "\");
                                     // valid when every folder on the way exists
    bool exists = false;             // the whole path exists (not a link)
    struct stat info {};             // of the last part when it exists

    bool IsRoot() const { return parts.empty(); }
    const std::string& Name() const { return parts.back(); }  // only when !IsRoot()
    bool IsFolder() const { return exists && S_ISDIR(info.st_mode); }
    bool IsFile() const { return exists && S_ISREG(info.st_mode); }
    std::string HostPath() const;
    // The host path of the folder that holds the last part.
    std::string ParentHostPath() const;
};

// Fails with ERROR_PATH_NOT_FOUND (no root, relative path, ".." above the root, a link on the
// way or at the end, a file where a folder is needed) or ERROR_INVALID_NAME. A missing folder on
// the way is not a failure here: `parent` then stays invalid and `existing` says where it stops.
FsResult<ResolvedPath> ResolvePanelPath(WStringView panelPath);

// As ResolvePanelPath, but a missing folder on the way fails with ERROR_PATH_NOT_FOUND, so that
// `parent` is always valid on success.
FsResult<ResolvedPath> ResolveInExistingFolder(WStringView panelPath);

// The parts of an absolute panel path, "." dropped and ".." applied (the checks of ResolvePanelPath
// without touching the storage).
[[nodiscard]] Win32Error SplitPanelParts(WStringView panelPath, std::vector<WString>& parts);

// Splits a panel path into its folder part (with the final separator) and its last part.
void SplitPanelPath(WStringView panelPath, WStringView& folder, WStringView& last);

}  // namespace platform
