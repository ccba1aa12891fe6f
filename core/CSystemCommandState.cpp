// The command state: one word per operator function that says whether its button exists here,
// may be pressed, shows its check look and which cell of its strip it shows; and the refresh of
// the registered buttons from it.

#include "core/CSystem.h"

#include "core/AccessRights.h"
#include "core/ContentIds.h"
#include "core/ICommandButton.h"
#include "platform/sys/Clock.h"
#include "platform/text/Format.h"

namespace {

constexpr std::uint32_t Check(bool on) { return on ? kCommandCheckOn : kCommandCheckOff; }

constexpr std::uint32_t Enabled(bool on) { return on ? kCommandEnabled : kCommandDisabled; }

// Present, check and offset given, enabled: the composed words of the state displays.
constexpr std::uint32_t kComposed = 0xF0000000u;

// Both numbers are cut to one byte, so -1 travels as 0xFF, and RefreshCommandButton turns it back
// through a signed 8-bit cast. An offset therefore has to stay within -128 to 127.
// Composed(kComposed, 1, 45) gives 0xF0002D01: check 1 in the low byte, cell 45 (0x2D) in the
// next.
constexpr std::uint32_t Composed(std::uint32_t base, int check, int cellOffset)
{
    return base | (static_cast<std::uint32_t>(cellOffset & 0xFF) << 8) | static_cast<std::uint32_t>(check & 0xFF);
}

// The cell of the speed display 4804 for a speed as this model shows it.
int SpeedCell(std::int32_t shownSpeed)
{
    struct Row {
        std::int32_t speed;
        int cell;
    };
    // The cells follow the order of this table in steps of three, not the order of the speeds, so
    // a cell can't be calculated from a speed. A speed without a row gives -1, which ComposedState
    // must catch before it composes a word.
    static constexpr Row kRows[] = {{100, 0}, {130, 3}, {160, 6}, {200, 9}, {170, 12}, {220, 15}, {110, 18}, {10, 21},
                                    {20, 24}, {30, 27}, {40, 30}, {50, 33}, {60, 36},  {70, 39},  {80, 42},  {90, 45}};
    for (const Row& row : kRows) {
        if (row.speed == shownSpeed) {
            return row.cell;
        }
    }
    return -1;
}

// Indexed by the identifier minus Cid::Speed100, so the order has to follow the identifiers and
// the range tested in ProfileState must not grow beyond these seven entries. 100, 160 and 200
// stand here twice: a profile speed of 160 checks two buttons.
constexpr std::int32_t kPresetSpeeds[] = {100, 130, 160, 200, 160, 200, 100};  // 4050 to 4056

// How long a "CHECKID" that the command state sent counts as on its way: twice its time-out.
constexpr std::int32_t kCheckIdGuard = 10000;

// Raises the paint-hold counter for the life of the object when asked to.
class CPaintHold {
public:
    // The request is kept in m_hold so that the destructor lowers the counter exactly when this
    // constructor raised it.
    CPaintHold(CSystem& system, PaintHold hold) : m_system(system), m_hold(hold == PaintHold::Hold)
    {
        if (m_hold) {
            m_system.RaisePaintHold();
        }
    }
    ~CPaintHold()
    {
        if (m_hold) {
            m_system.LowerPaintHold();
        }
    }
    // A copy would lower the counter a second time for a single raise.
    CPaintHold(const CPaintHold&) = delete;
    CPaintHold& operator=(const CPaintHold&) = delete;

private:
    CSystem& m_system;
    bool m_hold;
};

}  // namespace

// Answers in three stages: the access right may refuse first, then come the functions that need no
// profile, and last those that depend on the current profile. Asking isn't free of effects,
// because Cid::MenuIdApply30 can send a "CHECKID" through CheckIdState.
std::uint32_t CSystem::GetCommandState(std::uint32_t id)
{
    // The service functions are for the service account only, whatever else allows them.
    if (const AccessRight* right = FindAccessRight(id);
        right != nullptr && !right->page && m_users.GetCurrentAccount().GetType() < right->minimumType) {
        // This comes before the switch, so even a function that the switch enables without a
        // condition is refused here. An identifier without an access right, or one whose right has
        // page set, goes on to the switch.
        return kCommandDisabled;
    }
    switch (id) {
    case Cid::ErrorAcknowledge:
    case Cid::Start:
    case Cid::Pause:
    case Cid::Stop:
    case Cid::CalibrateTouch:
    case Cid::Abort:
    case Cid::Func1:
    case Cid::Func2:
    case Cid::Func3:
    case Cid::Func4:
    case Cid::DoublePaperYes:
    case Cid::DoublePaperNo:
    case Cid::DoublePaperCancel:
    case Cid::UserLogIn:
    case Cid::EmptyScanner:
    case Cid::PagePatchEvents:
        return kCommandEnabled;
    case Cid::MenuMainMenu:
    case Cid::MenuUserLogInOut:
    case Cid::ServiceMenu:
    case Cid::UserProfile1:
    case Cid::UserProfile2:
        return AccountState(id);
    case Cid::Update:
        return Enabled(m_stick.hasUpdate);
    case Cid::SettingsExport:
    case Cid::LoggingExport:
        return Enabled(m_stick.index >= 0);
    case Cid::SettingsImport:
        return Enabled(m_stick.hasSettingZip);
    case Cid::PageCalPaper:
        return Enabled(m_scannerModel.GetLinkMode() == 0);
    case Cid::PagePaperClip:
        return Enabled(m_values.clipDetection.Read() != 0);
    case Cid::MenuIdApply1:
        // Needs no answer from the scanner, unlike Cid::MenuIdApply30 below: the temporary state
        // must be 0 and the identifier within range.
        return Enabled(m_tempIdState == 0 && IsScannerIdInRange(m_scannerId));
    case Cid::MenuIdApply30:
        return CheckIdState();
    default:
        break;
    }
    const CProfile* profile = CurrentProfile();
    if (profile == nullptr) {
        // The word 0 has no flag set, so RefreshCommandButton leaves the button's enabling, check
        // and cell as they are and only applies the texts.
        return 0;
    }
    // A range test on the identifiers: one added between these two ends also needs its case in
    // ComposedState, or it gets the word 0.
    if (id >= Cid::StateSeparation && id <= Cid::StatePaperClip) {
        return ComposedState(id, profile->Current());
    }
    return ProfileState(id, profile->Current());
}

std::uint32_t CSystem::AccountState(std::uint32_t id)
{
    const CUserAccount& account = m_users.GetCurrentAccount();
    const std::int32_t type = account.GetType();
    switch (id) {
    case Cid::MenuMainMenu:
        return Enabled(type >= USER_TYPE_ADMINISTRATOR);
    case Cid::ServiceMenu:
        return Enabled(type == USER_TYPE_SERVICE);
    case Cid::MenuUserLogInOut:
        // The log-in button shows the log-off cell while somebody with a name is logged on.
        return Composed(kCommandPresent | kCommandOffsetGiven | (type >= USER_TYPE_USER ? kCommandEnabledBit : 0), -1,
                        account.GetName().empty() ? 0 : 3);
    default:  // 4070, 4071: the logged-on user's own pair
        if (account.GetKind() < USER_KIND_DEFAULT) {
            return kCommandDisabledLook;
        }
        // The user's own profiles follow the eight common ones, which have the numbers 0 to 7:
        // UserProfile1 stands for number 8 and UserProfile2 for 9. ApplyTexts uses the same sum
        // for the labels.
        return Check(m_profiles.GetCurrentNumber() == static_cast<std::int32_t>(id - Cid::UserProfile1 + 8));
    }
}

// The groups of consecutive identifiers are tested first and turned into a value by subtraction;
// the single functions follow in the switch. A function whose precondition fails gets the disabled
// look whatever the profile holds.
std::uint32_t CSystem::ProfileState(std::uint32_t id, const CProfileData& profile)
{
    const bool clipSensors = profile.m_paperClipSensors[0] != 0 || profile.m_paperClipSensors[1] != 0 ||
                             profile.m_paperClipSensors[2] != 0 || profile.m_paperClipSensors[3] != 0;
    const bool clipPresent = m_values.clipDetection.Read() != 0;
    if (id == Cid::FeederMode1) {
        // Mode -1 needs its own test, because the subtraction for the range below can't give a
        // negative number.
        return Check(profile.m_feederMode == -1);
    }
    if (id >= Cid::FeederMode0 && id <= Cid::FeederMode500) {
        return Check(profile.m_feederMode == static_cast<std::int32_t>(id - Cid::FeederMode0));
    }
    if (id >= Cid::Speed10 && id <= Cid::Speed90) {
        // The third identifier after Speed10 gives (3 + 1) * 10, so it is checked at speed 40.
        return Check(profile.m_speed == static_cast<std::int32_t>(id - Cid::Speed10 + 1) * 10);
    }
    if (id >= Cid::Speed100 && id <= Cid::Speed110) {
        const std::int32_t speed = kPresetSpeeds[id - Cid::Speed100];
        // The limit itself is still allowed: with a limit of 160 the buttons for 200 get the
        // disabled look and those for 160 stay usable. Without a limit every preset is offered.
        if (m_speedLimit.has_value() && *m_speedLimit < speed) {
            return kCommandDisabledLook;
        }
        return Check(profile.m_speed == speed);
    }
    if (id >= Cid::Profile1 && id <= Cid::Profile8) {
        return Check(m_profiles.GetCurrentNumber() == static_cast<std::int32_t>(id - Cid::Profile1));
    }
    switch (id) {
    case Cid::StartAgain:
        return Enabled(profile.m_scanWithoutInk == 1);
    case Cid::FeederUp:
        // With a feeder mode of 1 or more, table position 0 allows only up, position 1 allows both
        // directions and position 2 or higher only down. Modes 0 and -1 disable both buttons.
        return Enabled(!(profile.m_feederMode < 1 || m_values.tablePosition.Read() > 1));
    case Cid::FeederDown:
        return Enabled(profile.m_feederMode > 0 && m_values.tablePosition.Read() > 0);
    case Cid::FeederMode750:
        // Kept out of the range of feeder modes above because mode 7 also needs a motor version of
        // at least 2.
        return m_motorVersion < 2 ? kCommandDisabledLook : Check(profile.m_feederMode == 7);
    case Cid::DoublePaper:
        return m_separationOnce != 0 ? kCommandDisabledLook : Check(profile.m_doublePaper != 0);
    case Cid::Separation:
        return Check(profile.m_separation != 0);
    case Cid::DoublePaperOnce:
        // The single exception makes sense only while the profile has double-paper detection on,
        // and a pending single separation overrides both buttons.
        return m_separationOnce != 0 || profile.m_doublePaper == 0 ? kCommandDisabledLook
                                                                   : Check(m_doubleFeedOnce != 0);
    case Cid::Shutter: {
        const std::int32_t mode = profile.m_shutter[ProfileBlock::Mode];
        return mode == 0 || mode == 1 ? Check(mode == 1) : kCommandDisabledLook;
    }
    case Cid::LengthDetection:
    case Cid::StateLengthDetection:
        // Three cases: below 1 the function is unavailable, exactly 1 is checked, and a higher
        // value is available but unchecked.
        return profile.m_dpLengthDetection < 1 ? kCommandDisabledLook : Check(profile.m_dpLengthDetection == 1);
    case Cid::SeparationOnce:
        return profile.m_separation == 0 ? kCommandDisabledLook : Check(m_separationOnce != 0);
    case Cid::PaperClip:
        // Needs both the clip detection reported by the scanner and at least one of the four
        // sensors chosen in the profile.
        return !clipPresent || !clipSensors ? kCommandDisabledLook : Check(profile.m_paperClip != 0);
    case Cid::PaperClipOnce:
        return !clipPresent || !clipSensors || profile.m_paperClip == 0 ? kCommandDisabledLook
                                                                        : Check(m_paperClipOnce != 0);
    default:
        return 0;
    }
}

// Builds the words of the displays, where the low byte picks the look and the next byte moves the
// cell. A pending "once" function moves the cell by three, so the display differs from the lasting
// setting.
std::uint32_t CSystem::ComposedState(std::uint32_t id, const CProfileData& profile)
{
    switch (id) {
    case Cid::StateSeparation:
        return Composed(kComposed, profile.m_separation != 0 ? 1 : 0, m_separationOnce != 0 ? 3 : 0);
    case Cid::StateDoublePaper:
        // A pending single separation moves this display too, just as it disables the double-paper
        // buttons in ProfileState.
        return Composed(kComposed, profile.m_doublePaper != 0 ? 1 : 0,
                        m_doubleFeedOnce != 0 || m_separationOnce != 0 ? 3 : 0);
    case Cid::StateFeederMode:
        // Present with the check left, enabled only for the modes 0 and below.
        if (profile.m_feederMode <= 0) {
            return Composed(0xB0000000u, -1, profile.m_feederMode == -1 ? 3 : 0);
        }
        return Composed(0xA0000000u, -1, 0);
    case Cid::StateSpeed: {
        // The profile's speed is mapped first, because the table in SpeedCell holds speeds as this
        // model shows them.
        const int cell = SpeedCell(m_scannerModel.MapSpeedValue(profile.m_speed));
        // A speed without a cell falls back to check 0 and offset 0. Shown speed 130 gives check 1
        // and cell 3.
        return cell < 0 ? kComposed : Composed(kComposed, 1, cell);
    }
    case Cid::StateProfile: {
        const CProfile* current = CurrentProfile();
        const bool changed = current != nullptr && current->Current().Differs(current->Loaded());
        // The check tells that the profile was changed since it was loaded. Profile number 9 moves
        // the cell by 27; the signed byte holds the product up to number 42.
        return Composed(kComposed, changed ? 1 : 0, 3 * m_profiles.GetCurrentNumber());
    }
    case Cid::StateLengthDetection:
        return ProfileState(id, profile);
    case Cid::StatePaperClip:
        if (m_values.clipDetection.Read() == 0) {
            // Without clip detection the word lacks the enabled flag and carries check 2, a look
            // that the settings below never give.
            return Composed(0xE0000000u, 2, m_paperClipOnce != 0 ? 3 : 0);
        }
        return Composed(kComposed, profile.m_paperClip != 0 ? 1 : 0, m_paperClipOnce != 0 ? 3 : 0);
    default:
        return 0;
    }
}

std::uint32_t CSystem::CheckIdState()
{
    // Never waits: an unchecked identifier is sent for checking and the answer (WM_COMMAND 510 at
    // the main window, OnScannerIdChecked) refreshes the buttons.
    if (m_scannerIdCheck < 0 && IsScannerIdInRange(m_scannerId)) {
        SendCheckIdWithoutWaiting();
    }
    // Only the answer 0 enables the button. A negative value means unchecked, so the button stays
    // disabled until an answer arrives, and an identifier out of range is neither sent nor
    // accepted.
    return Enabled(m_scannerIdCheck == 0 && IsScannerIdInRange(m_scannerId));
}

void CSystem::SendCheckIdWithoutWaiting()
{
    // Every refresh may come through here, so a request on its way blocks the next one. Once the
    // guard has run out a lost answer no longer blocks, and a new request goes out.
    if (m_checkIdInFlight && platform::TickDiff(Now(), m_checkIdSentTick) < kCheckIdGuard) {
        return;
    }
    // Cleared before sending, so that an earlier answer can't count for the identifier now being
    // checked.
    m_scannerIdCheck = -1;
    // If the send fails the flag stays false and the next refresh may try again without waiting
    // for the guard.
    m_checkIdInFlight = Send("CHECKID");
    m_checkIdSentTick = Now();
}

void CSystem::OnScannerIdChecked()
{
    // The send tick isn't touched here, so after a negative answer the guard still counts from the
    // request: sent at tick 1000 and answered at 3000, it may be asked again from 11000.
    m_scannerIdCheck = m_values.identifierCheck.Read();
    // A negative answer leaves the identifier unchecked: the refresh below must not ask again at
    // once, or every answer would bring the next "CHECKID"; it is asked again after the guard.
    m_checkIdInFlight = m_scannerIdCheck < 0;
    RefreshCommandButtons(PaintHold::Hold);
}

// Takes the word from GetCommandState apart and calls the button only for the parts whose flags
// are set; missing flags leave that part of the button unchanged.
void CSystem::RefreshCommandButton(ICommandButton& button)
{
    const std::uint32_t state = GetCommandState(button.ContentId());
    if ((state & kCommandPresent) != 0) {
        button.Enable((state & kCommandEnabledBit) != 0);
    }
    // The signed cast matters: 0xFF has to become -1 again, the value that the composed words use
    // to leave the check alone.
    const auto check = static_cast<ButtonCheck>(static_cast<std::int8_t>(state & 0xFF));
    // Check and cell are set in one call, and the check-given flag isn't consulted here. A word
    // with an offset must therefore carry a usable check or -1.
    if ((state & kCommandOffsetGiven) != 0) {
        button.SetCheckAndImageOffset(check, static_cast<std::int8_t>((state >> 8) & 0xFF));
    } else if ((state & kCommandCheckGiven) != 0) {
        button.SetCheck(check);
    }
    ApplyTexts(button, state);
}

void CSystem::ApplyTexts(ICommandButton& button, std::uint32_t state)
{
    const std::uint32_t id = button.ContentId();
    if (id == Cid::MenuMainMenu || id == Cid::MenuUserLogInOut) {
        // These two are hidden rather than greyed: the main menu, for instance, disappears for an
        // account below administrator.
        button.Show((state & kCommandEnabledBit) != 0 ? ButtonShow::Show : ButtonShow::Hide);
    } else if (id >= Cid::Profile1 && id <= Cid::Profile8) {
        button.SetLabelText(m_profiles.GetDisplayName(static_cast<std::int32_t>(id - Cid::Profile1), 2));
    } else if (id == Cid::UserProfile1 || id == Cid::UserProfile2) {
        button.SetLabelText(m_profiles.GetDisplayName(static_cast<std::int32_t>(id - Cid::UserProfile1 + 8), 2));
    } else if (id >= Cid::Func1 && id <= Cid::Func4) {
        CProfile* profile = CurrentProfile();
        // Without a profile or a key for this function the button keeps the text it has.
        if (const CFunctionKey* key = profile != nullptr ? profile->FindFunctionKey(id) : nullptr) {
            button.SetLabelText(key->GetDisplayText(2));
        }
    } else if (id >= Cid::Counter1 && id <= Cid::Counter5) {
        button.SetValueText(platform::Format(u"%d", m_shownCounters[id - Cid::Counter1]).value_or(WString()));
    } else if (id == Cid::Endorser1 || id == Cid::Endorser2) {
        button.SetValueText(m_shownTexts[id - Cid::Endorser1]);
    }
}

void CSystem::RefreshCommandButtons(PaintHold hold) { RefreshButtons(hold, std::nullopt); }

void CSystem::RefreshCommandButtonsById(PaintHold hold, std::uint32_t id) { RefreshButtons(hold, id); }

void CSystem::RefreshButtons(PaintHold hold, std::optional<std::uint32_t> onlyId)
{
    // Must stand before the walk and live to the end of the function, so that the hold covers
    // every button.
    const CPaintHold held(*this, hold);
    // A refresh may make or destroy buttons: walk the serials taken now and look each up again.
    std::vector<std::uint32_t> serials;
    serials.reserve(m_buttons.size());
    for (const auto& [serial, button] : m_buttons) {
        // Several buttons may carry the same identifier, and all of them are refreshed.
        if (!onlyId.has_value() || button->ContentId() == *onlyId) {
            serials.push_back(serial);
        }
    }
    for (std::uint32_t serial : serials) {
        // A button destroyed by an earlier step is no longer found and is skipped; one made during
        // the walk isn't in the list.
        if (ICommandButton* button = FindButton(serial)) {
            RefreshCommandButton(*button);
        }
    }
}

void CSystem::RefreshCommandButtonHeld(ICommandButton& button, PaintHold hold)
{
    const CPaintHold held(*this, hold);
    RefreshCommandButton(button);
}
