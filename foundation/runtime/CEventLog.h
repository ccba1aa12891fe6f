#pragma once

// The service log of numbered events on the flash disk. Any thread adds an event in a few
// microseconds by copying it into the ring; the writer thread appends the waiting events to
// "Log.txt" in the logging folder, one text line each, when more than 128 wait, on a flush, on
// an export and at the stop. Past 1 MiB the file moves to the dated name "Log.YYYYMMDD.txt"
// (never over an existing file: the move is tried again after later writes). While the flash
// disk has less than 30 MiB free the writer deletes the oldest log file, never the current
// "Log.txt", one per pass. An export copies every log file to "<prefix>_YYYYMMDDhhmmss.xlf"
// and deletes the copied ones, posting its progress to the main window.
//
// Lines (8-bit, the text in Windows-1252), by kind:
//   1  "dd.mm.yyyy hh:mm:ss NN vvvvvvvv\r\n"
//   4  "dd.mm.yyyy hh:mm:ss NN text\r\n"
//   5  "dd.mm.yyyy hh:mm:ss NN vvvvvvvv text\r\n"
//   7  "dd.mm.yyyy hh:mm:ss NN vvvvvvvv wwwwwwww text\r\n"
// with the event number in at least two digits and the values right-aligned in 8 columns.

#include "foundation/runtime/CLogRing.h"
#include "foundation/runtime/CThread.h"
#include "foundation/runtime/EventNumbers.h"
#include "foundation/util/CommandIds.h"

#include "platform/sync/CEvent.h"
#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class CEventLog final : public CThread {
public:
    static constexpr std::size_t WakeThreshold = 128;
    static constexpr std::uint64_t MaxLogSize = 0x100000;
    static constexpr std::uint64_t LowSpaceLimit = 0x1E00000;

    // `busyWaitMs`: how long the writer sleeps while an export, a flush or low space is pending
    // (60 s; tests shorten it).
    explicit CEventLog(std::int32_t busyWaitMs = 60'000);
    ~CEventLog() override;

    // Sets the paths (`loggingFolder` ends with a backslash), creates the folder and its parents,
    // notes whether space is low and starts the writer thread. False when the thread cannot be
    // started (events then wait in the ring).
    [[nodiscard]] bool Start(HWND mainWindow, WStringView loggingFolder);

    // The adders stamp the event with the local time and never block on the disk. Texts are cut
    // to 200 characters. A full ring loses the event.
    void AddText(std::uint16_t event, WStringView text);                                       // kind 4
    void AddValue(std::uint16_t event, std::uint32_t value);                                   // kind 1
    void AddTextValue(std::uint16_t event, WStringView text, std::int32_t a, std::int32_t b);  // kind 5, a x 1000 + b
    void AddButtonEvent(WStringView text, std::uint32_t identifier);                           // kind 5, event 30
    void AddKeyEvent(WStringView text, std::uint32_t identifier);                              // kind 5, event 31
    void AddScannerError(WStringView text, std::int32_t code, std::int32_t subCode,
                         std::uint32_t value2);  // kind 7, event 60

    // Asks the writer to write now. With `wait`, checks every 100 ms, at most 10 times, whether
    // the writer has written everything that was queued before this call; true when it has
    // (false after about a second, or when the file cannot be written). Without `wait`, true.
    bool Flush(bool wait);
    // Asks for an export: stores the prefix, creates the folder that will hold the exported
    // files (the prefix up to its last backslash) and wakes the writer.
    void Export(WStringView prefix);

    WString LogPath() const;
    WString LoggingFolder() const;
    std::size_t Waiting() const { return m_ring.Waiting(); }
    // Events lost because the ring was full (not reported anywhere else).
    std::uint64_t LostCount() const { return m_lost.load(); }
    bool IsLowSpace() const { return m_lowSpace.load() != 0; }

    // Whether the flash disk has less than 30 MiB free; a failed query counts as enough space.
    static bool IsDiskLow();
    // One line as written to the file (for the kinds 1, 4, 5 and 7; empty for any other kind).
    static std::string FormatLine(const CLogEntry& entry);

private:
    // Started only through the Start above, which sets the thread up first.
    using CThread::Start;

    std::uint32_t Run() override;
    void Add(std::uint16_t kind, std::uint16_t event, std::uint32_t value1, std::uint32_t value2, WStringView text);
    // Appends the waiting entries to "Log.txt"; false (the entries stay queued) when it fails.
    bool Write();
    void MoveIfFull();
    void DeleteOldest();
    void ExportFiles();

    const std::int32_t m_busyWaitMs;
    CLogRing m_ring;
    platform::CEvent m_wake;
    std::atomic<std::uint64_t> m_lost{0};
    HWND m_mainWindow = 0;
    mutable std::mutex m_pathLock;  // guards the paths and the export prefix
    WString m_folder;
    WString m_logPath;
    WString m_exportPrefix;
    // A flush is asked for while the requested count is ahead of the written count.
    std::atomic<std::uint32_t> m_flushRequested{0};
    std::atomic<std::uint32_t> m_flushWritten{0};
    std::atomic<std::uint32_t> m_exportRequested{0};
    std::atomic<std::uint32_t> m_lowSpace{0};
};
