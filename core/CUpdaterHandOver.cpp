/*
 * Starts one of two Updater programs and posts the quit message only when the start counts as a
 * success. Zero flags take the plain path, which does not wait for an answer. Other flags take the
 * restore path, where script and event must both exist before the process starts, and the event
 * decides the outcome. A failure returns false with a note and leaves the message loop running, so
 * the caller can carry on.
 */
#include "core/CUpdaterHandOver.h"

#include "core/RestartScript.h"
#include "foundation/files/CTextFile.h"
#include "foundation/util/IMessagePoster.h"
#include "platform/fs/Files.h"
#include "platform/sync/CNamedEvent.h"
#include "platform/sys/CProcess.h"
#include "platform/text/Format.h"

#include <utility>

namespace {

constexpr std::u16string_view kPlainUpdater = u"\\Windows\\Updater.exe";
constexpr std::u16string_view kRestoreUpdater = u"\\NandFlash\\Brindlewick\\Updater.exe";
constexpr std::u16string_view kRestartScript = u"\\Temp\\ReBoot.txt";
constexpr std::u16string_view kRebootStartEvent = u"Updater_ReBootStart";
// How long an Updater that was ended may take to go (it is killed, so this is generous).
constexpr std::int32_t kTerminateWaitMs = 5000;

// A failed format gives an empty text, so a note is still written, just without its number.
WString Number(std::uint32_t value) { return platform::Format(u"%u", value).value_or(WString()); }

// Ends the message loop: the main program then ends and the Updater takes over.
void PostQuit() { (void)MessagePoster().PostMessage(0, WM_QUIT, 0, 0); }

}  // namespace

CUpdaterHandOver::CUpdaterHandOver(NoteSink note, std::int32_t rebootStartWaitMs)
    : m_note(std::move(note)), m_rebootStartWaitMs(rebootStartWaitMs)
{
}

bool CUpdaterHandOver::StartUpdater(std::uint32_t restoreFlags)
{
    return restoreFlags == 0 ? StartPlainUpdate() : StartRestore(restoreFlags);
}

bool CUpdaterHandOver::StartPlainUpdate()
{
    const WString commandLine = u"-pid:" + Number(platform::CurrentProcessId());
    auto updater = platform::CProcess::Start(kPlainUpdater, commandLine);
    if (!updater) {
        Note(u"Updater: " + WString(kPlainUpdater) + u" could not be started (error " + Number(updater.error) + u")");
        return false;
    }
    // Gives up this side's hold on the process; the Updater itself runs on.
    updater.value.Close();
    PostQuit();
    return true;
}

bool CUpdaterHandOver::StartRestore(std::uint32_t restoreFlags)
{
    CTextFile script;
    script.Insert(BuildRestartScript(restoreFlags, ListRestartFolders()));
    if (!script.Save(WString(kRestartScript), TextEncoding::Utf16Le, true)) {
        Note(u"Updater: the restart script could not be written (error " + Number(script.LastError()) + u")");
        return false;
    }
    const auto discardScript = [] { (void)platform::DeleteFile(kRestartScript); };

    // Made before the Updater starts, so that its answer finds an event to set and cannot come too
    // early.
    auto started = platform::CNamedEvent::Create(kRebootStartEvent);
    if (!started) {
        discardScript();
        Note(u"Updater: the event " + WString(kRebootStartEvent) + u" could not be made (error " +
             Number(started.error) + u")");
        return false;
    }
    platform::CNamedEvent& event = started.value;
    (void)event.Reset();  // an event that another holder left set must not count as the answer

    const WString commandLine =
        u"-pid:" + Number(platform::CurrentProcessId()) + u" -reboot:" + Number(RestoreCommandFlags(restoreFlags));
    auto updater = platform::CProcess::Start(kRestoreUpdater, commandLine);
    if (!updater) {
        discardScript();
        Note(u"Updater: " + WString(kRestoreUpdater) + u" could not be started (error " + Number(updater.error) + u")");
        return false;
    }
    platform::CProcess& process = updater.value;
    // The Updater does nothing before this program has ended; an Updater that ends first will
    // never answer, so its end ends the wait too.
    (void)platform::WaitForAny({event.Waitable(), process.Waitable()}, m_rebootStartWaitMs);
    // The event is asked, not the result of the wait: an answer still counts if the process ended
    // as well or the time ran out just as it came.
    if (event.IsSet()) {
        process.Close();
        PostQuit();
        return true;
    }
    // Read once, before Terminate, so that the last note can tell an Updater that ended by itself
    // from one that was killed.
    const bool ended = process.HasExited();
    // An Updater that has ended skips both calls, and a refused Terminate skips the wait. Either
    // failure is noted, but the hand-over still returns false.
    if (!ended && (!process.Terminate() || process.WaitForExit(kTerminateWaitMs) != platform::WaitStatus::Signalled)) {
        Note(u"Updater: the Updater that did not answer could not be ended");
    }
    // Deleted only after the attempt to end the Updater, so that the script is not taken away
    // while the Updater may still be reading it.
    discardScript();
    Note(ended ? u"Updater: the Updater ended without reporting its start; the program goes on running"
               : u"Updater: the Updater did not report its start in time and was ended; the program goes on running");
    return false;
}

void CUpdaterHandOver::Note(WStringView text)
{
    // Calling an empty std::function would throw, so without a sink the notes are dropped.
    if (m_note) {
        m_note(text);
    }
}
