#pragma once

// Free space of the file system that holds a panel path, for the caller (not counting blocks
// reserved for the host's administrator). Tests replace the query: the event log deletes old logs
// while space is low.

#include "platform/fs/Win32Error.h"
#include "platform/text/WideString.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

// Bytes free on the file system of the path (the nearest existing folder counts when the path
// does not exist yet). ERROR_PATH_NOT_FOUND when nothing of the path lies in the root; a failed
// query, or an override that answers std::nullopt, gives ERROR_GEN_FAILURE.
FsResult<std::uint64_t> GetFreeSpace(WStringView path);

// Replaces the query for the whole process; an empty function restores the real one.
using FreeSpaceQuery = std::function<std::optional<std::uint64_t>(WStringView path)>;
void SetFreeSpaceQuery(FreeSpaceQuery query);

}  // namespace platform
