/*
 * Drives the box by two timers and one answer value. The countdown timer rewrites the text at each
 * tick and finally sends the request; the answer is announced by a command, read from the system's
 * values and either closes the box, reports silence or sets m_finished and starts the second
 * timer. m_finished is the switch that OnCancel reads, and the Cancel button, the text and a tap
 * on the box all go through OnCancel.
 */
#include "ui/pages/CPageCfgDlgMsgBoxTurnOff.h"

#include "core/CSystem.h"
#include "core/texts/Texts.h"
#include "foundation/runtime/EventNumbers.h"
#include "platform/text/Format.h"
#include "platform/ui/WindowApi.h"

namespace {

constexpr WStringView kTitleKey = u"@MsgBox.TurnOff.Title";
constexpr WStringView kCountKey = u"@MsgBox.TurnOff.Count";
constexpr WStringView kFinishedKey = u"@MsgBox.TurnOff.Finished";
constexpr WStringView kNoAnswerKey = u"@MsgBox.TurnOff.NoAnswer";

constexpr int kModeTimer = 1;

// The count in the translated format; a translation whose conversions do not fit is shown as
// written.
WString CountText(int count)
{
    const WString format = GetText(kCountKey);
    return platform::Format(format, count).value_or(format);
}

}  // namespace

CPageCfgDlgMsgBoxTurnOff::CPageCfgDlgMsgBoxTurnOff(int mode)
    : CPageCfgDlgMsgBox(GetText(kTitleKey), CountText(kCountFrom), MsgBoxFlags::CancelOnly), m_mode(mode)
{
    // The text passed to the base already shows 10, so the first tick shows 9 and the ninth shows
    // 1; the tenth finds the counter at 0 and sends the request.
    m_countdown = kCountFrom - 1;
}

CPageCfgDlgMsgBoxTurnOff::~CPageCfgDlgMsgBoxTurnOff()
{
    // Destroying the window here lets this class's OnDestroy run. Once the base destructor has
    // taken over, a virtual call no longer reaches it, and the subscriptions and timers would not
    // be released.
    if (GetSafeHwnd() != 0) {
        (void)platform::DestroyWindow(GetSafeHwnd());
    }
}

bool CPageCfgDlgMsgBoxTurnOff::IsOpen()
{
    // Walks the top-level windows in z-order. dynamic_cast gives null both for a null page and for
    // other page types, and a box that has no window yet is not found.
    for (HWND w = platform::GetTopWindow(0); w != 0; w = platform::GetWindow(w, GW_HWNDNEXT)) {
        if (dynamic_cast<CPageCfgDlgMsgBoxTurnOff*>(FromWindow(w)) != nullptr) {
            return true;
        }
    }
    return false;
}

void CPageCfgDlgMsgBoxTurnOff::OnInitPage()
{
    CPageCfgDlgMsgBox::OnInitPage();
    // Subscriptions and timers are bound to the window, so they are made only here; the trigger is
    // subscribed in mode 1 only, and OnDestroy mirrors that.
    if (CSystem* system = System()) {
        AnswerValues& values = system->Values();
        m_subscribed = values.powerDownAnswer.Subscribe(GetSafeHwnd(), true);
        if (m_mode == kModeTimer) {
            (void)values.triggerToggle.Subscribe(GetSafeHwnd(), true);
        }
    }
    m_timers.SetWindow(GetSafeHwnd());
    (void)m_timers.Start(TurnOffTimer::Countdown, TurnOffTimer::CountdownPeriod, WndTimerPeriodic);
}

void CPageCfgDlgMsgBoxTurnOff::OnDestroy()
{
    if (CSystem* system = System()) {
        AnswerValues& values = system->Values();
        (void)values.powerDownAnswer.Unsubscribe(GetSafeHwnd());
        if (m_mode == kModeTimer) {
            (void)values.triggerToggle.Unsubscribe(GetSafeHwnd());
        }
    }
    m_timers.Stop(TurnOffTimer::Countdown);
    m_timers.Stop(TurnOffTimer::PowerStillOn);
    m_timers.SetWindow(0);
    CPageCfgDlgMsgBox::OnDestroy();
}

void CPageCfgDlgMsgBoxTurnOff::ShowCount(int count) { SetMessageText(CountText(count)); }

void CPageCfgDlgMsgBoxTurnOff::ShowCancel(bool on)
{
    // Changes only what is seen; whether a cancel closes the box depends on m_finished.
    CancelButton().Show(on);
    (void)platform::InvalidateRect(GetSafeHwnd(), nullptr, false);
}

void CPageCfgDlgMsgBoxTurnOff::OnTimer(UINT_PTR id)
{
    if (id == TurnOffTimer::PowerStillOn) {
        m_timers.DropOneShot(TurnOffTimer::PowerStillOn);
        // The scanner agreed but the power stayed on: the operator may close the box again.
        m_finished = false;
        ShowCancel(true);
        return;
    }
    if (id != TurnOffTimer::Countdown) {
        return;
    }
    if (m_countdown > 0) {
        ShowCount(m_countdown);
        --m_countdown;
        return;
    }
    // Stopped before the request goes out, so that no further tick sends it again.
    m_timers.Stop(TurnOffTimer::Countdown);
    SetMessageText(GetText(kFinishedKey));
    ShowCancel(false);
    if (CSystem* system = System()) {
        (void)system->Send("PWRDWN");
    }
}

void CPageCfgDlgMsgBoxTurnOff::OnPowerDownAnswer()
{
    CSystem* system = System();
    if (system == nullptr) {
        return;
    }
    const std::int32_t answer = system->Values().powerDownAnswer.Read();
    if (answer > 0) {
        ClosePage(kModalCancel);
        return;
    }
    if (answer < 0) {
        // No answer in time is no consent: the operator keeps the way out.
        SetMessageText(GetText(kNoAnswerKey));
        ShowCancel(true);
        system->EventLog().AddText(LogEvent::SystemNote, u"Power-down: the scanner did not answer PWRDWN");
        return;
    }
    m_finished = true;
    system->PowerDownTimer().Disarm();
    m_timers.SetWindow(GetSafeHwnd());
    (void)m_timers.Start(TurnOffTimer::PowerStillOn, TurnOffTimer::PowerStillOnDelay, WndTimerOneShot);
}

bool CPageCfgDlgMsgBoxTurnOff::OnCommand(UINT id, UINT code, HWND control)
{
    // BN_CLICKED is itself 0 in Win32, so the identifier alone tells these notices from button
    // clicks and must not coincide with a button's.
    if (code == 0 && id == CmdId::PowerDownAnswer) {
        OnPowerDownAnswer();
        return true;
    }
    if (code == BN_CLICKED && id == kMessageTextId) {
        // The text covers most of the box: a tap on it is a tap on the box.
        if (OnCancel() != 0) {
            ClosePage(kModalCancel);
        }
        return true;
    }
    if (code == 0 && id == CmdId::TriggerToggle) {
        // In mode 0 the request is taken as handled but has no effect.
        if (m_mode == kModeTimer) {
            ClosePage(kModalCancel);
        }
        return true;
    }
    return CPageCfgDlgMsgBox::OnCommand(id, code, control);
}

LRESULT CPageCfgDlgMsgBoxTurnOff::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN) {
        // The base handles the press first, while the box is still open; its result is kept and
        // returned after the possible close.
        const LRESULT result = CPageCfgDlgMsgBox::OnMessage(message, wParam, lParam);
        if (OnCancel() != 0) {
            ClosePage(kModalCancel);
        }
        return result;
    }
    return CPageCfgDlgMsgBox::OnMessage(message, wParam, lParam);
}

int CPageCfgDlgMsgBoxTurnOff::OnCancel() { return m_finished ? 0 : 1; }
