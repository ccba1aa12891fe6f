// The settings push: every write command whose values differ from the values last sent, in the
// fixed order the scanner expects; everything after the start-up exchange and on "SENDALL".
//
// The last-sent values change only when the link accepted the line, and a command whose line a
// full request ring refused stays due, so it goes out with the next push even when its value
// equals what was sent before. What the scanner answers to a write is not examined.

#include "core/CSystem.h"

#include "core/SettingsPushRules.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace {

constexpr std::size_t kNameBytes = 16;

}  // namespace

// One settings push: the commands in the scanner's order, each sent when its values differ from
// the last-sent copy (or when everything is sent); the copy changes only when the link accepted
// the line. Each Push returns whether it sent.
class CSystem::SettingsPush {
public:
    SettingsPush(CSystem& system, bool force, bool notable) : m_system(system), m_force(force), m_notable(notable) {}

    void Run(CProfileData& data)
    {
        PushFeeder(data);
        PushDoublePaper(data);
        PushFeedValues(data);
        PushPaperClip(data);
        PushScanningLock();
        PushSpeed(data);
        PushBlocks(data);
        PushNames();
    }
    // Whether something that the buttons show was sent (or a refresh was asked for).
    bool Notable() const { return m_notable; }
    // Whether a patch function above 5 was sent as 0.
    bool DamagedPatchFunction() const { return m_damagedPatchFunction; }

private:
    struct BlockCommands {
        std::string_view sides;
        std::string_view length;
        std::string_view doublePaper;
    };

    // Whether the command of `key` (its prefix) is due: forced, changed, or refused last time.
    bool IsPushDue(std::string_view key, bool changed) const;
    // Notes the link's answer to the command's line(s): accepted clears a refusal, refused keeps
    // the command due for the next push. True when accepted.
    bool NotePushed(std::string_view key, bool accepted);
    bool PushNumbers(std::string_view prefix, std::span<std::int32_t> cache, std::span<const std::int32_t> values);
    bool PushNumber(std::string_view prefix, std::int32_t& cache, std::int32_t value);
    bool PushBlock(const BlockCommands& names, std::array<std::int32_t, 13>& cache,
                   const std::array<std::int32_t, 13>& block);
    void PushFeeder(CProfileData& data);
    void PushDoublePaper(const CProfileData& data);
    void PushFeedValues(const CProfileData& data);
    void PushPaperClip(const CProfileData& data);
    void PushScanningLock();
    void PushSpeed(const CProfileData& data);
    void PushBlocks(const CProfileData& data);
    bool PushName(std::string_view prefix, WString& cache, WStringView name);
    void PushNames();
    std::int32_t ScanningLock() const;

    CSystem& m_system;
    bool m_force;
    bool m_notable;
    bool m_damagedPatchFunction = false;
};

bool CSystem::SettingsPush::IsPushDue(const std::string_view key, bool changed) const
{
    return m_force || changed ||
           std::find(m_system.m_unsent.begin(), m_system.m_unsent.end(), key) != m_system.m_unsent.end();
}

bool CSystem::SettingsPush::NotePushed(std::string_view key, bool accepted)
{
    const auto found = std::find(m_system.m_unsent.begin(), m_system.m_unsent.end(), key);
    if (accepted && found != m_system.m_unsent.end()) {
        m_system.m_unsent.erase(found);
    } else if (!accepted && found == m_system.m_unsent.end()) {
        m_system.m_unsent.push_back(key);
    }
    return accepted;
}

bool CSystem::SettingsPush::PushNumbers(std::string_view prefix, std::span<std::int32_t> cache,
                                        std::span<const std::int32_t> values)
{
    if (!IsPushDue(prefix, !std::equal(cache.begin(), cache.end(), values.begin(), values.end()))) {
        return false;
    }
    m_system.m_commandText.Begin(prefix);
    for (std::int32_t value : values) {
        m_system.m_commandText.AddNumber(value);
    }
    if (NotePushed(prefix, m_system.Send(m_system.m_commandText.Text()))) {
        std::copy(values.begin(), values.end(), cache.begin());
    }
    return true;
}

bool CSystem::SettingsPush::PushNumber(std::string_view prefix, std::int32_t& cache, std::int32_t value)
{
    return PushNumbers(prefix, std::span<std::int32_t>(&cache, 1), std::span<const std::int32_t>(&value, 1));
}

void CSystem::SettingsPush::PushFeeder(CProfileData& data)
{
    // The speed first: limited by the scanner's reported upper limit and the model, and written
    // back into the profile; it is sent after the scanning lock.
    if (m_system.m_speedLimit.has_value() && data.m_speed > *m_system.m_speedLimit) {
        data.m_speed = *m_system.m_speedLimit;
    }
    data.m_speed = m_system.m_scannerModel.ClampSpeed(data.m_speed);

    if (m_system.m_motorVersion < 2 && data.m_feederMode > 5) {
        data.m_feederMode = 5;
    }
    m_notable |= PushNumber("WMODUS:", m_system.m_sent.feederMode, data.m_feederMode);
}

void CSystem::SettingsPush::PushDoublePaper(const CProfileData& data)
{
    if (m_system.m_sent.doublePaperSwitch != data.m_doublePaper) {
        m_system.m_sent.doublePaperSwitch = data.m_doublePaper;
        m_notable = true;
    }
    const bool on = data.m_doublePaper != 0;
    const std::array<std::int32_t, 12> values{on ? data.m_dpSensorLeft : 0,
                                              on ? data.m_dpSensorLeftMiddle : 0,
                                              on ? data.m_dpSensorMiddle : 0,
                                              on ? data.m_dpSensorMiddleRight : 0,
                                              on ? data.m_dpSensorRight : 0,
                                              data.m_dpError,
                                              data.m_dpSound,
                                              data.m_dpDetection,
                                              data.m_dpSensitivity,
                                              data.m_dpMinLength,
                                              data.m_dpAreaMode,
                                              data.m_dpAreaBoundary};
    static constexpr std::string_view kDoublePaperKey = "WDFEED:";
    if (IsPushDue(kDoublePaperKey, m_system.m_sent.doublePaper != values)) {
        if ((m_system.FeatureBits() & 0x1) != 0) {
            m_system.m_commandText.Begin("WDFEED5:");
            for (std::int32_t value : values) {
                m_system.m_commandText.AddNumber(value);
            }
        } else {
            // Without the two extra sensors: a, c, e and the seven common values.
            m_system.m_commandText.Begin("WDFEED:");
            for (std::size_t index : {0u, 2u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u}) {
                m_system.m_commandText.AddNumber(values[index]);
            }
        }
        if (NotePushed(kDoublePaperKey, m_system.Send(m_system.m_commandText.Text()))) {
            m_system.m_sent.doublePaper = values;
        }
    }

    if (m_system.m_sent.lengthMode != data.m_dpLengthDetection) {
        m_system.m_sent.lengthMode = data.m_dpLengthDetection;
        m_notable = true;
    }
    const std::int32_t length = data.m_dpLengthDetection == 1 ? data.m_dpMaxOverLength : 0;
    (void)PushNumber("WDFLEN:", m_system.m_sent.lengthValue, length);
}

void CSystem::SettingsPush::PushFeedValues(const CProfileData& data)
{
    m_notable |= PushNumber("WSEPA:", m_system.m_sent.separation, data.m_separation);
    if ((m_system.FeatureBits() & 0x2) != 0) {
        m_notable |= PushNumber("WSFORCE:", m_system.m_sent.separationForce, data.m_separationPressure);
    }
    (void)PushNumber("WPFEED:", m_system.m_sent.paperFeed, data.m_preFeed);
    (void)PushNumber("WEFEED:", m_system.m_sent.exitFeed, data.m_extendedFeed);
    (void)PushNumber("WALIFT:", m_system.m_sent.lift, data.m_autoLift);
    (void)PushNumber("WDFDOWN:", m_system.m_sent.doublePaperDown, data.m_autoDown);
    (void)PushNumber("EXTLIFT:", m_system.m_sent.extendedLift, data.m_reFeed);
    (void)PushNumber("WFSOFT:", m_system.m_sent.softFeed, data.m_softFeed);
    if (m_system.m_scannerModel.HasReloadTime()) {
        (void)PushNumber("WDELAY:", m_system.m_sent.reloadTime, data.m_reloadTime);
        (void)PushNumber("WDELAY2:", m_system.m_sent.reloadTimePlus, data.m_reloadTimePlus);
    }
}

void CSystem::SettingsPush::PushPaperClip(const CProfileData& data)
{
    if (m_system.m_values.clipDetection.Read() == 0) {
        return;
    }
    m_notable |= PushNumber("WSTAPON:", m_system.m_sent.paperClipSwitch, data.m_paperClip);
    const std::array<std::int32_t, 5> values{data.m_paperClipSensors[0], data.m_paperClipSensors[1],
                                             data.m_paperClipSensors[2], data.m_paperClipSensors[3],
                                             data.m_paperClipSensitivity};
    (void)PushNumbers("WSTAPLE:", m_system.m_sent.paperClip, values);
}

std::int32_t CSystem::SettingsPush::ScanningLock() const
{
    if (m_system.m_users.IsEnabled() && m_system.m_users.GetCurrentSlot() == 0) {
        return 1;  // a log-on is required and nobody is logged on
    }
    if (m_system.m_openMenus > 0) {
        return 2;
    }
    if (m_system.m_openDialogs > 0) {
        return 3;
    }
    return 0;
}

void CSystem::SettingsPush::PushScanningLock()
{
    (void)PushNumber("NOSCAN:", m_system.m_sent.scanningLock, ScanningLock());
}

void CSystem::SettingsPush::PushSpeed(const CProfileData& data)
{
    m_notable |= PushNumber("WDPM:", m_system.m_sent.speed, data.m_speed);
}

bool CSystem::SettingsPush::PushBlock(const BlockCommands& names, std::array<std::int32_t, 13>& cache,
                                      const std::array<std::int32_t, 13>& block)
{
    if (!IsPushDue(names.sides, cache != block)) {
        return false;
    }
    bool accepted = true;
    const std::int32_t mode = block[ProfileBlock::Mode];
    if (mode >= 0 && mode <= 2) {
        std::array<std::int32_t, 6> masks{};
        if (mode == 1) {
            masks[0] = kShutterAllRear;
        } else if (mode == 2) {
            const ShutterMasks computed = ComputeShutterMasks(block);
            m_damagedPatchFunction |= computed.damaged;
            masks[0] = computed.side;
            std::copy(computed.functions.begin(), computed.functions.end(), masks.begin() + 1);
        }
        m_system.m_commandText.Begin(names.sides);
        for (std::int32_t mask : masks) {
            m_system.m_commandText.AddNumber(mask);
        }
        accepted &= m_system.Send(m_system.m_commandText.Text());
    }

    m_system.m_commandText.Begin(names.length);
    const std::int32_t lengthMode = block[ProfileBlock::LengthMode];
    if (lengthMode == 0) {
        for (int i = 0; i < 3; ++i) {
            m_system.m_commandText.AddNumber(0);
        }
    } else {
        m_system.m_commandText.AddNumber(block[ProfileBlock::LengthLimitMode] == 1 ? block[ProfileBlock::MinLength] / 10
                                                                                   : 0);
        m_system.m_commandText.AddNumber(block[ProfileBlock::MaxLength] / 10);
        m_system.m_commandText.AddNumber(lengthMode - 1);
    }
    accepted &= m_system.Send(m_system.m_commandText.Text());

    m_system.m_commandText.Begin(names.doublePaper);
    m_system.m_commandText.AddNumber(block[ProfileBlock::DoublePaper]);
    accepted &= m_system.Send(m_system.m_commandText.Text());

    if (NotePushed(names.sides, accepted)) {
        cache = block;
    }
    return true;
}

void CSystem::SettingsPush::PushBlocks(const CProfileData& data)
{
    static constexpr BlockCommands kShutter{"WSHUTTER:", "WSHLEN:", "WSHDFUP:"};
    static constexpr BlockCommands kSortRun{"WSORT:", "WSOLEN:", "WSODFUP:"};
    m_notable |= PushBlock(kShutter, m_system.m_sent.shutter, data.m_shutter);
    (void)PushBlock(kSortRun, m_system.m_sent.sortRun, data.m_sort);

    // "PE.6", "PE.4", "PE.1", "PE.3", "PE.2", "PE.T".
    const std::array<std::int32_t, 6>& patch = data.m_patch;
    const std::array<std::int32_t, 6> ordered{patch[4], patch[3], patch[0], patch[2], patch[1], patch[5]};
    (void)PushNumbers("WPATCH:", m_system.m_sent.patch, ordered);
}

bool CSystem::SettingsPush::PushName(std::string_view prefix, WString& cache, WStringView name)
{
    if (!IsPushDue(prefix, cache != name)) {
        return false;
    }
    m_system.m_commandText.Begin(prefix);
    m_system.m_commandText.AddWideTextLimited(name, kNameBytes);
    if (NotePushed(prefix, m_system.Send(m_system.m_commandText.Text()))) {
        (void)SetTextIfChanged(cache, name);
    }
    return true;
}

void CSystem::SettingsPush::PushNames()
{
    m_notable |= PushName("WUNAME:", m_system.m_sent.userName, m_system.m_users.GetCurrentAccount().GetName());
    m_notable |= PushName("WSNAME:", m_system.m_sent.scannerName, m_system.m_systemData.Record().GetScannerName());
}

void CSystem::SendSettings(PushScope scope, ButtonRefresh refresh, PaintHold hold)
{
    bool notable = refresh == ButtonRefresh::Always;
    const std::int32_t linkState = m_values.linkState.Read();
    CProfile* profile = CurrentProfile();
    if (linkState >= 1 && profile != nullptr) {
        bool force = scope == PushScope::Everything;
        if (linkState == 1) {
            // The first push after the start-up exchange sends everything.
            m_values.linkState.Set(2);
            force = true;
        }
        SettingsPush push(*this, force, notable);
        push.Run(profile->Current());
        notable = push.Notable();
        if (push.DamagedPatchFunction()) {
            LogNote(u"Profile " + platform::Format(u"%d", profile->GetNumber() + 1).value_or(WString()) +
                    u": a patch function above 5 in the shutter or sort settings was sent as 0");
        }
    }
    if (notable) {
        RefreshCommandButtons(hold);
    }
}

void CSystem::CountModalPage(int kind, int opened)
{
    std::int32_t* counter = kind == kModalMenu ? &m_openMenus : kind == kModalDialog ? &m_openDialogs : nullptr;
    if (counter == nullptr) {
        return;
    }
    const std::int32_t before = *counter;
    if (opened != 0) {
        ++*counter;
    } else if (*counter > 0) {
        --*counter;
    }
    // The scanning lock follows the first page opened and the last one closed.
    if ((before == 0 && *counter == 1) || (before == 1 && *counter == 0)) {
        SendSettings(PushScope::ChangedOnly);
    }
}
