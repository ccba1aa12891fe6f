#pragma once

#include "platform/time/Calendar.h"

// What the system reads about a file or folder: name, kind, size, attributes and the three file
// times, as the panel's FILETIME (100-nanosecond intervals since 1 January 1601, UTC).

#include "platform/text/WideString.h"

#include <cstdint>
#include <ctime>

namespace platform {

inline constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr std::uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;

struct FileTime {
    std::uint64_t ticks = 0;  // 100 ns since 1601-01-01 00:00:00 UTC

    friend auto operator<=>(const FileTime&, const FileTime&) = default;
};

// Calendar fields of a file time, in UTC.
using FileTimeFields = CalendarTime;

FileTime FileTimeFromUnix(std::timespec time);
std::timespec UnixFromFileTime(FileTime time);
// The calendar fields of a file time, without any time-zone adjustment.
FileTimeFields FileTimeToFields(FileTime time);
// The file time of calendar fields (taken as UTC; dayOfWeek is ignored).
FileTime FileTimeFromFields(const FileTimeFields& fields);

struct FileEntry {
    WString name;  // the name as stored (not folded), without the folder
    bool isFolder = false;
    std::uint64_t size = 0;        // 0 for folders
    std::uint32_t attributes = 0;  // FILE_ATTRIBUTE_DIRECTORY, or ARCHIVE for files; READONLY when
                                   // the owner may not write
    FileTime creationTime;         // the file system's birth time where it keeps one, else lastWriteTime
    FileTime lastAccessTime;
    FileTime lastWriteTime;
};

}  // namespace platform
