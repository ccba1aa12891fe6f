#pragma once

// The headless display back-end: the framebuffer alone, for tests and for machines without a
// display. Tests inject touches and keys and, with virtual time, move the clock themselves:
// waiting for the next timer then advances the virtual clock to it at once instead of sleeping,
// so a message loop runs its timers without real delay (a wait without a timer still blocks
// until a wake-up). The screen can be saved as a PNG image (the caret drawn in) and the window
// tree dumped as text.

#include "platform/display/CInputDelivery.h"
#include "platform/display/CVirtualClock.h"
#include "platform/gdi/CSurface.h"
#include "platform/sync/CEvent.h"
#include "platform/ui/IDisplayBackend.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class CHeadlessDisplay final : public IDisplayBackend {
public:
    enum class Time {
        Real,
        Virtual
    };

    // With Time::Virtual the display's clock becomes the process's clock, starting at
    // `startTick`.
    explicit CHeadlessDisplay(Time time = Time::Real, std::uint32_t startTick = 0);
    ~CHeadlessDisplay() override;

    void Attach(CScreen* screen, IInputSink* input) override;
    void WaitForEvents(std::int32_t timeoutMs) override;
    void Wake() override;
    void Present(const RECT& dirty) override;
    bool IsTouchHeld() const override { return m_input.IsTouchHeld(); }

    // Input, from any thread; dropped while no window system is attached.
    void TouchDown(int x, int y);
    void TouchMove(int x, int y);
    void TouchUp(int x, int y);
    void Tap(int x, int y);
    void KeyDown(UINT vk, bool alt = false, bool repeat = false);
    void KeyUp(UINT vk, bool alt = false);

    bool IsVirtualTime() const { return m_clock != nullptr; }
    // Moves the virtual clock on (nothing with real time).
    void AdvanceTime(std::uint32_t ms);
    // Waits in real time, at most `timeoutMs`, for a wake-up (a message posted from another
    // thread, input) without moving the virtual clock; true when one came.
    bool WaitForWake(std::int32_t timeoutMs);

    // The pixel of the framebuffer (0 when none is attached).
    Pixel ScreenPixel(int x, int y) const;
    // The union of the areas presented since the last call, and the number of presents.
    RECT TakePresentedArea();
    int PresentCount() const { return m_presentCount.load(); }
    // Saves the screen as an 8-bit RGB PNG file; false when nothing is attached or the file
    // cannot be written.
    [[nodiscard]] bool SaveScreenshot(const std::string& hostPath) const;
    // The window tree (WindowApi.h DescribeWindowTree); user-interface thread.
    std::string DumpWindowTree() const;

private:
    std::unique_ptr<CVirtualClock> m_clock;
    CEvent m_wake{EventReset::Auto};
    std::atomic<int> m_presentCount{0};
    mutable std::mutex m_mutex;
    CScreen* m_screen = nullptr;
    RECT m_presented{};
    CInputDelivery m_input;
};

}  // namespace platform
