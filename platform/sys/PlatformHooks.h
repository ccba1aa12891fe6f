#pragma once

// Functions of the panel's platform that the system looks up at run time and uses only when
// they exist: "SetSystemMemoryDivision" and "TouchCalibrate" (looked up by name), the unnamed
// function imported by ordinal 736 (called at start-up with 100, 100 and after every button
// release with 1000, 1000), and the kernel I/O control that the information page reads. This
// host has none of them, so every lookup reports the function as absent and the callers take
// their "missing" path. Tests may install stand-ins with SetPlatformHooks.

#include "platform/fs/Win32Error.h"

#include <cstdint>
#include <span>

namespace platform {

using SetSystemMemoryDivisionFn = std::int32_t (*)(std::uint32_t storePages);
using TouchCalibrateFn = std::int32_t (*)();  // non-zero on success
using PlatformOrdinal736Fn = void (*)(std::uint32_t first, std::uint32_t second);
// Returns true on success with the bytes written to `out` in `returned`.
using KernelIoControlFn = bool (*)(std::uint32_t code, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                                   std::uint32_t& returned);

struct PlatformHooks {
    SetSystemMemoryDivisionFn setSystemMemoryDivision = nullptr;
    TouchCalibrateFn touchCalibrate = nullptr;
    PlatformOrdinal736Fn ordinal736 = nullptr;
    KernelIoControlFn kernelIoControl = nullptr;
};

// Each is null when the platform lacks the function (always, on this host, unless a test
// installed one).
SetSystemMemoryDivisionFn FindSetSystemMemoryDivision();
TouchCalibrateFn FindTouchCalibrate();
PlatformOrdinal736Fn FindPlatformOrdinal736();

// The kernel I/O control `code`. Without the function: false, `returned` 0 and `error`
// ERROR_NOT_SUPPORTED.
[[nodiscard]] bool KernelIoControl(std::uint32_t code, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                                   std::uint32_t& returned, Win32Error& error);

// Installs stand-ins for the whole process (tests); nullptr restores the host's (none). The
// hooks must outlive their installation.
void SetPlatformHooks(const PlatformHooks* hooks);

}  // namespace platform
