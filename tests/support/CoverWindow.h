#pragma once

// A plain top-level window that paints itself grey: something lying over a page, as a message
// box or the busy page does. Created visible over `rect` (screen coordinates).

#include "platform/ui/CWindow.h"
#include "platform/ui/WindowApi.h"

class CCoverWindow final : public platform::CWindow {
public:
    [[nodiscard]] bool Create(const RECT& rect)
    {
        (void)platform::RegisterClass(platform::WindowClass{u"TestCover", 0, nullptr});
        return CreateEx(0, u"TestCover", u"", WS_POPUP | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, 0, 0);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_PAINT) {
            return DefWindowProc(message, wParam, lParam);
        }
        PAINTSTRUCT paint;
        if (auto dc = platform::BeginPaint(GetSafeHwnd(), paint)) {
            RECT client{};
            (void)platform::GetClientRect(GetSafeHwnd(), client);
            (void)dc->FillSolidRect(client, RGB(128, 128, 128));
            platform::EndPaint(GetSafeHwnd(), paint);
        }
        return 0;
    }
};
