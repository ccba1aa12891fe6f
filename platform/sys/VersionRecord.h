#pragma once

// Reading the version record (VersionNote.h) of an executable file: what the system's version
// lookups read (major, minor and build numbers, the string values such as "ProductVersion", and
// the translation entry).

#include "platform/fs/Win32Error.h"
#include "platform/text/WideString.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct VersionTranslation {
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
};

struct VersionRecord {
    std::uint32_t productVersionMs = 0;  // major << 16 | minor
    std::uint32_t productVersionLs = 0;  // build << 16
    std::uint32_t fileVersionMs = 0;
    std::uint32_t fileVersionLs = 0;
    VersionTranslation translation;
    std::vector<std::pair<WString, WString>> strings;  // in the order written

    std::uint16_t Major() const { return static_cast<std::uint16_t>(productVersionMs >> 16); }
    std::uint16_t Minor() const { return static_cast<std::uint16_t>(productVersionMs & 0xFFFF); }
    std::uint16_t Build() const { return static_cast<std::uint16_t>(productVersionLs >> 16); }
    // The string value of that name (exact), nullopt when there is none.
    std::optional<WString> String(WStringView name) const;
};

// A file without a version record (no ELF file, no note, or a damaged one).
inline constexpr Win32Error kNoVersionRecord = 1813;  // ERROR_RESOURCE_TYPE_NOT_FOUND

// The record of the executable at a panel path: the missing kinds of Win32Error.h when the file
// is not there, kNoVersionRecord when it has none.
FsResult<VersionRecord> ReadVersionRecord(WStringView panelPath);
// The same for a host path (a program outside the root, such as the running test program).
FsResult<VersionRecord> ReadVersionRecordOfHostFile(const std::string& hostPath);
// The record in an ELF image held in memory; nullopt when it has none. Never reads outside
// the image, whatever it holds.
std::optional<VersionRecord> ParseVersionRecord(std::span<const std::uint8_t> image);

}  // namespace platform
