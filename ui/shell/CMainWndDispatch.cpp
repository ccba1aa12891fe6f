// The main window's notifications: one row per identifier (503 to 598), each reading its answer
// value on the user-interface thread and acting on it.

#include "ui/shell/CMainWnd.h"

#include "core/CSystem.h"
#include "core/ContentIds.h"
#include "core/ISystemUi.h"
#include "core/texts/Texts.h"
#include "foundation/runtime/CSettingsWorker.h"
#include "foundation/runtime/CStorageMonitor.h"
#include "foundation/runtime/EventNumbers.h"
#include "foundation/util/CFolderTable.h"
#include "foundation/util/CommandIds.h"
#include "platform/ui/WindowApi.h"
#include "ui/pages/CPageCfgDlgMsgBoxTurnOff.h"
#include "ui/pages/CSystemUi.h"
#include "ui/shell/CPageMain.h"

#include <string>

namespace {

// Bases of two identifier runs: counter i is 4601 + i (4601 to 4605 for the five counters) and
// endorser text i is 4701 + i.
constexpr std::uint32_t kCounterIds = 4601;
constexpr std::uint32_t kEndorserIds = 4701;
constexpr std::uint32_t kStickBoxFlags = 0x0d;
constexpr std::uint32_t kStickErrorBoxFlags = 0x1d;
constexpr std::uint32_t kLifeCountPollDelay = 300000;
// "¶Finished": the end of a diagnostic listing.
constexpr char16_t kDiagnosticsEnd[] = u"\u00B6Finished";

// Profile operator functions by the scanner's profile number 1 to 10.
std::uint32_t ProfileFunction(std::int32_t number)
{
    // Number 3 gives Profile1 + 2 and number 10 gives UserProfile1 + 1. Any other number gives 0,
    // which OnProfileRequest ignores. This relies on the identifiers within each group being
    // consecutive.
    if (number >= 1 && number <= 8) {
        return Cid::Profile1 + std::uint32_t(number - 1);
    }
    if (number == 9 || number == 10) {
        return Cid::UserProfile1 + std::uint32_t(number - 9);
    }
    return 0;
}

}  // namespace

// One row of the table. Every handler takes the long parameter, even where it ignores it, so that
// a single member pointer type fits all rows.
struct CMainWnd::Notification {
    UINT id;
    void (CMainWnd::*handle)(LPARAM);
};

// In the order of the identifiers.
const CMainWnd::Notification CMainWnd::kNotifications[] = {
    {CmdId::Counters, &CMainWnd::OnCounters},
    {CmdId::ProfileCommitted, &CMainWnd::OnProfileCommitted},
    {CmdId::IdentifierCheck, &CMainWnd::OnIdentifierCheck},
    {CmdId::DoubleFeedOverrideEnd, &CMainWnd::OnDoubleFeedOverrideEnd},
    {CmdId::SettingsTransfer, &CMainWnd::OnSettingsTransfer},
    {CmdId::ImageTransfer, &CMainWnd::OnImageTransfer},
    {CmdId::LifeCounters, &CMainWnd::OnLifeCounters},
    {CmdId::PaperClipOverrideEnd, &CMainWnd::OnPaperClipOverrideEnd},
    {CmdId::ScannerError, &CMainWnd::OnScannerError},
    {CmdId::PatchEvent, &CMainWnd::OnPatchEvent},
    {CmdId::ScannerState, &CMainWnd::OnScannerState},
    {CmdId::DiagnosticLines, &CMainWnd::OnDiagnosticLines},
    {CmdId::SpeedReport, &CMainWnd::OnSpeedReport},
    {CmdId::InkCounters, &CMainWnd::OnInkCounters},
    {CmdId::MotorVersion, &CMainWnd::OnMotorVersion},
    {CmdId::StartupState, &CMainWnd::OnStartupState},
    {CmdId::SendAll, &CMainWnd::OnSendAll},
    {CmdId::SortStarted, &CMainWnd::OnSortStarted},
    {CmdId::TablePosition, &CMainWnd::OnTablePosition},
    {CmdId::TriggerToggle, &CMainWnd::OnTriggerToggle},
    {CmdId::ProfileRequest, &CMainWnd::OnProfileRequest},
    {CmdId::StartupExchangeEnd, &CMainWnd::OnStartupExchangeEnd},
    {CmdId::ErrorLevelChanged, &CMainWnd::OnErrorLevelChanged},
    {CmdId::ScannerModelChanged, &CMainWnd::OnScannerModelChanged},
    {CmdId::LanguageChosen, &CMainWnd::OnLanguageChosen},
    {CmdId::ImageGuard, &CMainWnd::OnImageGuard},
    {CmdId::BusyIndicator, &CMainWnd::OnBusyIndicator},
    {CmdId::PowerDownRequest, &CMainWnd::OnPowerDownRequest},
    {CmdId::TempScannerIdTimer, &CMainWnd::OnTempScannerIdTimer},
    {CmdId::PowerDownTimer, &CMainWnd::OnPowerDownTimer},
    {CmdId::LogExportDone, &CMainWnd::OnLogExportDone},
    {CmdId::SettingsImportDone, &CMainWnd::OnSettingsImportDone},
    {CmdId::SettingsExportDone, &CMainWnd::OnSettingsExportDone},
    {CmdId::LogExportProgress, &CMainWnd::OnLogExportProgress},
    {CmdId::StickArrived, &CMainWnd::OnStickArrived},
    {CmdId::StickMounted, &CMainWnd::OnStickMounted},
    {CmdId::StickRemoved, &CMainWnd::OnStickRemoved},
    {CmdId::ServiceLogOn, &CMainWnd::OnServiceLogOn},
};

// Searches from the front, so if an identifier were listed twice only its first row would ever
// run.
const CMainWnd::Notification* CMainWnd::FindNotification(UINT id)
{
    for (const Notification& row : kNotifications) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

bool CMainWnd::OnCommand(UINT id, UINT code, HWND control)
{
    // Only a bare notification identifier (code 0) is one of the rows; button notifications
    // with a control identifier in the same range go the way of every page's buttons. A row
    // gets the whole long parameter (the stick's description is a reference to it).
    if (code == 0 && System() != nullptr) {
        // The test of System() above is what lets the rows use the system without checking it
        // again. Call a row from elsewhere only after the same test.
        if (const Notification* row = FindNotification(id)) {
            (this->*row->handle)(CommandParam());
            return true;
        }
    }
    return CPageBase::OnCommand(id, code, control);
}

// ---- The rows ----

void CMainWnd::OnCounters(LPARAM)
{
    // Compares the scanner's values with the copies last taken over and queues only what differs.
    // If counter 2 goes from 7 to 8, the copy becomes 8 and identifier 4603 enters the ring. The
    // buttons are not refreshed here: the RefreshIds timer takes the identifiers out one per tick,
    // which keeps fast counting from flooding the thread with repaints.
    CSystem& system = *System();
    AnswerValues& v = system.Values();
    const CCounterValues counters = v.counters.Read();
    const WString texts[2] = {v.endorserText1.Read(), v.endorserText2.Read()};
    std::array<std::int32_t, 5>& shownCounters = system.ShownCounters();
    for (std::size_t i = 0; i < shownCounters.size(); ++i) {
        if (shownCounters[i] != counters.values[i]) {
            shownCounters[i] = counters.values[i];
            (void)m_idRing.PushUnique(kCounterIds + std::uint32_t(i));
        }
    }
    std::array<WString, 2>& shownTexts = system.ShownEndorserTexts();
    for (std::size_t i = 0; i < shownTexts.size(); ++i) {
        if (SetTextIfChanged(shownTexts[i], texts[i]) != 0) {
            (void)m_idRing.PushUnique(kEndorserIds + std::uint32_t(i));
        }
    }
    // Counts as activity even when no value differed.
    SetActivity();
}

void CMainWnd::OnProfileCommitted(LPARAM)
{
    // Hidden screens are reloaded as well, because ShowStatePage only switches visibility and
    // would otherwise bring up an outdated layout later.
    for (CPageMain* screen : Screens()) {
        screen->ReloadLayout();
    }
    System()->SendSettings(PushScope::ChangedOnly);
}

void CMainWnd::OnIdentifierCheck(LPARAM) { System()->OnScannerIdChecked(); }

void CMainWnd::OnDoubleFeedOverrideEnd(LPARAM)
{
    // The overrides are cleared before the refresh, so the buttons are redrawn from the state
    // without them.
    System()->ClearDoubleFeedOverrides();
    System()->RefreshCommandButtons(PaintHold::Off);
}

// The argument is the success flag of the step just ended; the import and export rows pass their
// own result to the same method.
void CMainWnd::OnSettingsTransfer(LPARAM) { System()->RunSettingsTransfer(true); }

// Passes 1 for an image that has arrived, whereas OnImageGuard passes 0 when the guard timer
// reports instead.
void CMainWnd::OnImageTransfer(LPARAM) { System()->OnImageAvailable(1); }

void CMainWnd::OnLifeCounters(LPARAM)
{
    CSystem& system = *System();
    const CLifeCounters counters = system.Values().lifeCounters.Read();
    CConfigFile& backup = system.DataBackup();
    // OnSendAll reads these two keys back and sends them to the scanner, so the key names must
    // stay the same in both places.
    backup.SetInt(u"PowerOnTime", counters.values[0]);
    backup.SetInt(u"PowerOnScan", counters.values[1]);
    (void)backup.Save(BuildFolderPath(Folder::Program, u"DataBackup.txt"));
}

void CMainWnd::OnPaperClipOverrideEnd(LPARAM)
{
    System()->ClearPaperClipOverride();
    System()->RefreshCommandButtons(PaintHold::Off);
}

void CMainWnd::OnScannerError(LPARAM)
{
    // Code, sub-code and text come from one Read, so they belong to the same error even if a link
    // thread stores another one meanwhile.
    const CScannerError error = System()->Values().scannerError.Read();
    System()->OnScannerEvent(error.code, error.subCode, error.text);
}

void CMainWnd::OnPatchEvent(LPARAM) { System()->OnPatchEvent(); }

void CMainWnd::OnScannerState(LPARAM)
{
    (void)ShowStatePage(System()->Values().scannerState.Read());
    // Runs on each state report, including one that repeats the state already shown, for which
    // ShowStatePage returns early.
    System()->PollLifeCount();
}

void CMainWnd::OnDiagnosticLines(LPARAM)
{
    CSystem& system = *System();
    CSharedQueue<WString>& lines = system.Values().diagnosticLines;
    WString line;
    // Empties the queue, since several lines may have gathered before this row runs. A
    // notification that then finds nothing left does no harm.
    while (lines.Pop(line)) {
        if (line.empty()) {
            continue;
        }
        if (line == kDiagnosticsEnd) {
            // The listing is complete; what is queued already is still logged below.
            lines.Subscribe(0, false);
            continue;
        }
        system.EventLog().AddText(LogEvent::DiagnosticLine, line);
    }
}

void CMainWnd::OnSpeedReport(LPARAM)
{
    const CSpeedReport report = System()->Values().speedReport.Read();
    // Stored before the push, so SendSettings runs with the new limit in place.
    System()->SetSpeedLimit(report.values[1]);
    System()->SendSettings(PushScope::ChangedOnly);
}

void CMainWnd::OnInkCounters(LPARAM)
{
    CInkCounters ink;
    // The ink requests go out in pairs, RINK:0 and RINK:1, so more than one report can be waiting;
    // each is applied, in the order of the queue.
    while (System()->Values().inkCounters.Pop(ink)) {
        System()->UpdateInkLevels(ink.values[0], ink.values[1]);
    }
}

void CMainWnd::OnMotorVersion(LPARAM) { System()->SetMotorVersion(System()->Values().motorVersionReport.Read()); }

void CMainWnd::OnStartupState(LPARAM) { OnStartupAnswer(System()->Values().startupState.Read()); }

// Decides how the start-up goes on. 1 means ready and begins normal work. 0, -1 and 3 arm the
// one-shot RepeatStatus timer, whose tick calls SendStatus, which leads back here until another
// answer comes. Any other value is a fault and ends the repeating. SendStatus also calls this
// directly with -1 when the request could not be sent.
void CMainWnd::OnStartupAnswer(std::int32_t answer)
{
    CSystem& system = *System();
    switch (answer) {
    case 1:
        (void)system.EnsureLogOn();
        for (const char* request : {"RSTYP", "RMOTVER", "RSTAINF"}) {
            (void)system.Send(request);
        }
        // The ready answer can come more than once; the flag keeps a later one from starting these
        // two timers again.
        if (!m_timersStarted) {
            // Armed elsewhere; they run from the scanner's first ready on.
            m_timersStarted = true;
            (void)system.PowerDownTimer().Start(GetSafeHwnd(), CmdId::PowerDownTimer);
            (void)system.ImageGuardTimer().Start(GetSafeHwnd(), CmdId::ImageGuard);
        }
        (void)ShowStatePage(1);
        (void)m_timers.Start(MainTimer::InkPoll, MainTimer::InkPollMs, WndTimerPeriodic);
        break;
    // Not ready yet, but no error either: ask again after 1000 ms without reporting an event.
    case 0:
        (void)m_timers.Start(MainTimer::RepeatStatus, MainTimer::RepeatStatusMs, WndTimerOneShot);
        break;
    case -1:
        // Sub-code 1 marks a silent scanner; the fault case below uses the same code 599 with
        // sub-code 2.
        system.OnScannerEvent(599, 1, u"");
        (void)m_timers.Start(MainTimer::RepeatStatus, MainTimer::RepeatStatusMs, WndTimerOneShot);
        break;
    case 3:
        system.OnScannerEvent(598, 1, u"");
        (void)m_timers.Start(MainTimer::RepeatStatus, MainTimer::RepeatStatusMs, WndTimerOneShot);
        break;
    default:
        // A fault: the scanner's diagnostic lines go to the event log; no repeat.
        system.OnScannerEvent(599, 2, u"");
        // Subscribed before the request goes out, so that the first lines already cause a
        // notification. OnDiagnosticLines ends the subscription at the end marker.
        system.Values().diagnosticLines.Subscribe(GetSafeHwnd(), true);
        system.Values().diagLineNumber.Set(1);
        (void)system.Send("RDIAG:0");
        break;
    }
}

void CMainWnd::OnStartupExchangeEnd(LPARAM)
{
    // The last request of the ready path has ended (by answer or time-out): the feature bits
    // and the motor version are stored, so the first push knows both. Once only.
    CSystem& system = *System();
    (void)system.Values().startupExchangeEnd.Read();
    // The link state serves as the once-only gate: the first run finds 0 and sets it to 1, and
    // later runs return here.
    if (system.Values().linkState.Read() != 0) {
        return;
    }
    // Set before the calls below, so anything they trigger already sees the link as up.
    system.Values().linkState.Set(1);
    system.RefreshCommandButtons(PaintHold::Off);
    system.ResumeAfterReboot();
}

void CMainWnd::OnSendAll(LPARAM)
{
    CSystem& system = *System();
    // Answers the scanner's wish for a full set of data. The order matters: all settings first,
    // then the saved life counters, then ALLDONE to close the transfer, and only after that the
    // requests that read values back.
    system.ScheduleLifeCountPoll(kLifeCountPollDelay);
    system.SendSettings(PushScope::Everything);
    // These are the values OnLifeCounters saved. With PowerOnTime 120 and PowerOnScan 45 the line
    // sent is "SLIFECNT:120,45".
    const CConfigFile& backup = system.DataBackup();
    (void)system.Send("SLIFECNT:" + std::to_string(backup.GetIntValue(u"PowerOnTime")) + "," +
                      std::to_string(backup.GetIntValue(u"PowerOnScan")));
    for (const char* request : {"ALLDONE", "LIFECNT", "RINK:0", "RINK:1"}) {
        (void)system.Send(request);
    }
}

// Opening a page by its identifier needs the factory of CSystemUi; with no user interface, or
// another implementation of ISystemUi, nothing opens.
void CMainWnd::OnSortStarted(LPARAM)
{
    // The page's factory entry opens nothing while a sort page is open or when this start is the
    // answer to the stop that its Cancel sent.
    if (auto* ui = dynamic_cast<CSystemUi*>(System()->Ui())) {
        (void)ui->Factory().Open(kSortProcessPageId, GetSafeHwnd());
    }
}

void CMainWnd::OnTablePosition(LPARAM)
{
    (void)System()->Values().tablePosition.Read();
    // The position value itself is not used here; its arrival is the cue to redraw the buttons.
    System()->RefreshCommandButtons(PaintHold::Off);
    SetActivity();
}

void CMainWnd::OnTriggerToggle(LPARAM)
{
    (void)System()->Values().triggerToggle.Read();
    SetActivity();
}

void CMainWnd::OnProfileRequest(LPARAM)
{
    const std::uint32_t function = ProfileFunction(System()->Values().profileRequest.Read());
    // A number outside 1 to 10 is dropped. A valid one takes the same command path as an operator
    // function, without a button behind it.
    if (function != 0) {
        System()->OnCommand(function, nullptr, CommandNotify::Other);
    }
}

void CMainWnd::OnErrorLevelChanged(LPARAM)
{
    // The level is taken from the error list now rather than from the message, so when several
    // notifications are queued each one shows the current level.
    const std::int32_t level = System()->ErrorList().GetWorstLevel();
    for (CPageMain* screen : Screens()) {
        screen->SetErrorLevel(level);
    }
}

void CMainWnd::OnScannerModelChanged(LPARAM)
{
    // The cells' content identifiers are remapped by scanner model, so the layouts have to be
    // built again. Unlike after a profile commit, no settings are sent.
    for (CPageMain* screen : Screens()) {
        screen->ReloadLayout();
    }
}

void CMainWnd::OnLanguageChosen(LPARAM value)
{
    // An LPARAM is wider than int on 64-bit Windows; the range check keeps the cast from turning a
    // large value into a different language number.
    if (value >= 0 && value <= INT32_MAX) {
        System()->SelectThemeAndLanguage({}, int(value));
    }
}

void CMainWnd::OnImageGuard(LPARAM) { System()->OnImageAvailable(0); }

void CMainWnd::OnBusyIndicator(LPARAM value)
{
    if (ISystemUi* ui = System()->Ui()) {
        if (value != 0) {
            ui->ShowWaitPage(0);
        } else {
            ui->HideWaitPage();
        }
    }
}

// Mode 1 is the power-down timer's box, mode 0 the requested one. The log entry is written and
// flushed first, because the machine may be turned off before RunModal returns; it therefore stays
// in the log even when the user cancels.
void CMainWnd::RunTurnOffBox(int mode)
{
    CSystem& system = *System();
    system.EventLog().AddText(LogEvent::ScannerGoodbye, u"");
    (void)system.EventLog().Flush(true);
    // RunModal keeps dispatching messages, so power-down notifications can arrive while the box is
    // up. This flag makes their rows hold back instead of opening a second box.
    m_turnOffOpen = true;
    CPageCfgDlgMsgBoxTurnOff box(mode);
    const int result = box.RunModal(GetSafeHwnd());
    m_turnOffOpen = false;
    // Read only after the box has closed, since OnPowerDownTimer may set the flag meanwhile. A
    // cancelled mode 1 box re-arms, as its timer has already run out. A cancelled mode 0 box
    // re-arms only if the timer fired while it was open. Any result other than Cancel leaves the
    // timer alone.
    const bool rearm = (mode == 1 || m_rearmAfterTurnOff) && result == kModalCancel;
    m_rearmAfterTurnOff = false;
    if (rearm) {
        system.ArmPowerDownTimer();
    }
}

void CMainWnd::OnPowerDownRequest(LPARAM)
{
    // A second request while a turn-off box counts down would start a second countdown.
    if (m_turnOffOpen || CPageCfgDlgMsgBoxTurnOff::IsOpen()) {
        return;
    }
    RunTurnOffBox(0);
}

void CMainWnd::OnTempScannerIdTimer(LPARAM) { (void)System()->SetTempScannerId(0); }

void CMainWnd::OnPowerDownTimer(LPARAM)
{
    // Without the permission the expiry is dropped here, before the re-arm flag can be touched.
    if (System()->Values().powerDownPermission.Read() == 0) {
        return;
    }
    if (m_turnOffOpen || CPageCfgDlgMsgBoxTurnOff::IsOpen()) {
        // Ignored now; the timer runs again when the open box ends with Cancel.
        m_rearmAfterTurnOff = true;
        return;
    }
    RunTurnOffBox(1);
}

void CMainWnd::OnLogExportDone(LPARAM value)
{
    // Zero means success here, the reverse of the import and export results, where bit 0 set means
    // success.
    if (value == 0) {
        if (ISystemUi* ui = System()->Ui()) {
            ui->CloseMessagePage();
        }
    } else {
        ShowErrorBox(u"@MsgBox.Error.WriteData");
    }
}

void CMainWnd::OnSettingsImportDone(LPARAM value)
{
    // The value packs two things: bit 0 is the result, and the mode bits tell whether the stick or
    // the controller was the other side. With a mode bit and bit 0 both set, that side's transfer
    // succeeded.
    const bool success = (value & 1) != 0;
    if ((value & CSettingsWorker::kModeStick) != 0) {
        if (!success) {
            ShowErrorBox(u"@MsgBox.Error.CorruptData");
            return;
        }
        // The Updater is not started yet: the flags wait here until the user pulls the stick, when
        // OnStickRemoved picks them up. A failed import returns above and leaves nothing pending.
        m_pendingHandOver = kStickImportHandOver;
        if (ISystemUi* ui = System()->Ui()) {
            ui->ShowUsbStickBox(LookupText(u"@MsgBox.USBStick.RemoveStick"), kStickBoxFlags);
        }
    } else if ((value & CSettingsWorker::kModeController) != 0) {
        // A controller transfer has no box of its own here; the result goes back into the
        // transfer, which carries on or ends with it.
        System()->RunSettingsTransfer(success);
    }
}

void CMainWnd::OnSettingsExportDone(LPARAM value)
{
    const bool success = (value & 1) != 0;
    if ((value & CSettingsWorker::kModeStick) != 0) {
        (void)System()->CheckSettingZipOnStick();
        // The check of the stick above runs for either outcome, so the system's knowledge of the
        // settings file is renewed after a failed export too.
        if (!success) {
            ShowErrorBox(u"@MsgBox.Error.WriteData");
        } else if (ISystemUi* ui = System()->Ui()) {
            ui->CloseMessagePage();
        }
    } else if ((value & CSettingsWorker::kModeController) != 0) {
        System()->RunSettingsTransfer(success);
    }
}

void CMainWnd::OnLogExportProgress(LPARAM value)
{
    if (ISystemUi* ui = System()->Ui()) {
        // Two 16-bit numbers share the value: 0x0003000A becomes 3 and 10. The unsigned 32-bit
        // cast drops any upper half and keeps the shift free of sign bits.
        const auto word = std::uint32_t(value);
        ui->UpdateUsbStickBox(int(word >> 16), int(word & 0xFFFF));
    }
}

void CMainWnd::OnStickArrived(LPARAM value)
{
    if (ISystemUi* ui = System()->Ui()) {
        ui->CloseMessagePage();
        // With 0 the wait page stays up until OnStickMounted takes it down. 1 and 2 are failures
        // with a text of their own; for any other value the previous message page is just closed.
        switch (value) {
        case 0:
            ui->ShowWaitPage(200);
            break;
        case 1:
            ui->ShowUsbStickBox(LookupText(u"@MsgBox.USBStick.UnknownFileSystem"), kStickErrorBoxFlags);
            break;
        case 2:
            ui->ShowUsbStickBox(LookupText(u"@MsgBox.USBStick.CantRead"), kStickErrorBoxFlags);
            break;
        default:
            break;
        }
    }
    SetActivity();
}

void CMainWnd::OnStickMounted(LPARAM value)
{
    CSystem& system = *System();
    // Closes whichever display is up: the stick box if there is one, otherwise the wait page that
    // OnStickArrived opened. Only CSystemUi can tell whether the stick box is open, hence the
    // cast.
    if (auto* ui = dynamic_cast<CSystemUi*>(system.Ui()); ui != nullptr && ui->UsbStickBox() != 0) {
        ui->CloseMessagePage();
    } else if (ISystemUi* plain = system.Ui()) {
        plain->HideWaitPage();
    }
    // A zero parameter means that there is no description, and the system then gets a null
    // pointer. Otherwise the pointer refers to this local, so it may be used only during the call.
    const std::uint32_t word = value != 0 ? CStorageMonitor::ReadDescription(value) : 0;
    system.OnStickArrived(value != 0 ? &word : nullptr);
}

void CMainWnd::OnStickRemoved(LPARAM value)
{
    CSystem& system = *System();
    if (m_pendingHandOver != 0) {
        const auto flags = std::uint32_t(m_pendingHandOver);
        // Cleared before the attempt, so a failed start is not tried again the next time a stick
        // is removed.
        m_pendingHandOver = 0;
        if (system.StartUpdater(flags)) {
            return;  // the message loop ends
        }
        // The "remove the stick" box has no button: it must not stay up for good.
        system.EventLog().AddText(LogEvent::SystemNote, u"The Updater could not be started after the settings import");
        // ShowErrorBox closes the open message page before it shows its own, which is how the
        // buttonless box goes away.
        ShowErrorBox(u"@MsgBox.Error.StartUpdater");
        return;
    }
    if (ISystemUi* ui = system.Ui()) {
        ui->CloseMessagePage();
    }
    // Reached only when no hand-over was pending; both hand-over paths return before the normal
    // removal handling.
    system.OnStickRemoved(std::uint32_t(value));
    SetActivity();
}

void CMainWnd::OnServiceLogOn(LPARAM) { (void)System()->LogOnService(); }
