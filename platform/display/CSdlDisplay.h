#pragma once

// The SDL2 display back-end: a 640 x 480 window (scaled by a whole factor on a larger screen, or
// fullscreen on request) showing the framebuffer through a texture in the framebuffer's own pixel
// format, with the cursor hidden. Mouse and finger are touches (the left button or the first
// finger); the keys of SdlKeyMap.h arrive as virtual keys. With SDL_VIDEODRIVER=kmsdrm the
// window is the whole panel, without a desktop.
//
// SDL runs on a thread of its own, which waits for SDL's events, presents changed parts of the
// framebuffer when asked and hands input to the window system; the user-interface thread waits
// on an event of its own. So drawing on the screen from any thread (or with no message loop at
// all) reaches the display. Where SDL can block for input (x11, wayland) the idle thread sleeps
// in SDL's wait; with kmsdrm it sleeps until one of the input devices has input (looking for new
// devices once a second); with other drivers it looks for input 60 times a second.

#include "platform/display/CInputDelivery.h"
#include "platform/sync/CEvent.h"
#include "platform/ui/IDisplayBackend.h"

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

union SDL_Event;

namespace platform {

class CSdlDisplay final : public IDisplayBackend {
public:
    struct Options {
        bool fullscreen = false;
    };

    // Opens the window; nullptr, with the reason in `error`, when there is no usable display.
    static std::unique_ptr<CSdlDisplay> Open(const Options& options, std::string& error);
    ~CSdlDisplay() override;

    void Attach(CScreen* screen, IInputSink* input) override;
    void WaitForEvents(std::int32_t timeoutMs) override;
    void Wake() override;
    void Present(const RECT& dirty) override;
    // A touch, or either mouse button (the right one gives no touch), is held.
    bool IsTouchHeld() const override { return m_input.IsTouchHeld() || m_rightHeld.load(); }

private:
    struct Sdl;
    CSdlDisplay();
    void Run(Options options, std::promise<std::string>* started);
    void Handle(const ::SDL_Event& e);
    void WakeDisplayThread();
    void PresentNow(RECT area);

    CInputDelivery m_input;  // before the display thread that delivers into it
    std::unique_ptr<Sdl> m_sdl;
    std::thread m_thread;
    CEvent m_wake{EventReset::Auto};        // the user-interface thread's wait
    CEvent m_threadWake{EventReset::Auto};  // the display thread's wait
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_blockingWait{false};
    std::atomic<bool> m_rightHeld{false};
    std::mutex m_mutex;  // guards the attachment and the pending area
    CScreen* m_screen = nullptr;
    RECT m_pending{};
    bool m_presentQueued = false;
    std::uint32_t m_wakeEvent = 0;
};

}  // namespace platform
