#pragma once

// The Win32 scalar types and message numbers that the system's code uses, with their usual
// names and values. Windows are addressed by 32-bit handles that are never reused (0 = none);
// message parameters are pointer-sized, so a notification may carry a record's address.

#include <cstdint>

using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using HWND = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_QUIT = 0x0012;

// Pack and unpack WM_COMMAND's wParam: control identifier in the low word, notification code in
// the high word.
constexpr WPARAM MakeCommandWParam(UINT id, UINT code) { return (WPARAM(code & 0xFFFF) << 16) | (id & 0xFFFF); }
constexpr UINT CommandId(WPARAM wParam) { return UINT(wParam & 0xFFFF); }
constexpr UINT CommandCode(WPARAM wParam) { return UINT((wParam >> 16) & 0xFFFF); }
