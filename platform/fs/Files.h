#pragma once

// Files and folders of the storage root, by panel path (StorageRoot.h says how a path maps and
// which paths count as missing). Every function resolves the path again, never follows a link,
// and reports failure by a Win32-style code (Win32Error.h) instead of an exception:
// - ERROR_FILE_NOT_FOUND: the file (the last part) does not exist;
// - ERROR_PATH_NOT_FOUND: a folder on the way does not exist, or the path is relative, leaves the
//   root or passes a link;
// - ERROR_ACCESS_DENIED: a folder where a file is needed or the reverse, or permissions;
// - ERROR_FILE_EXISTS / ERROR_ALREADY_EXISTS: as each function says;
// - the I/O codes (ERROR_DISK_FULL, ERROR_WRITE_FAULT, ERROR_GEN_FAILURE, ...) otherwise.
// A write that fails is never reported as success. Functions that replace a file's contents
// write a temporary file in the same folder and rename it over the old one, so an interrupted
// replace leaves the old file whole; such temporary names begin with ".~bw" and are never listed
// by FindFiles.

#include "platform/fs/FileInfo.h"
#include "platform/fs/Win32Error.h"
#include "platform/text/WideString.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

using ByteView = std::span<const std::uint8_t>;

inline ByteView AsBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The whole contents of a file.
FsResult<std::vector<std::uint8_t>> ReadWholeFile(WStringView path);

// Creates the file or replaces its contents in place (truncate and write). Quicker than
// ReplaceFileDurably but, if interrupted, it can leave a partly written file: for files that
// can be written again (exports, temporary files).
[[nodiscard]] Win32Error WriteWholeFile(WStringView path, ByteView bytes);

// Replaces the file's contents durably: a temporary file in the same folder is written and
// flushed, renamed over the file, and the folder is flushed. Creates the file when missing.
// On any failure before the rename the old file is untouched and the temporary file removed; a
// failure to flush the folder after the rename is reported although the new contents are in
// place.
[[nodiscard]] Win32Error ReplaceFileDurably(WStringView path, ByteView bytes);
// Streams a file's contents: calls `write` with each chunk in order and returns ERROR_SUCCESS,
// or stops at the first failure (its own or that of `write`) and returns it.
using ByteProducer = std::function<Win32Error(const std::function<Win32Error(ByteView)>& write)>;
// As ReplaceFileDurably, with the contents streamed from `produce`, so a large file never has to
// be held in memory. When `produce` fails, the old file stays whole and nothing is left behind.
[[nodiscard]] Win32Error ReplaceFileDurablyFrom(WStringView path, const ByteProducer& produce);

// Creates a file that must not exist yet: ERROR_FILE_EXISTS when the name is taken.
[[nodiscard]] Win32Error CreateNewFile(WStringView path, ByteView bytes);

// Appends to the end of a file, creating it when missing.
[[nodiscard]] Win32Error AppendToFile(WStringView path, ByteView bytes);

// Deletes a file (not a folder: ERROR_ACCESS_DENIED).
[[nodiscard]] Win32Error DeleteFile(WStringView path);

// Renames or moves a file or folder. The target must not exist: ERROR_ALREADY_EXISTS otherwise
// (as the panel's rename does); a change of letter case alone is allowed. A file moves across
// file systems by copy and delete; a folder cannot (ERROR_NOT_SAME_DEVICE).
[[nodiscard]] Win32Error MoveFile(WStringView from, WStringView to);
// As MoveFile, but an existing target file is replaced.
[[nodiscard]] Win32Error MoveFileReplacing(WStringView from, WStringView to);

enum class CopyMode {
    FailIfExists,
    Replace
};
// Copies a file, keeping its last write time. With FailIfExists an existing target gives
// ERROR_FILE_EXISTS. The copy is complete or absent: it is written under a temporary name and
// renamed into place.
[[nodiscard]] Win32Error CopyFile(WStringView from, WStringView to, CopyMode mode);

// Sets a file's last write time (and access time).
[[nodiscard]] Win32Error SetLastWriteTime(WStringView path, FileTime time);
// Gives an existing file the execute permission wherever it has the read permission (a program
// written from a package or a stick has none of its own).
[[nodiscard]] Win32Error MakeExecutable(WStringView path);

// Creates one folder in an existing folder: ERROR_ALREADY_EXISTS when the name is taken.
[[nodiscard]] Win32Error CreateFolder(WStringView path);
// Creates the folder and every missing folder above it; success when it exists already.
// ERROR_ALREADY_EXISTS when a part is an existing file.
[[nodiscard]] Win32Error CreateFolderWithParents(WStringView path);
// Removes an empty folder: ERROR_DIR_NOT_EMPTY when it holds anything, ERROR_DIRECTORY when the
// path is a file, ERROR_ACCESS_DENIED for the root itself.
[[nodiscard]] Win32Error RemoveFolder(WStringView path);

// Name, kind, size, attributes and times of an existing file or folder ("\" is the root).
FsResult<FileEntry> GetFileInfo(WStringView path);
bool FileExists(WStringView path);    // an existing file (not a folder)
bool FolderExists(WStringView path);  // an existing folder

}  // namespace platform
