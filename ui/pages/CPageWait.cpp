/*
 * Copies the screen once at creation, lays the background cell over the copy, and then animates an
 * icon on it. Each frame tick only advances the frame number and invalidates the window. OnPaint
 * rebuilds the picture from the untouched copy, so the icon's previous frame never has to be
 * erased.
 */
#include "ui/pages/CPageWait.h"

#include "foundation/files/CThemeNode.h"
#include "foundation/util/CFolderTable.h"
#include "platform/ui/CScreen.h"
#include "platform/ui/WindowApi.h"
#include "ui/gdi/CGdiPaintDC.h"
#include "ui/theme/CImageRef.h"
#include "ui/theme/CThemeLayouts.h"

#include <vector>

namespace {

constexpr std::string_view kWaitNode = "Layout.PageWait01";
constexpr int kWidth = platform::CScreen::kWidth;
constexpr int kHeight = platform::CScreen::kHeight;

}  // namespace

CPageWait::CPageWait(int delayMs) : m_delay(delayMs)
{
    SetLevel(kPageLevelWait);
    const CThemeNode node(ThemeLayouts().Database(), kWaitNode);
    const CImageRef background(Folder::Theme, node.Child(".Bkgnd.Image"));
    const CImageRef icon(Folder::Theme, node.Child(".Icon.Image"));
    (void)m_background.Load(background);
    (void)m_icon.Load(icon);
    m_iconRect = icon.rect;
}

CPageWait::~CPageWait()
{
    if (GetSafeHwnd() != 0) {
        (void)platform::DestroyWindow(GetSafeHwnd());
    }
}

bool CPageWait::Open(HWND parent)
{
    // With a delay the window is created without WS_VISIBLE, and OnTimer shows it later.
    return Create(parent, kWaitPageId, u"PageWait", WS_POPUP | (m_delay > 0 ? 0 : WS_VISIBLE));
}

void CPageWait::FreezeScreen()
{
    // Paints still pending would otherwise be missing from the copy (a box destroyed just now
    // would stay in it).
    std::vector<HWND> windows;
    // The handles are collected before any update, because UpdateWindow runs paint handlers at
    // once and these could change the window order during the walk.
    for (HWND w = platform::GetTopWindow(0); w != 0; w = platform::GetWindow(w, GW_HWNDNEXT)) {
        if (w != GetSafeHwnd()) {
            windows.push_back(w);
        }
    }
    for (HWND w : windows) {
        (void)platform::UpdateWindow(w);
    }
    if (!m_frozen.Create(kWidth, kHeight)) {
        return;
    }
    if (const std::unique_ptr<platform::CDC> screen = platform::GetScreenDC()) {
        (void)m_frozen.DC()->BitBlt(0, 0, kWidth, kHeight, *screen, 0, 0, SRCCOPY);
    }
    // Drawn into the copy once, so the paints need to add only the icon.
    m_background.DrawCell(m_frozen.DC(), 0, 0, 0, kStripMasked);
}

int CPageWait::OnCreate()
{
    // The copy is made before either timer starts. A delayed page therefore shows the screen as it
    // was at creation, not as it is when the delay ends.
    FreezeScreen();
    m_timers.SetWindow(GetSafeHwnd());
    if (m_delay > 0) {
        (void)m_timers.Start(WaitTimer::Show, UINT(m_delay), WndTimerOneShot);
    } else {
        (void)m_timers.Start(WaitTimer::Frame, WaitTimer::FramePeriod, WndTimerPeriodic);
    }
    return 0;
}

void CPageWait::OnDestroy()
{
    m_timers.Stop(WaitTimer::Show);
    m_timers.Stop(WaitTimer::Frame);
    m_timers.SetWindow(0);
}

void CPageWait::OnTimer(UINT_PTR id)
{
    // The frame timer starts only when the delay ends, so the animation begins at frame 0.
    if (id == WaitTimer::Show) {
        m_timers.DropOneShot(WaitTimer::Show);
        (void)m_timers.Start(WaitTimer::Frame, WaitTimer::FramePeriod, WndTimerPeriodic);
        (void)platform::ShowWindow(GetSafeHwnd(), SW_SHOWNA);
        return;
    }
    if (id == WaitTimer::Frame) {
        // Frames run from 0 to 11; after 11 comes 0 again.
        m_frame = m_frame + 1 < kFrames ? m_frame + 1 : 0;
        (void)platform::InvalidateRect(GetSafeHwnd(), nullptr, false);
    }
}

void CPageWait::OnPaint()
{
    CGdiPaintDC paint(GetSafeHwnd(), CGdiPaintDC::Mode::Paint);
    // Without a frozen copy or a work surface nothing is drawn.
    if (paint.DC() == nullptr || m_frozen.IsEmpty() || !m_work.Create(kWidth, kHeight)) {
        return;
    }
    m_frozen.BlitTo(m_work.DC(), 0, 0, SRCCOPY);
    m_icon.DrawCell(m_work.DC(), m_frame, m_iconRect.left, m_iconRect.top, kStripMasked);
    m_work.BlitTo(paint.DC(), 0, 0, SRCCOPY);
}
