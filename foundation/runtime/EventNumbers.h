#pragma once

// The numbered events of the event log, with the kind of line each is written as. The table is
// the catalogue; tests check it against the adders.

#include <cstdint>
#include <span>

// Kinds of log lines: which fields a line shows.
namespace LogKind {
inline constexpr std::uint16_t Value = 1;          // value 1
inline constexpr std::uint16_t Text = 4;           // text
inline constexpr std::uint16_t ValueText = 5;      // value 1, text
inline constexpr std::uint16_t TwoValuesText = 7;  // value 1, value 2, text
}  // namespace LogKind

namespace LogEvent {
inline constexpr std::uint16_t ProgramStart = 1;    // "Software %s" or "Unknown Version"
inline constexpr std::uint16_t ScannerGoodbye = 2;  // "GOODBYE" or power-down; then a flush
inline constexpr std::uint16_t ProgramEnd = 3;
// A setting or stored record that the system could not use, and what it did instead.
inline constexpr std::uint16_t SystemNote = 4;
inline constexpr std::uint16_t LogOn = 11;          // value: type x 1000 + account kind; user name
inline constexpr std::uint16_t LogOff = 12;         // value 0; user name
inline constexpr std::uint16_t ScannerState0 = 20;  // scanner state became 0 (not ready)
inline constexpr std::uint16_t ScannerIdle = 21;
inline constexpr std::uint16_t ScannerScanning = 22;
inline constexpr std::uint16_t ScannerPaused = 23;
inline constexpr std::uint16_t ButtonClick = 30;     // value: control identifier
inline constexpr std::uint16_t FunctionKey = 31;     // value: command identifier
inline constexpr std::uint16_t DeviceAttached = 41;  // class identifier and device name
inline constexpr std::uint16_t DeviceRemoved = 42;
inline constexpr std::uint16_t PowerOnScanCount = 43;  // value: "PowerOnScan" of "DataBackup.txt"
inline constexpr std::uint16_t DiagnosticLine = 48;    // one line of an "RDIAG" listing
inline constexpr std::uint16_t ScannerError = 60;      // code x 100 + sub-code; scans since the last error
inline constexpr std::uint16_t RequestTimeout = 70;    // the printable request text
}  // namespace LogEvent

struct LogEventInfo {
    std::uint16_t event;
    std::uint16_t kind;
    const char* meaning;
};

// Every event of the system, in ascending order.
std::span<const LogEventInfo> LogEventTable();
// The row of an event, or nullptr.
const LogEventInfo* FindLogEvent(std::uint16_t event);
