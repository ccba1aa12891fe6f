#pragma once

// The information page's collector: asks the scanner for its life counters, software, serial and
// (model B) shutter count, reads the program's version and the installed languages and themes,
// and finally asks for the scanner's diagnosis lines ("RDIAG:0", answered through the diagnosis
// queue). Each line goes into the ring and the page hears of new lines by WM_COMMAND 1001.
//
// Everything it needs of the user interface (translated labels, the digit-group character, the
// folders) is resolved on the user-interface thread before it starts: the collector calls no
// GetText and reads no user-interface state. It touches the answer values only through their
// event subscription, read and set, and sends through the given sender. Each wait for an answer
// lasts at most the answer time and ends at once on a stop request.

#include "foundation/link/AnswerValues.h"
#include "foundation/runtime/CThread.h"
#include "pages/info/CInfoLineRing.h"
#include "platform/sync/CEvent.h"
#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

// The labels of the collector's lines, translated before it starts.
enum class InfoLabel : int {
    General,
    PowerOnTime,
    PowerOnScans,
    DisplaySoftware,
    ScannerSoftware,
    ScannerSerial,
    ShutterCount,
    Display,
    Software,
    Count
};

struct InfoCollectSetup {
    std::array<WString, std::size_t(InfoLabel::Count)> labels;
    WChar groupSeparator = u'.';
    WString programFile;      // the program file whose version is shown
    WString languagesFolder;  // ends with a backslash
    WString themesFolder;     // ends with a backslash
    bool readShutterCount = false;  // model B
    AnswerValues* values = nullptr;
    std::function<bool(std::string_view)> send;  // queues a line for the scanner; any thread
    std::uint32_t answerWaitMs = 1000;
};

class CInfoCollectThread final : public CThread {
public:
    static constexpr UINT kNotifyId = 1001;

    CInfoCollectThread() = default;
    ~CInfoCollectThread() override;

    // Before Start: what to collect, and the page to notify.
    void Setup(InfoCollectSetup setup, HWND page);
    CInfoLineRing& Lines() { return m_ring; }
    // Signalled when a run has ended, however it ended (reset by Setup).
    platform::CEvent& Done() { return m_done; }

    std::uint32_t Run() override;

private:
    void Collect();
    // A line into the ring (dropped when it is full).
    void AddLine(InfoLabel label, WStringView value, bool indented);
    void AddLine(WStringView label, WStringView value, bool indented);
    void Notify() const;
    // A line of a language's or theme's name and version, unless it has neither.
    void AddDatabaseLine(WStringView name, WStringView version);
    // Registers an event with the value, sends and waits; true when the answer came.
    bool Request(CSharedValueBase& value, std::string_view request);
    void ReadLifeCounters();
    void ReadScannerInfo();
    void ReadShutterCount();
    // The languages' and themes' names and versions; false when a stop ended it.
    bool ListDatabases(const WString& parent, bool withLanguage);
    const WString& Label(InfoLabel label) const { return m_setup.labels[std::size_t(label)]; }

    InfoCollectSetup m_setup;
    HWND m_page = 0;
    CInfoLineRing m_ring;
    platform::CEvent m_done{platform::EventReset::Manual};
};
