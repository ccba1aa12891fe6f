#pragma once

// Steps shared by the file operations of platform/fs (internal): fault-checked writes, flushes
// and renames, temporary files, and file entries read with statx.

#include "platform/fs/FaultInjection.h"
#include "platform/fs/FileInfo.h"
#include "platform/fs/PathResolver.h"
#include "platform/fs/UniqueFd.h"

#include <span>
#include <string>
#include <sys/types.h>

namespace platform::fsinternal {

inline constexpr std::string_view kTempPrefix = ".~bw";
// The folder at the top of the root where the platform keeps its own state (registry, clock
// offset, named events); it is not part of the panel's storage and is never listed.
inline constexpr std::string_view kPlatformStateFolder = ".system";

// Asks the fault hook before a step. true when the step must not be carried out; `outcome` is
// then what the step reports: the injected failure, or ERROR_SUCCESS for a dropped step.
bool SkipStep(FsStep step, WStringView panelPath, Win32Error& outcome);

// What the read fault hook says about reading the file at `panelPath` (ERROR_SUCCESS: read it).
Win32Error ReadFault(WStringView panelPath);

// The error of a path that resolved but does not exist: the file, or a folder on its way.
Win32Error MissingError(const ResolvedPath& path);

Win32Error WriteAll(int fd, std::span<const std::uint8_t> bytes, WStringView panelPath);
Win32Error FlushFile(int fd, WStringView panelPath);
// Flushes the folder that `folderFd` (an O_PATH descriptor is fine) names.
Win32Error FlushFolder(int folderFd, WStringView panelPath);

// Creates a new temporary file in the folder; `name` receives its name.
CUniqueFd CreateTempFile(int folderFd, std::string& name, mode_t mode, int& err);

// Renames within or across folders of one file system; with `replace` false an existing target
// is refused (EEXIST). Returns 0 or an errno value.
int RenameEntry(int fromFd, const std::string& from, int toFd, const std::string& to, bool replace);

// The entry of `name` in the folder (empty name: the folder itself), not following a link;
// `mode` receives the host file type and permission bits. false when it cannot be read.
bool ReadEntry(int folderFd, const std::string& name, FileEntry& entry, unsigned* mode = nullptr);

}  // namespace platform::fsinternal
