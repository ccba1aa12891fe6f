#pragma once

// Test helpers of the window-system tests: a headless window system on virtual time and a
// window that records what it receives.

#include "platform/display/CHeadlessDisplay.h"
#include "platform/ui/CUiSystem.h"
#include "platform/text/Encoding.h"
#include "platform/ui/CWindow.h"
#include "platform/ui/WindowApi.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace uitest {

// Virtual time starts just below the 32-bit wrap, so every test crosses it.
inline constexpr std::uint32_t kStartTick = 0xFFFFFF00u;

std::string MessageName(UINT message);

// The messages that the recorded windows received, as "name:WM_X", in order.
using Log = std::vector<std::string>;

class CTestWindow : public platform::CWindow {
public:
    using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

    CTestWindow(std::string name, Log* log, std::vector<UINT> recorded = {});

    // A window of the test class: `style` and `exStyle` as given, parent or owner `parent`.
    bool Make(DWORD style, RECT rect, HWND parent = 0, DWORD exStyle = 0, UINT id = 0);
    HWND Hwnd() const { return GetSafeHwnd(); }

    Handler onMessage;
    std::function<void()> onPostNcDestroy;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    std::string m_name;
    Log* m_log;
    std::vector<UINT> m_recorded;  // empty: every message
};

// A window system on a headless display with virtual time.
class UiTest : public ::testing::Test {
protected:
    UiTest();
    ~UiTest() override;

    platform::CHeadlessDisplay m_display{platform::CHeadlessDisplay::Time::Virtual, kStartTick};
    platform::CUiSystem m_ui{m_display};
    Log m_log;
};

}  // namespace uitest
