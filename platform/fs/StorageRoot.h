#pragma once

// The storage root: the host folder under which every panel path of the system lives. "\" is the
// root itself, "\NandFlash\Brindlewick\Data\x" is <root>/NandFlash/Brindlewick/Data/x.
//
// The root is one of the process's few singletons. It is set by the programs from "--root DIR"
// (SetStorageRoot) or, when nothing set it before its first use, taken from the environment
// variable BRINDLEWICK_ROOT. Tests set it through tests/support/TempRoot. Without a root, every
// panel path is missing.
//
// Mapping a panel path (MapPanelPath):
// - it must be absolute ("\..." ; "/" is taken as a separator too); a relative path is missing;
// - empty parts and "." are skipped, ".." takes back the previous part; ".." above the root is
//   missing (ERROR_PATH_NOT_FOUND);
// - each existing part resolves without regard to case (platform/text/CaseFold.h): an entry with
//   exactly the given name wins, otherwise the entry whose folded name matches (the smallest host
//   name when several do); a part that does not exist keeps the given spelling, so that creating
//   it uses the name as written, and so do all the parts after it;
// - a symbolic link is never followed: a path that passes one, or ends on one, is missing, so a
//   link inside the root cannot lead out of it;
// - a part holding a control character or one of  < > : " | ? *  is ERROR_INVALID_NAME.
// Host names are UTF-8; a host name that is not valid UTF-8 matches through its U+FFFD form.

#include "platform/fs/Win32Error.h"
#include "platform/text/WideString.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Sets the root to an existing host folder (made absolute). false, and the root unchanged, when
// the folder does not exist or is not a folder.
[[nodiscard]] bool SetStorageRoot(std::string_view hostFolder);
// Forgets the root; the next use takes BRINDLEWICK_ROOT again.
void ClearStorageRoot();
// The absolute host path of the root (no trailing slash), empty when none is set and
// BRINDLEWICK_ROOT names no folder.
std::string StorageRootPath();
// A count that changes whenever the root is set, forgotten or taken from BRINDLEWICK_ROOT. It is
// read without a lock, so that something kept in the root and cached (the clock's offset) can
// tell cheaply whether it must be read again.
std::uint64_t StorageRootGeneration();

// The host path of a panel path, resolved and confined as above. The last part (and any parts
// after the first missing one) need not exist; the result says whether the whole path exists.
// Use it only to hand a path to a host library (ZIP archives, fonts): the file operations of
// platform/fs resolve again themselves, without following links.
struct MappedPath {
    std::string hostPath;  // absolute, UTF-8
    bool exists = false;
    bool isFolder = false;
};
FsResult<MappedPath> MapPanelPath(WStringView panelPath);

// The host path of an existing file or folder, or of one to be created in an existing folder:
// ERROR_PATH_NOT_FOUND when the folder that would hold it is missing.
FsResult<std::string> HostPathOf(WStringView panelPath);

}  // namespace platform
