#pragma once

// The FileAccess command: copies, deletes or moves the files of a source folder that match a
// pattern, optionally in every sub-folder (options: CFileAccessOptions.h).
// - Copy creates the destination folder and each listed sub-folder below it (with their
//   parents), then copies each file, failing for a file that exists unless "-cr" was given; with
//   "-cr -cn" a file is copied only when IsSourceNewer says so.
// - Delete deletes each file, and with "-d" removes the listed sub-folders deepest first.
// - Move copies with the same options, then deletes each source file whose copy succeeded, and
//   with "-d" removes the source sub-folders that became empty, deepest first.
// Every failure is posted as a list line ("[%08X] ..." with the platform's code) and counted;
// the command goes on with the next file and fails at the end.

#include "updater/IFileTimes.h"
#include "updater/IUpdateHost.h"

#include "platform/text/WideString.h"

#include <vector>

// The files of a source folder that match a pattern, as paths relative to it, and the
// sub-folders (relative, ending with "\") that hold a matching file themselves, each parent
// before its own sub-folders.
struct CFileSelection {
    std::vector<WString> files;
    std::vector<WString> folders;
};
// `sourceFolder` ends with "\"; `recursive` walks every sub-folder.
CFileSelection CollectFiles(WStringView sourceFolder, WStringView pattern, bool recursive);

// 1 success, 0 failure. `sourceFolder` and `destinationFolder` are absolute and end with "\".
[[nodiscard]] int RunFileAccess(IUpdateHost& host, WStringView sourceFolder, WStringView destinationFolder,
                                WStringView commandLine, IFileTimes& times = DefaultFileTimes());
