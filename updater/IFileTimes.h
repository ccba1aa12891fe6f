#pragma once

// The file times that FileAccess "-cn" and the display update compare. A creation time cannot be
// set on Linux, so tests give their own times; the default reads the file layer's.

#include "platform/fs/FileInfo.h"
#include "platform/text/WideString.h"

#include <optional>

class IFileTimes {
public:
    virtual ~IFileTimes() = default;
    // nullopt when the file cannot be opened or the time cannot be read.
    virtual std::optional<platform::FileTime> LastWriteTime(WStringView path) = 0;
    virtual std::optional<platform::FileTime> CreationTime(WStringView path) = 0;
};

// The file layer's times (GetFileInfo).
IFileTimes& DefaultFileTimes();

// 10 seconds in file-time units: a source must be later than the destination by more.
inline constexpr std::uint64_t kNewerMargin = 100'000'000;

// Whether a source written at `sourceTime` is newer than the file `destination`: its time is more
// than kNewerMargin later than the destination's creation time. A destination that cannot be
// read, or a source time that is unknown (nullopt), counts as newer.
bool IsTimeNewer(std::optional<platform::FileTime> sourceTime, WStringView destination, IFileTimes& times);
// The same for a source file's last write time.
bool IsSourceNewer(WStringView source, WStringView destination, IFileTimes& times = DefaultFileTimes());
