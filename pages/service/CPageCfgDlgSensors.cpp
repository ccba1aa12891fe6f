/*
 * Polls the scanner's feeder and rear sensors by timer and shows the reported numbers as indicator
 * lamps. The table kLamps drives the page: its entry i describes m_buttons[i], naming the answer
 * to read, the position of the number in it and the way to show it. Poll sends the two requests,
 * and the answers come back as commands to the subscribed window. OnCommand then clears the
 * matching await flag, which lets Poll send the next pair, and passes the numbers to Apply.
 */
#include "pages/service/CPageCfgDlgSensors.h"

#include "core/CSystem.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/util/CommandIds.h"
#include "platform/sys/Clock.h"
#include "platform/text/Format.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr char kNode[] = "Layout.CfgDlg.Sensors";

using Lamp = CPageCfgDlgSensors::Lamp;
using Source = CPageCfgDlgSensors::Source;
using Show = CPageCfgDlgSensors::Show;

// The helpers below fill in the fields that a kind of lamp does not use, such as a bit of 0 for a
// level. With fiveOnly set, a lamp is shown and updated only when the page works with five
// sensors.
constexpr Lamp LevelLamp(std::uint32_t id, const char* subKey, int value, bool fiveOnly = false)
{
    return {id, subKey, Source::Feeder, value, Show::Level, 0, fiveOnly};
}
constexpr Lamp FeederBit(std::uint32_t id, const char* subKey, int value, std::int32_t bit, bool fiveOnly = false)
{
    return {id, subKey, Source::Feeder, value, Show::Bit, bit, fiveOnly};
}
constexpr Lamp RearBit(std::uint32_t id, const char* subKey, int value, std::int32_t bit)
{
    return {id, subKey, Source::Rear, value, Show::Bit, bit, false};
}
constexpr Lamp Counter(std::uint32_t id, const char* subKey, int value)
{
    return {id, subKey, Source::Rear, value, Show::Counter, 0, false};
}

AnswerValues* Values() { return CSystem::Instance() != nullptr ? &CSystem::Instance()->Values() : nullptr; }

}  // namespace

// The ids must run on without gaps from 1001 in table order, because Button() takes id minus 1001
// as the index: 1031 is entry 30, the last. Lamps may share a number and differ in the bit; 1012
// to 1017 read the first rear number, from bit 0x20 down to 0x1.
const std::array<Lamp, CPageCfgDlgSensors::kButtonCount> CPageCfgDlgSensors::kLamps{{
    LevelLamp(1001, ".Button.DoublePaper.Left", 1),      LevelLamp(1002, ".Button.DoublePaper.LeftMiddle", 2, true),
    LevelLamp(1003, ".Button.DoublePaper.Middle", 3),    LevelLamp(1004, ".Button.DoublePaper.MiddleRight", 4, true),
    LevelLamp(1005, ".Button.DoublePaper.Right", 5),     FeederBit(1006, ".Button.LiftTable.Upper", 6, 0x2),
    FeederBit(1007, ".Button.LiftTable.Moving", 7, 0x4), FeederBit(1008, ".Button.LiftTable.Lower", 8, 0x2),
    FeederBit(1009, ".Button.Paper.Feeder", 8, 0x8),     FeederBit(1010, ".Button.Paper.LightBarrier", 10, 0x1, true),
    FeederBit(1011, ".Button.Paper.1", 9, 0x1),          RearBit(1012, ".Button.Paper.1.1", 1, 0x20),
    RearBit(1013, ".Button.Paper.1.2", 1, 0x10),         RearBit(1014, ".Button.Paper.1.3", 1, 0x8),
    RearBit(1015, ".Button.Paper.1.4", 1, 0x4),          RearBit(1016, ".Button.Paper.1.5", 1, 0x2),
    RearBit(1017, ".Button.Paper.1.6", 1, 0x1),          RearBit(1018, ".Button.Paper.2.1", 2, 0x20),
    RearBit(1019, ".Button.Paper.2.2", 2, 0x10),         RearBit(1020, ".Button.Paper.2.3", 2, 0x8),
    RearBit(1021, ".Button.Paper.2.4", 2, 0x4),          RearBit(1022, ".Button.Paper.2.5", 2, 0x2),
    RearBit(1023, ".Button.Paper.2.6", 2, 0x1),          RearBit(1024, ".Button.Paper.3.1", 3, 0x8),
    RearBit(1025, ".Button.Paper.3.2", 3, 0x4),          RearBit(1026, ".Button.Paper.3.3", 3, 0x2),
    RearBit(1027, ".Button.Paper.3.4", 3, 0x1),          RearBit(1028, ".Button.CaseSwitch.Front", 4, 0x1),
    RearBit(1029, ".Button.CaseSwitch.Rear", 4, 0x2),    Counter(1030, ".Button.Paper.PatchLeft", 5),
    Counter(1031, ".Button.Paper.PatchCenter", 6),
}};

// Tests from the highest bit down, so lower bits no longer count once a higher one is set: 5 (0x4
// and 0x1) gives 9, 3 gives 6, 1 gives 3 and 0 gives 0.
int CPageCfgDlgSensors::LevelOffset(std::int32_t value)
{
    if ((value & 0x4) != 0) {
        return 9;
    }
    if ((value & 0x2) != 0) {
        return 6;
    }
    return (value & 0x1) != 0 ? 3 : 0;
}

// Bit 0 of the feature bits decides, once for the life of the page, whether it works with five
// sensors; without a system it does not.
CPageCfgDlgSensors::CPageCfgDlgSensors()
    : CPageCfgDlgBase(0, kDialogId, kDialogId, u"@CfgDlg.Sensors.Title"),
      m_fiveSensors(CSystem::Instance() != nullptr && (CSystem::Instance()->FeatureBits() & 1) != 0)
{
    const CThemeNode node(ThemeLayouts().Database(), kNode);
    for (std::size_t i = 0; i < kLamps.size(); ++i) {
        const Lamp& lamp = kLamps[i];
        // A lamp that needs five sensors is still created, only without the Visible style. Leaving
        // it out would put a null pointer into m_buttons, which the loops over the buttons
        // dereference unchecked.
        const bool hidden = lamp.fiveSensorsOnly && !m_fiveSensors;
        const std::uint32_t style = hidden ? kLampStyle & ~ButtonStyle::Visible : kLampStyle;
        m_buttons[i] = std::make_unique<CGdiButton>(style, node.Child(lamp.subKey));
    }
}

CPageCfgDlgSensors::~CPageCfgDlgSensors() = default;

void CPageCfgDlgSensors::OnInitPage()
{
    for (std::size_t i = 0; i < kLamps.size(); ++i) {
        (void)m_buttons[i]->CreateWithText(*this, 0, std::nullopt, kLamps[i].id);
    }
    // The window is subscribed before the timer starts, so the first pair of requests goes out
    // with the page already registered for the answers.
    if (AnswerValues* values = Values()) {
        (void)values->feederSensors.Subscribe(GetSafeHwnd(), true);
        (void)values->rearSensors.Subscribe(GetSafeHwnd(), true);
    }
    m_timers.SetWindow(GetSafeHwnd());
    (void)m_timers.Start(kPollTimer, kPollPeriod, WndTimerPeriodic);
}

void CPageCfgDlgSensors::OnDestroy()
{
    // The timer goes first, so that no further pair is requested while the subscriptions are being
    // removed.
    m_timers.Stop(kPollTimer);
    if (AnswerValues* values = Values()) {
        (void)values->feederSensors.Unsubscribe(GetSafeHwnd());
        (void)values->rearSensors.Unsubscribe(GetSafeHwnd());
    }
    CPageCfgDlgBase::OnDestroy();
}

void CPageCfgDlgSensors::OnTimer(UINT_PTR id)
{
    if (id == kPollTimer) {
        Poll();
        return;
    }
    CPageCfgDlgBase::OnTimer(id);
}

void CPageCfgDlgSensors::Poll()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    const std::uint32_t now = platform::GetTickCount();
    // At a 200 ms period, a scanner that stays silent is asked again after about eleven ticks.
    // When both answers have arrived, the next tick sends at once.
    if ((m_awaitFeeder || m_awaitRear) && platform::TickDiff(now, m_sentTick) < kPairWait) {
        return;  // the previous pair is still on its way
    }
    // The flags take the result of Send, so a refused request is not waited for. If both are
    // refused, the next tick simply tries again.
    m_awaitFeeder = system->Send(m_fiveSensors ? "FSENSOR5" : "FSENSOR");
    m_awaitRear = system->Send("RSENSOR");
    m_sentTick = now;
}

bool CPageCfgDlgSensors::OnCommand(UINT id, UINT code, HWND control)
{
    AnswerValues* values = Values();
    if (values != nullptr && id == CmdId::FeederSensors) {
        // An answer clears only its own flag; the other one goes on holding back the next pair.
        m_awaitFeeder = false;
        const CFeederSensors sensors = values->feederSensors.Read();
        Apply(Source::Feeder, sensors.values.data(), int(sensors.values.size()));
        return true;
    }
    if (values != nullptr && id == CmdId::RearSensors) {
        m_awaitRear = false;
        const CRearSensors sensors = values->rearSensors.Read();
        Apply(Source::Rear, sensors.values.data(), int(sensors.values.size()));
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

// Updates the lamps fed by one answer and leaves those of the other source as they are.
void CPageCfgDlgSensors::Apply(Source source, const std::int32_t* values, int count)
{
    for (std::size_t i = 0; i < kLamps.size(); ++i) {
        const Lamp& lamp = kLamps[i];
        // Lamp positions count from 1, so this check also guards the index below. With a count of
        // 8, lamp 1011, which reads number 9, would keep its look.
        if (lamp.source != source || lamp.value < 1 || lamp.value > count || (lamp.fiveSensorsOnly && !m_fiveSensors)) {
            continue;
        }
        const std::int32_t value = values[lamp.value - 1];
        CGdiButton& button = *m_buttons[i];
        switch (lamp.show) {
        case Show::Level:
            button.SetCheckAndImageOffset(ButtonCheck::Normal, LevelOffset(value));
            break;
        // Lamps 1008 and 1009 both read feeder number 8, with bits 0x2 and 0x8: a value of 0xA
        // gives both offset 3, while 0x8 gives it to 1009 alone.
        case Show::Bit:
            button.SetCheckAndImageOffset(ButtonCheck::Normal, BitOffset(value, lamp.bit));
            break;
        case Show::Counter:
            // Below 1 the old text stays in the button, which is hidden by the next step.
            if (value >= 1) {
                button.SetText(platform::Format(u"%d", value).value_or(WString()));
            }
            // Show is called only when the visibility really changes, not on each of the frequent
            // answers.
            if (button.IsShown() != (value >= 1)) {
                button.Show(value >= 1);
            }
            break;
        }
    }
}

void CPageCfgDlgSensors::OnPaintPage(platform::CDC& dc)
{
    for (const auto& button : m_buttons) {
        button->Paint(dc);
    }
}
