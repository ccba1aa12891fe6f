/*
 * Stands in for a real display by recording what is presented, passing injected input on and
 * controlling how waiting passes time. The presence of m_clock selects virtual time, and
 * WaitForEvents then moves the clock forward instead of sleeping. m_mutex guards the screen
 * pointer and the presented area, while input goes through CInputDelivery with a lock of its own.
 */
#include "platform/display/CHeadlessDisplay.h"

#include "platform/display/PngFile.h"
#include "platform/ui/CScreen.h"
#include "platform/ui/WindowApi.h"

namespace platform {

CHeadlessDisplay::CHeadlessDisplay(Time time, std::uint32_t startTick)
{
    if (time == Time::Virtual)
        m_clock = std::make_unique<CVirtualClock>(startTick);
}

CHeadlessDisplay::~CHeadlessDisplay() = default;

void CHeadlessDisplay::Attach(CScreen* screen, IInputSink* input)
{
    {
        // The lock covers only the screen pointer and is released before the input is attached, so
        // the two locks are never held together here.
        std::lock_guard lock(m_mutex);
        m_screen = screen;
    }
    m_input.Attach(input);
}

void CHeadlessDisplay::WaitForEvents(std::int32_t timeoutMs)
{
    if (m_clock == nullptr) {
        (void)m_wake.Wait(timeoutMs < 0 ? kInfinite : timeoutMs);
        return;
    }
    // Virtual time: a pending wake-up ends the wait; otherwise the clock jumps to the deadline.
    if (m_wake.Wait(0) == WaitStatus::Signalled)
        return;
    // Without a deadline there is no time to jump to, so even virtual time has to block until Wake
    // is called.
    if (timeoutMs < 0) {
        (void)m_wake.Wait(kInfinite);
        return;
    }
    // A wait of 250 ms returns at once with the clock 250 ms further on.
    m_clock->Advance(std::uint32_t(timeoutMs));
}

// The event resets itself when a wait takes it. A wake-up that arrives before the wait is
// therefore kept, and several in a row count as one.
void CHeadlessDisplay::Wake() { (void)m_wake.Set(); }

bool CHeadlessDisplay::WaitForWake(std::int32_t timeoutMs) { return m_wake.Wait(timeoutMs) == WaitStatus::Signalled; }

void CHeadlessDisplay::Present(const RECT& dirty)
{
    std::lock_guard lock(m_mutex);
    // Areas add up until TakePresentedArea collects them, so several presents between two calls
    // yield one enclosing rectangle.
    m_presented = UnionRect(m_presented, dirty);
    m_presentCount.fetch_add(1);
}

void CHeadlessDisplay::TouchDown(int x, int y)
{
    m_input.Deliver(InputEvent{InputEvent::Kind::TouchDown, POINT{x, y}});
}

void CHeadlessDisplay::TouchMove(int x, int y)
{
    m_input.Deliver(InputEvent{InputEvent::Kind::TouchMove, POINT{x, y}});
}

void CHeadlessDisplay::TouchUp(int x, int y) { m_input.Deliver(InputEvent{InputEvent::Kind::TouchUp, POINT{x, y}}); }

void CHeadlessDisplay::Tap(int x, int y)
{
    TouchDown(x, y);
    TouchUp(x, y);
}

void CHeadlessDisplay::KeyDown(UINT vk, bool alt, bool repeat)
{
    m_input.Deliver(InputEvent{InputEvent::Kind::KeyDown, POINT{}, vk, alt, repeat});
}

void CHeadlessDisplay::KeyUp(UINT vk, bool alt)
{
    m_input.Deliver(InputEvent{InputEvent::Kind::KeyUp, POINT{}, vk, alt, false});
}

void CHeadlessDisplay::AdvanceTime(std::uint32_t ms)
{
    if (m_clock != nullptr)
        m_clock->Advance(ms);
}

Pixel CHeadlessDisplay::ScreenPixel(int x, int y) const
{
    std::lock_guard lock(m_mutex);
    if (m_screen == nullptr)
        return 0;
    // The screen's mutex is taken after m_mutex, which keeps the screen attached while its pixel
    // is read. Other code that needs both must use the same order.
    std::lock_guard screenLock(m_screen->Mutex());
    return m_screen->Surface().GetPixel(x, y);
}

RECT CHeadlessDisplay::TakePresentedArea()
{
    std::lock_guard lock(m_mutex);
    // Reading and resetting under one lock means that no area presented in between is lost.
    const RECT area = m_presented;
    m_presented = RECT{};
    return area;
}

bool CHeadlessDisplay::SaveScreenshot(const std::string& hostPath) const
{
    CSurface image;
    {
        std::lock_guard lock(m_mutex);
        if (m_screen == nullptr || !image.Create(CScreen::kWidth, CScreen::kHeight))
            return false;
        // The picture is composed into a private surface under the lock, and the file is written
        // after its release, so slow file access does not hold up Present.
        m_screen->Compose(image, image.Bounds());
    }
    return WritePngFile(image, hostPath);
}

std::string CHeadlessDisplay::DumpWindowTree() const { return DescribeWindowTree(); }

}  // namespace platform
