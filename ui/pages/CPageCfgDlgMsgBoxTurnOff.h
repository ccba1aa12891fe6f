#pragma once

// The ten-second turn-off countdown: a box with Cancel only that counts 10 to 1 a second apart,
// then shows the finished text and sends "PWRDWN". The scanner's answer decides: above 0 it
// refuses and the box closes as Cancel; 0 is its consent, the box is finished (Cancel no longer
// closes it) and the power-down timer is disarmed while the panel waits for the power to go; -1
// (no answer in time) is no consent: the box says so, keeps Cancel and a note goes to the event
// log. When the power is still on a minute after the consent, Cancel comes back. Mode 1 (the
// panel's own power-down timer ran out) also closes as Cancel on the scanner's trigger request.
// A tap anywhere on the box is Cancel while it is not finished.
//
// A local modal object of its caller. User-interface thread only.

#include "foundation/runtime/CWndTimerList.h"
#include "ui/pages/CPageCfgDlgMsgBox.h"

namespace TurnOffTimer {
inline constexpr UINT Countdown = 110;
inline constexpr UINT CountdownPeriod = 1000;
inline constexpr UINT PowerStillOn = 111;
inline constexpr UINT PowerStillOnDelay = 60000;
}  // namespace TurnOffTimer

class CPageCfgDlgMsgBoxTurnOff final : public CPageCfgDlgMsgBox {
public:
    static constexpr int kCountFrom = 10;

    // Mode 0: the scanner asked for power-down; 1: the panel's power-down timer ran out.
    explicit CPageCfgDlgMsgBoxTurnOff(int mode);
    ~CPageCfgDlgMsgBoxTurnOff() override;

    // Whether a turn-off box has a window now, so that a second request can be ignored.
    static bool IsOpen();

    int Mode() const { return m_mode; }
    int Countdown() const { return m_countdown; }
    bool IsFinished() const { return m_finished; }

protected:
    void OnInitPage() override;
    int OnCancel() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowCount(int count);
    void OnPowerDownAnswer();
    void ShowCancel(bool on);

    int m_mode;
    int m_countdown = kCountFrom;
    bool m_finished = false;
    bool m_subscribed = false;
    CWndTimerList m_timers;
};
