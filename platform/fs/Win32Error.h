#pragma once

// Win32-style error codes for file operations, with their usual names and values, so that the
// system can show a failure as "[%08X]" the way the panel does. FsResult carries a value with one.
//
// Kinds the callers keep apart:
// - missing: ERROR_FILE_NOT_FOUND (the last part does not exist), ERROR_PATH_NOT_FOUND (a folder
//   on the way does not exist, the path is relative, leaves the storage root or passes a symbolic
//   link, or no storage root is set), ERROR_INVALID_NAME (a part holds a character that a panel
//   name cannot hold);
// - exists: ERROR_FILE_EXISTS (creating a new file), ERROR_ALREADY_EXISTS (a folder to create, or
//   the target of a rename that does not replace);
// - refused: ERROR_ACCESS_DENIED (permissions, a file where a folder is needed or the reverse),
//   ERROR_DIR_NOT_EMPTY;
// - I/O failed: ERROR_DISK_FULL, ERROR_WRITE_FAULT, ERROR_READ_FAULT, ERROR_GEN_FAILURE and the
//   rest.

#include <cstdint>
#include <utility>

namespace platform {

using Win32Error = std::uint32_t;

inline constexpr Win32Error ERROR_SUCCESS = 0;
inline constexpr Win32Error ERROR_FILE_NOT_FOUND = 2;
inline constexpr Win32Error ERROR_PATH_NOT_FOUND = 3;
inline constexpr Win32Error ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr Win32Error ERROR_ACCESS_DENIED = 5;
inline constexpr Win32Error ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr Win32Error ERROR_INVALID_DATA = 13;
inline constexpr Win32Error ERROR_NOT_SAME_DEVICE = 17;
inline constexpr Win32Error ERROR_WRITE_PROTECT = 19;
inline constexpr Win32Error ERROR_WRITE_FAULT = 29;
inline constexpr Win32Error ERROR_READ_FAULT = 30;
inline constexpr Win32Error ERROR_GEN_FAILURE = 31;
inline constexpr Win32Error ERROR_SHARING_VIOLATION = 32;
inline constexpr Win32Error ERROR_NOT_SUPPORTED = 50;
inline constexpr Win32Error ERROR_FILE_EXISTS = 80;
inline constexpr Win32Error ERROR_INVALID_PARAMETER = 87;
inline constexpr Win32Error ERROR_DISK_FULL = 112;
inline constexpr Win32Error ERROR_INVALID_NAME = 123;
inline constexpr Win32Error ERROR_DIR_NOT_EMPTY = 145;
inline constexpr Win32Error ERROR_ALREADY_EXISTS = 183;
inline constexpr Win32Error ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr Win32Error ERROR_DIRECTORY = 267;

// Whether the error means that the file, a folder on its way or the path itself is missing.
constexpr bool IsMissingError(Win32Error error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
}

// The Win32 code for an errno value of a failed host call. A link met where the call does not
// follow links (ELOOP) and a file where a folder was expected (ENOTDIR) give ERROR_PATH_NOT_FOUND.
Win32Error Win32ErrorFromErrno(int errnoValue);

// A result with its error: `value` is meaningful only when Ok().
template <class T>
struct [[nodiscard]] FsResult {
    Win32Error error = ERROR_SUCCESS;
    T value{};

    bool Ok() const { return error == ERROR_SUCCESS; }
    explicit operator bool() const { return Ok(); }
    bool Missing() const { return IsMissingError(error); }

    static FsResult Failure(Win32Error e) { return FsResult{e, T{}}; }
    static FsResult Success(T v) { return FsResult{ERROR_SUCCESS, std::move(v)}; }
};

}  // namespace platform
