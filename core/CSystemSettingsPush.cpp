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

namespace {

constexpr std::size_t kNameBytes = 16;

}  // namespace

struct CSystem::PushContext {
    bool force = false;
    bool notable = false;
    bool damagedPatchFunction = false;
};

bool CSystem::IsPushDue(const PushContext& push, std::string_view key, bool changed) const
{
    return push.force || changed || std::find(m_unsent.begin(), m_unsent.end(), key) != m_unsent.end();
}

bool CSystem::NotePushed(std::string_view key, bool accepted)
{
    const auto found = std::find(m_unsent.begin(), m_unsent.end(), key);
    if (accepted && found != m_unsent.end()) {
        m_unsent.erase(found);
    } else if (!accepted && found == m_unsent.end()) {
        m_unsent.push_back(key);
    }
    return accepted;
}

void CSystem::SendSettings(PushScope scope, ButtonRefresh refresh, PaintHold hold)
{
    PushContext push;
    push.notable = refresh == ButtonRefresh::Always;
    const std::int32_t linkState = m_values.linkState.Read();
    CProfile* profile = CurrentProfile();
    if (linkState >= 1 && profile != nullptr) {
        push.force = scope == PushScope::Everything;
        if (linkState == 1) {
            // The first push after the start-up exchange sends everything.
            m_values.linkState.Set(2);
            push.force = true;
        }
        CProfileData& data = profile->Current();
        PushFeeder(push, data);
        PushDoublePaper(push, data);
        PushFeedValues(push, data);
        PushPaperClip(push, data);
        PushScanningLock(push);
        PushSpeed(push, data);
        PushBlocks(push, data);
        PushNames(push);
        if (push.damagedPatchFunction) {
            LogNote(u"Profile " + platform::Format(u"%d", profile->GetNumber() + 1).value_or(WString()) +
                    u": a patch function above 5 in the shutter or sort settings was sent as 0");
        }
    }
    if (push.notable) {
        RefreshCommandButtons(hold);
    }
}

bool CSystem::PushNumbers(PushContext& push, std::string_view prefix, std::span<std::int32_t> cache,
                          std::span<const std::int32_t> values)
{
    if (!IsPushDue(push, prefix, !std::equal(cache.begin(), cache.end(), values.begin(), values.end()))) {
        return false;
    }
    m_commandText.Begin(prefix);
    for (std::int32_t value : values) {
        m_commandText.AddNumber(value);
    }
    if (NotePushed(prefix, Send(m_commandText.Text()))) {
        std::copy(values.begin(), values.end(), cache.begin());
    }
    return true;
}

bool CSystem::PushNumber(PushContext& push, std::string_view prefix, std::int32_t& cache, std::int32_t value)
{
    return PushNumbers(push, prefix, std::span<std::int32_t>(&cache, 1), std::span<const std::int32_t>(&value, 1));
}

void CSystem::PushFeeder(PushContext& push, CProfileData& data)
{
    // The speed first: limited by the scanner's reported upper limit and the model, and written
    // back into the profile; it is sent after the scanning lock.
    if (m_speedLimit.has_value() && data.m_speed > *m_speedLimit) {
        data.m_speed = *m_speedLimit;
    }
    data.m_speed = m_scannerModel.ClampSpeed(data.m_speed);

    if (m_motorVersion < 2 && data.m_feederMode > 5) {
        data.m_feederMode = 5;
    }
    push.notable |= PushNumber(push, "WMODUS:", m_sent.feederMode, data.m_feederMode);
}

void CSystem::PushDoublePaper(PushContext& push, const CProfileData& data)
{
    if (m_sent.doublePaperSwitch != data.m_doublePaper) {
        m_sent.doublePaperSwitch = data.m_doublePaper;
        push.notable = true;
    }
    const bool on = data.m_doublePaper != 0;
    const std::array<std::int32_t, 12> values{
        on ? data.m_dpSensorLeft : 0,        on ? data.m_dpSensorLeftMiddle : 0,
        on ? data.m_dpSensorMiddle : 0,      on ? data.m_dpSensorMiddleRight : 0,
        on ? data.m_dpSensorRight : 0,       data.m_dpError,
        data.m_dpSound,                      data.m_dpDetection,
        data.m_dpSensitivity,                data.m_dpMinLength,
        data.m_dpAreaMode,                   data.m_dpAreaBoundary};
    static constexpr std::string_view kDoublePaperKey = "WDFEED:";
    if (IsPushDue(push, kDoublePaperKey, m_sent.doublePaper != values)) {
        if ((FeatureBits() & 0x1) != 0) {
            m_commandText.Begin("WDFEED5:");
            for (std::int32_t value : values) {
                m_commandText.AddNumber(value);
            }
        } else {
            // Without the two extra sensors: a, c, e and the seven common values.
            m_commandText.Begin("WDFEED:");
            for (std::size_t index : {0u, 2u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u}) {
                m_commandText.AddNumber(values[index]);
            }
        }
        if (NotePushed(kDoublePaperKey, Send(m_commandText.Text()))) {
            m_sent.doublePaper = values;
        }
    }

    if (m_sent.lengthMode != data.m_dpLengthDetection) {
        m_sent.lengthMode = data.m_dpLengthDetection;
        push.notable = true;
    }
    const std::int32_t length = data.m_dpLengthDetection == 1 ? data.m_dpMaxOverLength : 0;
    (void)PushNumber(push, "WDFLEN:", m_sent.lengthValue, length);
}

void CSystem::PushFeedValues(PushContext& push, const CProfileData& data)
{
    push.notable |= PushNumber(push, "WSEPA:", m_sent.separation, data.m_separation);
    if ((FeatureBits() & 0x2) != 0) {
        push.notable |= PushNumber(push, "WSFORCE:", m_sent.separationForce, data.m_separationPressure);
    }
    (void)PushNumber(push, "WPFEED:", m_sent.paperFeed, data.m_preFeed);
    (void)PushNumber(push, "WEFEED:", m_sent.exitFeed, data.m_extendedFeed);
    (void)PushNumber(push, "WALIFT:", m_sent.lift, data.m_autoLift);
    (void)PushNumber(push, "WDFDOWN:", m_sent.doublePaperDown, data.m_autoDown);
    (void)PushNumber(push, "EXTLIFT:", m_sent.extendedLift, data.m_reFeed);
    (void)PushNumber(push, "WFSOFT:", m_sent.softFeed, data.m_softFeed);
    if (m_scannerModel.HasReloadTime()) {
        (void)PushNumber(push, "WDELAY:", m_sent.reloadTime, data.m_reloadTime);
        (void)PushNumber(push, "WDELAY2:", m_sent.reloadTimePlus, data.m_reloadTimePlus);
    }
}

void CSystem::PushPaperClip(PushContext& push, const CProfileData& data)
{
    if (m_values.clipDetection.Read() == 0) {
        return;
    }
    push.notable |= PushNumber(push, "WSTAPON:", m_sent.paperClipSwitch, data.m_paperClip);
    const std::array<std::int32_t, 5> values{data.m_paperClipSensors[0], data.m_paperClipSensors[1],
                                             data.m_paperClipSensors[2], data.m_paperClipSensors[3],
                                             data.m_paperClipSensitivity};
    (void)PushNumbers(push, "WSTAPLE:", m_sent.paperClip, values);
}

std::int32_t CSystem::ScanningLock()
{
    if (m_users.IsEnabled() && m_users.GetCurrentSlot() == 0) {
        return 1;  // a log-on is required and nobody is logged on
    }
    if (m_openMenus > 0) {
        return 2;
    }
    if (m_openDialogs > 0) {
        return 3;
    }
    return 0;
}

void CSystem::PushScanningLock(PushContext& push) { (void)PushNumber(push, "NOSCAN:", m_sent.scanningLock, ScanningLock()); }

void CSystem::PushSpeed(PushContext& push, const CProfileData& data)
{
    push.notable |= PushNumber(push, "WDPM:", m_sent.speed, data.m_speed);
}

bool CSystem::PushBlock(PushContext& push, const BlockCommands& names, std::array<std::int32_t, 13>& cache,
                        const std::array<std::int32_t, 13>& block)
{
    if (!IsPushDue(push, names.sides, cache != block)) {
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
            push.damagedPatchFunction |= computed.damaged;
            masks[0] = computed.side;
            std::copy(computed.functions.begin(), computed.functions.end(), masks.begin() + 1);
        }
        m_commandText.Begin(names.sides);
        for (std::int32_t mask : masks) {
            m_commandText.AddNumber(mask);
        }
        accepted &= Send(m_commandText.Text());
    }

    m_commandText.Begin(names.length);
    const std::int32_t lengthMode = block[ProfileBlock::LengthMode];
    if (lengthMode == 0) {
        for (int i = 0; i < 3; ++i) {
            m_commandText.AddNumber(0);
        }
    } else {
        m_commandText.AddNumber(block[ProfileBlock::LengthLimitMode] == 1 ? block[ProfileBlock::MinLength] / 10 : 0);
        m_commandText.AddNumber(block[ProfileBlock::MaxLength] / 10);
        m_commandText.AddNumber(lengthMode - 1);
    }
    accepted &= Send(m_commandText.Text());

    m_commandText.Begin(names.doublePaper);
    m_commandText.AddNumber(block[ProfileBlock::DoublePaper]);
    accepted &= Send(m_commandText.Text());

    if (NotePushed(names.sides, accepted)) {
        cache = block;
    }
    return true;
}

void CSystem::PushBlocks(PushContext& push, const CProfileData& data)
{
    static constexpr BlockCommands kShutter{"WSHUTTER:", "WSHLEN:", "WSHDFUP:"};
    static constexpr BlockCommands kSortRun{"WSORT:", "WSOLEN:", "WSODFUP:"};
    push.notable |= PushBlock(push, kShutter, m_sent.shutter, data.m_shutter);
    (void)PushBlock(push, kSortRun, m_sent.sortRun, data.m_sort);

    // "PE.6", "PE.4", "PE.1", "PE.3", "PE.2", "PE.T".
    const std::array<std::int32_t, 6>& patch = data.m_patch;
    const std::array<std::int32_t, 6> ordered{patch[4], patch[3], patch[0], patch[2], patch[1], patch[5]};
    (void)PushNumbers(push, "WPATCH:", m_sent.patch, ordered);
}

bool CSystem::PushName(PushContext& push, std::string_view prefix, WString& cache, WStringView name)
{
    if (!IsPushDue(push, prefix, cache != name)) {
        return false;
    }
    m_commandText.Begin(prefix);
    m_commandText.AddWideTextLimited(name, kNameBytes);
    if (NotePushed(prefix, Send(m_commandText.Text()))) {
        (void)SetTextIfChanged(cache, name);
    }
    return true;
}

void CSystem::PushNames(PushContext& push)
{
    push.notable |= PushName(push, "WUNAME:", m_sent.userName, m_users.GetCurrentAccount().GetName());
    push.notable |= PushName(push, "WSNAME:", m_sent.scannerName, m_systemData.Record().GetScannerName());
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
