/*
 * Draws a text label over a two-coloured progress bar, first into an off-screen surface and then
 * to the window in one copy, which avoids flicker. The setters store their values and invalidate
 * the window; Paint works out the split again from the stored numbers. The same text is drawn once
 * for each side under a clip, so a letter lying on the split changes colour midway.
 */
#include "updater/CProgressLabel.h"

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CSurface.h"
#include "platform/ui/WindowApi.h"

#include <algorithm>

using namespace platform;

namespace {

// A COLORREF holds blue in its high byte: blue 128, green and red 0.
constexpr COLORREF kFillColour = 0x800000;  // dark blue
constexpr int kTextIndent = 5;

}  // namespace

void CProgressLabel::SetLabelText(WStringView text)
{
    if (m_text == text)
        return;
    m_text = WString(text);
    InvalidateRect(GetSafeHwnd(), nullptr, false);
}

void CProgressLabel::SetProgress(int step, int steps)
{
    if (step == m_step && steps == m_steps)
        return;
    // Only the split is drawn: a step that leaves it on the same pixel needs no repaint (a
    // transfer of many blocks moves it once every few dozen blocks).
    RECT client{};
    (void)GetClientRect(GetSafeHwnd(), client);
    const int width = RectWidth(client);
    // At width 200 with 1000 steps, steps 10 to 14 all fall on pixel 2 and step 15 moves the split
    // to 3.
    const bool moved = SplitAt(width, step, steps) != SplitAt(width, m_step, m_steps);
    // Stored even without a repaint, so the next comparison and a paint for another reason use the
    // latest numbers.
    m_step = step;
    m_steps = steps;
    if (moved)
        InvalidateRect(GetSafeHwnd(), nullptr, false);
}

int CProgressLabel::SplitAt(int width, int step, int steps)
{
    if (steps < 1)
        return 0;
    // Multiplied in 64 bits and before the division: 300 * 10000000 would overflow an int, and
    // dividing first would give 0 until the last step. The clamp handles a negative step or one
    // beyond steps.
    const long long split = static_cast<long long>(width) * step / steps;
    return static_cast<int>(std::clamp<long long>(split, 0, width));
}

LRESULT CProgressLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    default:
        return CStatic::WindowProc(message, wParam, lParam);
    }
}

void CProgressLabel::Paint()
{
    const HWND hwnd = GetSafeHwnd();
    PAINTSTRUCT paint;
    auto dc = BeginPaint(hwnd, paint);
    RECT client;
    GetClientRect(hwnd, client);
    CSurface surface;
    if (dc && surface.Create(RectWidth(client), RectHeight(client))) {
        CDC memory(&surface);
        memory.SetBkMode(TRANSPARENT);
        if (CFont* font = DrawingFont())
            memory.SelectFont(font);
        const int split = SplitAt(RectWidth(client), m_step, m_steps);
        const RECT left{0, 0, split, client.bottom};
        const RECT right{split, 0, client.right, client.bottom};
        RECT textRect{kTextIndent, 0, client.right, client.bottom};
        constexpr std::uint32_t kFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

        // The right part: the window's background behind the label, black text.
        if (const HWND parent = GetParent(hwnd)) {
            const CBrush* brush =
                BrushFromResult(SendMessage(parent, WM_CTLCOLORSTATIC, DcToWParam(&memory), LPARAM(hwnd)));
            if (brush != nullptr)
                memory.FillRect(right, *brush);
        }
        // Set again because the parent received this device context with the message and may have
        // changed its mode.
        memory.SetBkMode(TRANSPARENT);
        // The saved state brings back the full clip afterwards; without it the left part would be
        // clipped to the right part as well and stay empty.
        memory.SaveDC();
        memory.IntersectClipRect(right);
        memory.SetTextColor(RGB(0, 0, 0));
        memory.DrawText(m_text, textRect, kFormat);
        (void)memory.RestoreDC(-1);

        // The left part: dark blue, white text.
        if (split > 0) {
            memory.SaveDC();
            memory.IntersectClipRect(left);
            memory.FillSolidRect(left, kFillColour);
            memory.SetTextColor(RGB(255, 255, 255));
            // The same rectangle as for the first text, so that both halves of a letter meet at
            // the split.
            textRect = RECT{kTextIndent, 0, client.right, client.bottom};
            memory.DrawText(m_text, textRect, kFormat);
            (void)memory.RestoreDC(-1);
        }
        dc->BitBlt(0, 0, RectWidth(client), RectHeight(client), memory, 0, 0, SRCCOPY);
    }
    // Runs even when no surface could be made, as BeginPaint needs its matching call.
    EndPaint(hwnd, paint);
}
