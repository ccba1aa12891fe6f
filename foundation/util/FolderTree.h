#pragma once

// Folder creation and removal, and a file's size, on panel paths (platform/fs).

#include "platform/text/WideString.h"

#include <cstdint>

// Creates the folder that holds the path's last part (everything before the last backslash),
// creating missing parent folders first; a path ending with a backslash thus names the folder
// itself. Nothing happens (true) when the only backslash is the first character or there is
// none. True when the folder exists afterwards.
[[nodiscard]] bool CreateFolderTree(WStringView path);

// Deletes every file inside the folder and every sub-folder with its contents, then removes
// the folder itself (a missing final backslash is added first). Refused (false, nothing deleted)
// for an empty path, a relative path and the storage root. Nothing outside the folder is
// touched: links are neither followed nor listed. True when the folder is gone afterwards
// (also when it did not exist); false when something could not be deleted.
[[nodiscard]] bool DeleteFolderTree(WStringView folder);

// The size of the file in bytes (low 32 bits); -1 when it is missing or not a file.
std::int64_t QueryFileSize(WStringView path);
