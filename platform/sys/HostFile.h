#pragma once

// Small whole-file helpers on host paths for the state that the platform keeps in the storage
// root's system folder (clock offset, registry, recorded requests). Private to platform/sys.

#include <optional>
#include <string>
#include <string_view>

namespace platform::detail {

// The host path of `name` in the system folder "<root>/.system"; empty when no root is set.
std::string SystemStatePath(std::string_view name);

// Creates the host folder and its missing parents; false when that fails or a non-folder is in
// the way.
[[nodiscard]] bool EnsureHostFolder(const std::string& folder);

// The whole file, or nullopt when it cannot be read.
std::optional<std::string> ReadHostFile(const std::string& path);
// Replaces the file durably: a temporary file beside it is written and flushed, renamed over
// the old one, and the folder is flushed; the folder is created when missing. On failure the old
// file is untouched.
[[nodiscard]] bool ReplaceHostFile(const std::string& path, std::string_view content);
// Appends to the file (creating it and its folder) and flushes it.
[[nodiscard]] bool AppendHostFile(const std::string& path, std::string_view content);

}  // namespace platform::detail
