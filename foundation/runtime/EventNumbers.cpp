/*
 * Holds the catalogue of log events as a constant table and finds a row by event number with the
 * shared binary-search stepper.
 */
#include "foundation/runtime/EventNumbers.h"

#include "foundation/util/CBinarySearch.h"

namespace {

// Rows have to stay in ascending order of event number, as the search below halves the table by
// it; a row out of place could be missed.
constexpr LogEventInfo Table[] = {
    {LogEvent::ProgramStart, LogKind::Text, "the main program starts (its version)"},
    {LogEvent::ScannerGoodbye, LogKind::Text, "the scanner says goodbye, or the panel powers down"},
    {LogEvent::ProgramEnd, LogKind::Text, "the main program ends"},
    {LogEvent::SystemNote, LogKind::Text, "a setting or record could not be used (what was done instead)"},
    {LogEvent::LogOn, LogKind::ValueText, "a user logs on"},
    {LogEvent::LogOff, LogKind::ValueText, "the user logs off"},
    {LogEvent::ScannerState0, LogKind::Text, "the scanner state became 0"},
    {LogEvent::ScannerIdle, LogKind::Text, "the scanner state became 1, idle"},
    {LogEvent::ScannerScanning, LogKind::Text, "the scanner state became 2, scanning"},
    {LogEvent::ScannerPaused, LogKind::Text, "the scanner state became 3, paused"},
    {LogEvent::ButtonClick, LogKind::ValueText, "a button on a page was clicked"},
    {LogEvent::FunctionKey, LogKind::ValueText, "a function key ran its operator function"},
    {LogEvent::DeviceAttached, LogKind::Text, "a storage device was attached"},
    {LogEvent::DeviceRemoved, LogKind::Text, "a storage device was removed"},
    {LogEvent::PowerOnScanCount, LogKind::Value, "the power-on scan count at start"},
    {LogEvent::DiagnosticLine, LogKind::Text, "a diagnostic line of the scanner"},
    {LogEvent::ScannerError, LogKind::TwoValuesText, "the scanner reports an error"},
    {LogEvent::RequestTimeout, LogKind::Text, "a request to the scanner timed out"},
};

}  // namespace

std::span<const LogEventInfo> LogEventTable() { return Table; }

const LogEventInfo* FindLogEvent(std::uint16_t event)
{
    constexpr int count = static_cast<int>(std::size(Table));
    CBinarySearch search;
    search.Init(count);
    // With 18 rows the first probe is row 9, event 23. For 42 the lower bound moves to 9 and the
    // next probe, row 13, matches. For 5, which has no row, the probes are rows 9, 4, 2 and 3, and
    // row 3 once more before the search ends.
    while (search.Next(int(event) - int(Table[search.Probe()].event))) {}
    return search.Found() ? &Table[search.Probe()] : nullptr;
}
