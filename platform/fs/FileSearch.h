#pragma once

// The panel's wildcard search: "\folder\pattern" lists the files and folders of the folder whose
// names match the pattern, without regard to case. "*" matches any run of characters, "?"
// exactly one; a pattern ending in ".*" also matches names without that dot, so "*.*" matches
// every name. "." and "..", links, other special entries and the temporary files of platform/fs
// are never listed. Results are sorted by folded name (then by stored name), so the order is the
// same on every machine.

#include "platform/fs/FileInfo.h"
#include "platform/fs/Win32Error.h"
#include "platform/text/WideString.h"

#include <vector>

namespace platform {

// ERROR_PATH_NOT_FOUND when the folder is missing (or not a folder), ERROR_INVALID_NAME when the
// pattern is empty or holds a character that a name cannot; no match is success with no entries.
FsResult<std::vector<FileEntry>> FindFiles(WStringView searchPath);

// Whether a name matches a pattern by the rules above.
bool MatchWildcard(WStringView pattern, WStringView name);

}  // namespace platform
