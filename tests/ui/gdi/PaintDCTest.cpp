// The paint context of a window: a paint's begin and end, and the window's own context.

#include "platform/display/CHeadlessDisplay.h"
#include "platform/ui/CUiSystem.h"
#include "platform/ui/CWindow.h"
#include "platform/ui/WindowApi.h"
#include "ui/gdi/CGdiPaintDC.h"

#include <gtest/gtest.h>

namespace {

// Drives a real window on a headless display to check both modes of the paint context. Pumping
// messages delivers WM_PAINT, the window fills itself red through a Paint context, and screen
// pixels tell what arrived. A Window context then draws outside any paint message, and both modes
// are tried on a destroyed window.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Paints its client area red through a paint context.
class CRedWindow final : public platform::CWindow {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_PAINT)
            return DefWindowProc(message, wParam, lParam);
        CGdiPaintDC paint(GetSafeHwnd(), CGdiPaintDC::Mode::Paint);
        if (paint.DC() != nullptr) {
            RECT client;
            (void)platform::GetClientRect(GetSafeHwnd(), client);
            (void)paint.DC()->FillSolidRect(client, kRed);
            // Counts only paints that obtained a context, so the count proves that drawing was
            // possible.
            ++paints;
        }
        return 0;
    }
    int paints = 0;
};

TEST(PaintDCTest, APaintValidatesAndTheWindowContextDrawsAnyTime)
{
    platform::CHeadlessDisplay display;
    platform::CUiSystem ui(display);
    ASSERT_TRUE(ui.IsRunning());
    ASSERT_TRUE(platform::RegisterClass(platform::WindowClass{u"RedWnd", 0, nullptr}));
    CRedWindow window;
    // At (10, 20) with size 50 x 40 the last pixel inside is (59, 59).
    ASSERT_TRUE(window.CreateEx(0, u"RedWnd", u"", WS_POPUP | WS_VISIBLE, 10, 20, 50, 40, 0, 0));
    EXPECT_TRUE(platform::PumpMessages());
    EXPECT_EQ(window.paints, 1);
    EXPECT_EQ(display.ScreenPixel(10, 20), platform::ColorToPixel(kRed));
    EXPECT_EQ(display.ScreenPixel(59, 59), platform::ColorToPixel(kRed));
    EXPECT_FALSE(platform::GetUpdateRect(window.GetSafeHwnd(), nullptr));
    EXPECT_TRUE(platform::PumpMessages());
    EXPECT_EQ(window.paints, 1);  // valid now: no second paint

    {
        // The inner scope ends the context before the pixels are probed. The 5 x 5 fill covers
        // screen columns 10 to 14 and rows 20 to 24, so (15, 25) stays red.
        CGdiPaintDC own(window.GetSafeHwnd(), CGdiPaintDC::Mode::Window);
        ASSERT_NE(own.DC(), nullptr);
        (void)own.DC()->FillSolidRect(RECT{0, 0, 5, 5}, kBlue);
    }
    EXPECT_EQ(display.ScreenPixel(10, 20), platform::ColorToPixel(kBlue));
    EXPECT_EQ(display.ScreenPixel(15, 25), platform::ColorToPixel(kRed));

    // Copied before the window goes, so both modes can be tried on a handle that no longer names a
    // window.
    const HWND gone = window.GetSafeHwnd();
    ASSERT_TRUE(platform::DestroyWindow(gone));
    EXPECT_EQ(CGdiPaintDC(gone, CGdiPaintDC::Mode::Paint).DC(), nullptr);
    EXPECT_EQ(CGdiPaintDC(gone, CGdiPaintDC::Mode::Window).DC(), nullptr);
}

}  // namespace
