// The button's drawing: the platform's draw requests, Paint under the paint hold, the animation
// frames and the look chosen from the behaviour bits and the check look.

#include "ui/controls/CGdiButton.h"

#include "core/CSystem.h"
#include "platform/ui/WindowApi.h"

using namespace platform;

namespace {

constexpr std::uint32_t kStatePressed = 1;
constexpr std::uint32_t kStateDisabled = 4;

}  // namespace

int CGdiButton::LookIndex(std::uint32_t state) const
{
    if ((m_behaviour & (ButtonBehaviour::CheckLook | ButtonBehaviour::ToggleCheck)) != 0) {
        state = m_checkLook;
    }
    if ((m_behaviour & ButtonBehaviour::PressedAndCheck) != 0) {
        state |= m_checkLook;
    }
    if ((state & kStateDisabled) != 0) {
        return int(ButtonState::Disabled);
    }
    return (state & kStatePressed) != 0 ? int(ButtonState::Pressed) : int(ButtonState::Default);
}

void CGdiButton::DrawItem(const DRAWITEMSTRUCT& item)
{
    if ((item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0 || item.hDC == nullptr) {
        return;
    }
    // A page refreshing many buttons holds the platform's requests and paints them itself.
    if (const CSystem* system = CSystem::Instance(); system != nullptr && system->PaintHoldCount() > 0) {
        return;
    }
    std::uint32_t state = 0;
    if ((item.itemState & ODS_DISABLED) != 0) {
        state |= kStateDisabled;
    }
    if ((item.itemState & ODS_SELECTED) != 0) {
        state |= kStatePressed;
    }
    Draw(*item.hDC, 0, 0, state);
}

void CGdiButton::Paint(CDC& dc)
{
    const HWND hwnd = GetSafeHwnd();
    if (hwnd == 0 || !IsWindowVisible(hwnd)) {
        return;
    }
    const std::uint32_t state = !IsWindowEnabled(hwnd) ? kStateDisabled : (IsPushed() ? kStatePressed : 0);
    Draw(dc, m_rect.left, m_rect.top, state);
    ValidateRect(hwnd, nullptr);
}

void CGdiButton::StartAnimation()
{
    if (m_backgroundFrameCount != -1 && m_symbolFrameCount != -1) {
        return;
    }
    m_backgroundFrameCount = (m_behaviour & ButtonBehaviour::Animated) != 0 ? m_background.cellCount : 0;
    m_symbolFrameCount = m_options.animatedSymbol ? m_symbol.cellCount : 0;
    m_backgroundFrame = 0;
    m_symbolFrame = 0;
    if (m_backgroundFrameCount > 3 || m_symbolFrameCount > 3) {
        (void)m_timers.Start(ButtonTimer::Animation, ButtonTimer::AnimationPeriod, WndTimerPeriodic);
    } else {
        m_timers.Stop(ButtonTimer::Animation);
    }
}

void CGdiButton::AdvanceAnimation()
{
    // An animated strip holds groups of three cells: normal, pressed, disabled.
    if (m_backgroundFrameCount > 0) {
        m_backgroundFrame = (m_backgroundFrame + 3) % m_backgroundFrameCount;
    }
    if (m_symbolFrameCount > 0) {
        m_symbolFrame = (m_symbolFrame + 3) % m_symbolFrameCount;
    }
    Invalidate();
}

void CGdiButton::Draw(CDC& target, int x, int y, std::uint32_t state)
{
    StartAnimation();
    m_drawnLook = LookIndex(state);
    m_drawnCell = m_backgroundFrame + m_cellOffset + m_drawnLook;
    (void)target;
    (void)x;
    (void)y;
}
