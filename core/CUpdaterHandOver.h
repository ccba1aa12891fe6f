#pragma once

// The hand-over to the Updater that the program's entry point installs (tests install it too).
//
// A plain update (restore flags 0) starts "\Windows\Updater.exe -pid:<own id>". A restore writes
// the restart script "\Temp\ReBoot.txt" (RestartScript.h), creates the named event
// "Updater_ReBootStart" and starts "\NandFlash\Brindlewick\Updater.exe -pid:<own id>
// -reboot:<n>", then waits until the Updater sets the event, which it does once it has opened
// this process. That wait is bounded: an Updater that does not answer in time (or ends first)
// is ended, the script deleted and false returned, so the panel goes on running and the
// Updater never runs a script behind its back. On success the quit message is posted to the
// user-interface thread and the main program ends; every failure leaves a note in the event
// log.

#include "core/IUpdaterHandOver.h"
#include "platform/text/WideString.h"

#include <cstdint>
#include <functional>

class CUpdaterHandOver final : public IUpdaterHandOver {
public:
    static constexpr std::int32_t kRebootStartWaitMs = 10000;

    // Where the notes of a failed hand-over go (the event log's system notes).
    using NoteSink = std::function<void(WStringView)>;

    // `rebootStartWaitMs` bounds the wait for the Updater's answer.
    explicit CUpdaterHandOver(NoteSink note, std::int32_t rebootStartWaitMs = kRebootStartWaitMs);

    [[nodiscard]] bool StartUpdater(std::uint32_t restoreFlags) override;

private:
    bool StartPlainUpdate();
    bool StartRestore(std::uint32_t restoreFlags);
    void Note(WStringView text);

    NoteSink m_note;
    std::int32_t m_rebootStartWaitMs;
};
