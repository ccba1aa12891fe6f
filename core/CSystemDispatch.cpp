// The command dispatcher: every operator function (the content identifiers 4000 to 4999, the
// error page's acknowledgement 2303 and the function keys) turns into one action here.

#include "core/CSystem.h"

#include "core/AccessRights.h"
#include "core/ContentIdTable.h"
#include "core/ContentIds.h"
#include "core/IMainWindow.h"
#include "core/ISystemPage.h"
#include "core/ISystemUi.h"
#include "core/IUpdaterHandOver.h"
#include "core/ScannerSerial.h"
#include "core/texts/Texts.h"
#include "foundation/link/ScanCommand.h"
#include "foundation/util/CFolderTable.h"
#include "platform/sys/CRegistryKey.h"
#include "platform/sys/Clock.h"
#include "platform/sys/PlatformHooks.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <iterator>

namespace {

struct IdText {
    std::uint32_t id;
    const char* text;
};

// Operator functions that queue one command line.
constexpr IdText kScannerCommands[] = {
    {Cid::ErrorAcknowledge, "SERROR:1"}, {Cid::Start, "SBUTTON:1"},
    {Cid::Pause, "SBUTTON:2"},           {Cid::Stop, "SBUTTON:8"},
    {Cid::Abort, "SBUTTON:4"},           {Cid::FeederUp, "WLIFT:1"},
    {Cid::FeederDown, "WLIFT:0"},        {Cid::Func1, "SBUTTON:256"},
    {Cid::Func2, "SBUTTON:512"},         {Cid::Func3, "SBUTTON:1024"},
    {Cid::Func4, "SBUTTON:2048"},        {Cid::SortRun, "SORT"},
    {Cid::EmptyScanner, "EMPTY"},
};

// The operator's answers to the double-paper question.
constexpr IdText kDoublePaperAnswers[] = {
    {Cid::DoublePaperYes, "DFANSWER:0"}, {Cid::DoublePaperNo, "DFANSWER:1"}, {Cid::DoublePaperCancel, "DFANSWER:2"}};

// One row of the preset table. RunPreset writes `value` unchanged into the current profile's speed
// or feeder mode, so it must be a value which that field takes, not the number in the identifier's
// name.
struct PresetRow {
    std::uint32_t id;
    bool speed;  // else the feeder mode
    std::int32_t value;
};

// Identifier and value are not one to one. FeederMode750 stores 7, and Speed170, Speed220 and
// Speed110 store 160, 200 and 100, the same values as Speed160, Speed200 and Speed100. ApplyPreset
// compares values only, so pressing Speed170 after Speed160 counts as a second press of the active
// preset and undoes it.
constexpr PresetRow kPresets[] = {
    {Cid::FeederMode1, false, -1},  {Cid::FeederMode0, false, 0},   {Cid::FeederMode100, false, 1},
    {Cid::FeederMode200, false, 2}, {Cid::FeederMode300, false, 3}, {Cid::FeederMode400, false, 4},
    {Cid::FeederMode500, false, 5}, {Cid::FeederMode750, false, 7}, {Cid::Speed10, true, 10},
    {Cid::Speed20, true, 20},       {Cid::Speed30, true, 30},       {Cid::Speed40, true, 40},
    {Cid::Speed50, true, 50},       {Cid::Speed60, true, 60},       {Cid::Speed70, true, 70},
    {Cid::Speed80, true, 80},       {Cid::Speed90, true, 90},       {Cid::Speed100, true, 100},
    {Cid::Speed130, true, 130},     {Cid::Speed160, true, 160},     {Cid::Speed200, true, 200},
    {Cid::Speed170, true, 160},     {Cid::Speed220, true, 200},     {Cid::Speed110, true, 100},
};

constexpr std::uint32_t kStickBoxFlags = 0x0F;
// SetDoubleFeedMode and ToggleDoubleFeedOnce take 1 as on, 0 as off and any other number as
// "invert the present state", so this must stay different from 0 and 1.
constexpr int kToggle = 2;

// Linear search that returns the first matching row, or null when the identifier is not in the
// table; callers use the null to pass the command on to the next handler.
template <std::size_t N>
const IdText* FindIdText(const IdText (&table)[N], std::uint32_t id)
{
    const auto found =
        std::find_if(std::begin(table), std::end(table), [id](const IdText& row) { return row.id == id; });
    return found != std::end(table) ? found : nullptr;
}

}  // namespace

// Runs one operator function. After the filters the identifier is offered to the Run... methods in
// turn, and the first that returns true ends the chain. True therefore means "this identifier is
// mine", not "something was done": a handler that refuses or lacks a profile still returns true,
// so that no later handler sees the command.
void CSystem::OnCommand(std::uint32_t id, ISystemPage* page, CommandNotify how)
{
    // OnScannerEvent sets this flag when the scanner reports its stop at the end. It is answered
    // ahead of all the filters below, so even a press or a command that is then refused sends
    // STOPEND. Clearing the flag first makes it go out once per event.
    if (m_stopEndPending != 0) {
        m_stopEndPending = 0;
        SendOrDrop("STOPEND");
    }
    // A tap reaches here as press, release and click: only the click runs the function, so that
    // a button that notifies all three does not run it three times.
    if (how == CommandNotify::Press || how == CommandNotify::Release) {
        return;
    }
    // Functions that the connected model does not have are dropped before their state is looked
    // up.
    if (!m_scannerModel.IsAvailable(id)) {
        return;
    }
    // Identifiers in the page range skip the enabled test; for the command pages among them
    // RunPage makes its own check against the account type.
    if (id < Cid::PageRangeFirst || id > Cid::PageRangeLast) {
        const std::uint32_t state = GetCommandState(id);
        // Compared with the whole mask, so every bit of kCommandEnabled has to be set, not just
        // one of them.
        if ((state & kCommandEnabled) != kCommandEnabled) {
            return;
        }
    }
    (void)(RunScannerCommand(id) || RunToggle(id) || RunPreset(id) || RunProfileSelect(id) || RunPage(id, page) ||
           RunService(id));
}

// Entry for the function keys. It adds the checks that a key needs because it can be pressed at
// any time, then goes through OnCommand, where the filters for on-screen buttons apply as well.
void CSystem::ExecuteKeyCommand(std::uint32_t id, ISystemPage* page, CommandNotify how)
{
    // A key has no effect while a menu or dialog is open, since it would act behind what the
    // operator sees.
    if (m_openMenus != 0 || m_openDialogs != 0) {
        return;
    }
    // Profiles store the model-A identifiers; the key runs the function this model shows.
    id = m_scannerModel.Remap(id);
    // Identifier 0 is not looked up and ends here. For the others `allowedStates` is a bit set
    // tested against the state word, so when UpdateStateMask has set that word to 0 no key gets
    // through.
    const ContentIdInfo* row = id != 0 ? FindContentId(id) : nullptr;
    if (row == nullptr || (row->allowedStates & m_stateWord) == 0) {
        return;
    }
    // Logged before OnCommand runs its own filters: the entry shows that the key was accepted
    // here, not that the function was carried out.
    m_eventLog.AddKeyEvent(u"", id);
    OnCommand(id, page, how);
}

// Handles the functions that only queue fixed command lines. No profile is touched, so no settings
// are sent.
bool CSystem::RunScannerCommand(std::uint32_t id)
{
    if (const IdText* row = FindIdText(kScannerCommands, id)) {
        SendOrDrop(row->text);
        return true;
    }
    // Acknowledges the error and starts again in one press. The three steps depend on their order:
    // the error is acknowledged before the start is queued, and the scan allowance is already
    // raised by one when the start goes out.
    if (id == Cid::StartAgain) {
        SendOrDrop("SERROR:1");
        m_values.words.scanAllowance.fetch_add(1);
        SendOrDrop("SBUTTON:1");
        return true;
    }
    // The question is shown as an error page with its own state word. UpdateStateMask closes that
    // page and restores the word for the shown state before the answer is queued, so the keys
    // follow the normal state again.
    if (const IdText* row = FindIdText(kDoublePaperAnswers, id)) {
        UpdateStateMask();
        SendOrDrop(row->text);
        return true;
    }
    return false;
}

// Flips on/off functions in two groups. The first switch holds those that can be called without a
// profile, either because they only keep a one-time flag here or because the called method checks
// the profile itself. The second switch changes fields of the current profile and lets
// SendSettings pass on what changed.
bool CSystem::RunToggle(std::uint32_t id)
{
    CProfile* profile = CurrentProfile();
    switch (id) {
    case Cid::DoublePaper:
        SetDoubleFeedMode(kToggle, ButtonRefresh::Always, PaintHold::Off);
        return true;
    case Cid::DoublePaperOnce:
        ToggleDoubleFeedOnce(kToggle, ButtonRefresh::Always);
        return true;
    // The one-time flag is not part of the profile, so SendSettings is not involved: the new state
    // is sent as its own command line and the buttons are refreshed by hand.
    case Cid::SeparationOnce:
        m_separationOnce = m_separationOnce != 0 ? 0 : 1;
        SendOrDrop(m_separationOnce != 0 ? "WSEPA1:1" : "WSEPA1:0");
        RefreshCommandButtons(PaintHold::Off);
        return true;
    case Cid::PaperClipOnce:
        m_paperClipOnce = m_paperClipOnce != 0 ? 0 : 1;
        SendOrDrop(m_paperClipOnce != 0 ? "WSTAP1:1" : "WSTAP1:0");
        RefreshCommandButtons(PaintHold::Off);
        return true;
    default:
        break;
    }
    // Without a profile the four identifiers of the second switch are still claimed, and do
    // nothing. Any other identifier returns false and moves on to RunPreset.
    if (profile == nullptr) {
        return id == Cid::Separation || id == Cid::PaperClip || id == Cid::Shutter || id == Cid::LengthDetection;
    }
    CProfileData& data = profile->Current();
    switch (id) {
    case Cid::Separation:
        data.m_separation = data.m_separation == 0 ? 1 : 0;
        // Switching the function off for good also withdraws a pending one-time override;
        // otherwise the flag would stay set for a function that is now off. The paper-clip case
        // below follows the same rule.
        if (data.m_separation == 0 && m_separationOnce != 0) {
            SendOrDrop("WSEPA1:0");
            m_separationOnce = 0;
        }
        SendSettings(PushScope::ChangedOnly);
        return true;
    case Cid::PaperClip:
        data.m_paperClip = data.m_paperClip == 0 ? 1 : 0;
        if (data.m_paperClip == 0 && m_paperClipOnce != 0) {
            SendOrDrop("WSTAP1:0");
            m_paperClipOnce = 0;
        }
        SendSettings(PushScope::ChangedOnly);
        return true;
    case Cid::Shutter: {
        std::int32_t& mode = data.m_shutter[ProfileBlock::Mode];
        // Only modes 0 and 1 are flipped. A profile with another shutter mode keeps it, because a
        // toggle could not bring it back.
        if (mode != 0 && mode != 1) {
            return true;
        }
        mode = mode == 0 ? 1 : 0;
        SendSettings(PushScope::ChangedOnly);
        return true;
    }
    case Cid::LengthDetection: {
        std::int32_t& detection = data.m_dpLengthDetection;
        // Swaps 1 and 2 and turns every other value into 0. A profile that holds 0 therefore stays
        // at 0, and this button cannot switch its detection on.
        detection = detection == 1 ? 2 : detection == 2 ? 1 : 0;
        SendSettings(PushScope::ChangedOnly);
        return true;
    }
    default:
        return false;
    }
}

// Looks the identifier up in kPresets and applies its value to the matching profile field. Speed
// and feeder mode have separate undo values, so undoing one does not disturb the other.
bool CSystem::RunPreset(std::uint32_t id)
{
    const auto row =
        std::find_if(std::begin(kPresets), std::end(kPresets), [id](const PresetRow& r) { return r.id == id; });
    if (row == std::end(kPresets)) {
        return false;
    }
    CProfile* profile = CurrentProfile();
    // The identifier was found in the table, so it counts as handled even though there is no
    // profile to change.
    if (profile == nullptr) {
        return true;
    }
    CProfileData& data = profile->Current();
    if (row->speed) {
        ApplyPreset(data.m_speed, m_speedUndo, row->value);
    } else {
        ApplyPreset(data.m_feederMode, m_feederModeUndo, row->value);
    }
    SendSettings(PushScope::ChangedOnly);
    return true;
}

// Sets `field` to the preset and remembers the old value in `undo`, where a negative number means
// there is nothing to go back to. With speed 60, pressing 100 gives field 100 and undo 60;
// pressing 100 again gives field 60 and undo 100; a third press sets 100 once more.
void CSystem::ApplyPreset(std::int32_t& field, std::int32_t& undo, std::int32_t preset)
{
    // With this setting a second press leaves the preset active. The undo value is cleared too, so
    // that an old one cannot come back after the setting is switched off.
    if (m_systemData.Record().noPresetUndo != 0) {
        undo = -1;
        field = preset;
    } else if (field == preset && undo >= 0) {
        // A second press of the active preset brings the previous value back.
        field = undo;
        // The preset becomes the new undo value, which completes the swap.
        undo = preset;
    } else {
        undo = field;
        field = preset;
    }
}

// Turns an identifier into a profile number: Profile1 to Profile8 give 0 to 7, and UserProfile1
// and UserProfile2 give 8 and 9. The subtraction relies on the identifiers of each group being
// consecutive.
bool CSystem::RunProfileSelect(std::uint32_t id)
{
    if (id >= Cid::Profile1 && id <= Cid::Profile8) {
        SelectProfile(static_cast<std::int32_t>(id - Cid::Profile1));
        return true;
    }
    if (id == Cid::UserProfile1 || id == Cid::UserProfile2) {
        SelectProfile(static_cast<std::int32_t>(id - Cid::UserProfile1 + 8));
        return true;
    }
    return false;
}

// Opens the page that belongs to the identifier. Returns false only for identifiers that are not
// command pages; a refused page, or one that could not be opened, still counts as handled.
bool CSystem::RunPage(std::uint32_t id, ISystemPage* page)
{
    if (!IsCommandPage(id)) {
        return false;
    }
    // Refused like a disabled command: the page is not for this account. A note tells service
    // why a tile opened nothing.
    const std::int32_t type = m_users.GetCurrentAccount().GetType();
    if (!IsAllowedForAccountType(id, type)) {
        const AccessRight* right = FindAccessRight(id);
        LogNote(platform::Format(u"Page %d not opened: account type %d, type %d needed", std::int32_t(id), type,
                                 right != nullptr ? right->minimumType : 0)
                    .value_or(WString()));
        return true;
    }
    // The service menu is a child of the main window wherever it is called from. Other pages
    // belong to the calling page, or get parent 0 when there is none.
    const HWND parent = id == Cid::ServiceMenu ? m_mainHandle.load() : (page != nullptr ? page->PageWindow() : 0);
    if (m_ui != nullptr) {
        // A page that cannot be made leaves nothing open.
        (void)m_ui->OpenCommandPage(id, parent);
    }
    return true;
}

// Last handler in the chain: updater, touch calibration, USB stick transfers and log-on.
bool CSystem::RunService(std::uint32_t id)
{
    switch (id) {
    case Cid::Update:
        // The conditions run from left to right, so the error box appears only when the stick
        // holds an update, a hand-over exists and StartUpdater returned false. Without an update
        // on the stick the command does nothing.
        if (m_stick.hasUpdate && m_handOver != nullptr && !m_handOver->StartUpdater(0) && m_ui != nullptr) {
            (void)m_ui->RunMessageBox(u"@MsgBox.Error.Title", u"@MsgBox.Error.StartUpdater", kMsgBoxError, {},
                                      m_mainHandle.load());
        }
        return true;
    case Cid::CalibrateTouch:
        CalibrateTouch();
        return true;
    case Cid::SettingsExport:
        ExportSettingsToStick();
        return true;
    case Cid::SettingsImport:
        ImportSettingsFromStick();
        return true;
    case Cid::LoggingExport:
        ExportEventLogToStick();
        return true;
    case Cid::UserLogIn:
        (void)RunLogOnChoice(m_mainHandle.load());
        return true;
    default:
        return false;
    }
}

// The calibration function is looked up at run time and may not exist. Only after it returned
// nonzero is the touch key flushed, so that the new values are written out.
void CSystem::CalibrateTouch()
{
    const platform::TouchCalibrateFn calibrate = platform::FindTouchCalibrate();
    if (calibrate == nullptr || calibrate() == 0) {
        return;
    }
    auto key = platform::CRegistryKey::Open(u"HARDWARE\\DEVICEMAP\\TOUCH");
    if (key.Ok()) {
        (void)key.value.Flush();
    }
}

void CSystem::ExportSettingsToStick()
{
    // One settings transfer at a time: the scanner's uses the same files in "\Temp\".
    if (m_stick.index < 0 || IsScannerTransferRunning()) {
        return;
    }
    // The worker's window, mode, completion command and texts are all set before Start, because
    // from then on it runs beside this thread. The waiting box is shown only when the worker did
    // start.
    m_stickExport.SetWindow(m_mainHandle.load());
    m_stickExport.SetMode(CSettingsExportThread::kModeStick);
    m_stickExport.SetCommandId(CmdId::SettingsExportDone);
    m_stickExport.SetUserText(m_users.GetCurrentAccount().GetDisplayName());
    m_stickExport.SetStationText(m_systemData.Record().GetScannerName());
    if (m_stickExport.Start() && m_ui != nullptr) {
        m_ui->ShowUsbStickBox(LookupText(u"@MsgBox.USBStick.Wait"), kStickBoxFlags);
    }
}

// Needs a Setting.zip found on the stick and no scanner transfer under way. The end of the import
// is announced by the SettingsImportDone command.
void CSystem::ImportSettingsFromStick()
{
    if (!m_stick.hasSettingZip || IsScannerTransferRunning()) {
        return;
    }
    m_stickImport.SetWindow(m_mainHandle.load());
    m_stickImport.SetMode(CSettingsImportThread::kModeStick);
    m_stickImport.SetCommandId(CmdId::SettingsImportDone);
    m_stickImport.SetArchivePath(BuildFolderPath(Folder::StickUpdates, u"Setting.zip"));
    if (m_stickImport.Start() && m_ui != nullptr) {
        m_ui->ShowUsbStickBox(LookupText(u"@MsgBox.USBStick.Wait"), kStickBoxFlags);
    }
}

// Unlike the two settings transfers this runs on the calling thread, which is why the box is put
// up before the wait for the scanner's answer.
void CSystem::ExportEventLogToStick()
{
    const WString updates = BuildFolderPath(Folder::StickUpdates);
    if (updates.empty()) {
        return;
    }
    if (m_ui != nullptr) {
        m_ui->ShowUsbStickBox(LookupText(u"@MsgBox.USBStick.Wait"), kStickBoxFlags);
    }
    CScannerInfo info;
    // Asks the scanner for its information just for the serial in the name. If no answer arrives
    // the export still goes ahead, with the suffix made from null.
    const bool arrived = WaitForAnswer(m_values.scannerInfo, "RSINFO");
    if (arrived) {
        m_values.scannerInfo.Read(info);
    }
    // The serial becomes part of a file name: only its letters and digits are kept.
    const WString suffix = LogExportSuffix(arrived ? &info.texts[1] : nullptr);
    m_eventLog.Export(updates + u"Logging\\" + suffix);
}

// Switches double-paper detection in the current profile: 1 is on, 0 is off, anything else
// inverts. If the wanted state is already there it returns early, so a repeated request sends
// nothing and leaves a one-time override alone.
void CSystem::SetDoubleFeedMode(int mode, ButtonRefresh refresh, PaintHold hold)
{
    CProfile* profile = CurrentProfile();
    if (profile == nullptr) {
        return;
    }
    std::int32_t& detection = profile->Current().m_doublePaper;
    const bool on = mode == 1 ? true : mode == 0 ? false : detection == 0;
    if (on == (detection != 0)) {
        return;
    }
    detection = on ? 1 : 0;
    // The one-time override is withdrawn together with the detection it belongs to.
    if (!on && m_doubleFeedOnce != 0) {
        SendOrDrop("WDFEED1:0");
        m_doubleFeedOnce = 0;
    }
    SendSettings(PushScope::ChangedOnly, refresh, hold);
}

// Changes only the one-time flag, never the profile, and takes the same modes as
// SetDoubleFeedMode. Calling it with 1 while the flag is set sends nothing.
void CSystem::ToggleDoubleFeedOnce(int mode, ButtonRefresh refresh)
{
    const bool on = mode == 1 ? true : mode == 0 ? false : m_doubleFeedOnce == 0;
    if (on == (m_doubleFeedOnce != 0)) {
        return;
    }
    SendOrDrop(on ? "WDFEED1:1" : "WDFEED1:0");
    m_doubleFeedOnce = on ? 1 : 0;
    if (refresh == ButtonRefresh::Always) {
        RefreshCommandButtons(PaintHold::Off);
    }
}

// Resets only the flags on this side. No command line is queued and no button is refreshed, so a
// caller that needs either has to do it.
void CSystem::ClearDoubleFeedOverrides()
{
    m_doubleFeedOnce = 0;
    m_separationOnce = 0;
}

void CSystem::ClearPaperClipOverride() { m_paperClipOnce = 0; }

void CSystem::NoteSortStopSent() { m_sortStopTick = Now(); }

// Tells whether an incoming answer belongs to the stop noted by NoteSortStopSent. With the
// fallback time-out of 1000 ms the window is 1500 ms: an answer after 1200 ms returns true, one
// after 1600 ms returns false.
bool CSystem::TakeSortStopAnswer()
{
    if (!m_sortStopTick) {
        return false;
    }
    // The answer to the stop arrives within the request's time-out; 500 ms more cover the way
    // through the link thread and the message queue.
    constexpr std::int32_t kAnswerSlack = 500;
    const ScanCommand* row = FindScanCommand("SORT");
    const std::int32_t window = std::int32_t(row != nullptr ? row->timeout : 1000) + kAnswerSlack;
    const std::int32_t since = platform::TickDiff(Now(), *m_sortStopTick);
    // The time stamp is used up whatever the result, so one stop can claim at most one answer and
    // a second call returns false.
    m_sortStopTick.reset();
    return since >= 0 && since <= window;
}
