/*
 * Runs SDL on one thread that opens the window, pumps events and draws, while other threads reach
 * it through a few shared fields. Present merges an area into m_pending under m_mutex and wakes
 * the thread; Run takes that area and PresentNow composes, uploads and shows it. Input goes the
 * other way: Handle turns SDL events into InputEvents and delivers them through m_input. Open
 * returns only after Run has reported through a promise that the set-up succeeded or failed, and
 * the destructor stops and joins the thread.
 */
#include "platform/display/CSdlDisplay.h"

#include "platform/display/CInputDeviceWatch.h"
#include "platform/display/SdlKeyMap.h"
#include "platform/gdi/CSurface.h"
#include "platform/ui/CScreen.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

// Run creates and destroys the SDL objects, and only the display thread uses them, so they need no
// lock. The staging surface holds the composed pixels between the screen and the texture; `finger`
// means something only while fingerDown is true.
struct CSdlDisplay::Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    CSurface staging{CScreen::kWidth, CScreen::kHeight};
    SDL_FingerID finger = 0;
    bool fingerDown = false;
};

namespace {

// How often the display thread looks for input with drivers that cannot wait for it and whose
// input devices it cannot watch.
constexpr std::int32_t kInputPollMs = 16;
// How often the input devices are looked for again (a keyboard plugged in later).
constexpr int kDeviceRescanMs = 1000;

// The last valid position is one less than the size: with a width of 640, an x of 700 becomes 639
// and an x of -5 becomes 0.
POINT ClampToScreen(int x, int y)
{
    return POINT{std::clamp(x, 0, CScreen::kWidth - 1), std::clamp(y, 0, CScreen::kHeight - 1)};
}

}  // namespace

CSdlDisplay::CSdlDisplay() : m_sdl(std::make_unique<Sdl>()) {}

std::unique_ptr<CSdlDisplay> CSdlDisplay::Open(const Options& options, std::string& error)
{
    std::unique_ptr<CSdlDisplay> display(new CSdlDisplay());
    std::promise<std::string> started;
    std::future<std::string> result = started.get_future();
    // The promise is a local of Open, borrowed by reference, so Run must not touch it again after
    // setting it: Open may return at once.
    display->m_thread = std::thread([raw = display.get(), options, &started] { raw->Run(options, &started); });
    error = result.get();
    if (!error.empty()) {
        // Run has already given up here; once it is joined, the destructor finds no joinable
        // thread and skips the stop and the wake-up.
        display->m_thread.join();
        return nullptr;
    }
    return display;
}

CSdlDisplay::~CSdlDisplay()
{
    if (m_thread.joinable()) {
        // Set before the wake-up, so that the loop finds it when it comes round; the other way
        // round the thread could go back to sleep without seeing it.
        m_stop.store(true);
        WakeDisplayThread();
        m_thread.join();
    }
}

// The event ends the waits on m_threadWake and its descriptor, but not SDL_WaitEvent, which needs
// an event in SDL's own queue. Callable from any thread, since SDL_PushEvent is too.
void CSdlDisplay::WakeDisplayThread()
{
    (void)m_threadWake.Set();
    if (m_blockingWait.load()) {
        SDL_Event e{};
        e.type = m_wakeEvent;
        SDL_PushEvent(&e);  // a full queue has events that end the wait anyway
    }
}

void CSdlDisplay::Run(Options options, std::promise<std::string>* started)
{
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers come as fingers, not also as a mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // The text is copied before the clean-up calls, which may change SDL's last error.
        std::string error = std::string("SDL: ") + SDL_GetError();
        SDL_Quit();  // frees what the hints and the failed start left
        started->set_value(error);
        return;
    }
    Sdl& sdl = *m_sdl;
    int scale = 1;
    SDL_Rect usable{};
    // The smaller ratio decides, so that both sides fit: a usable area of 1920 x 1080 gives 3 and
    // 2, hence a scale of 2 and a window of 1280 x 960. An area smaller than the screen gives 0,
    // raised to 1.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        scale = std::max(1, std::min(usable.w / CScreen::kWidth, usable.h / CScreen::kHeight));
    const Uint32 flags = SDL_WINDOW_SHOWN | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    sdl.window = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  CScreen::kWidth * scale, CScreen::kHeight * scale, flags);
    if (sdl.window != nullptr)
        sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
    if (sdl.renderer != nullptr) {
        // SDL then also reports mouse positions in these logical units, which is why Handle only
        // clamps them.
        SDL_RenderSetLogicalSize(sdl.renderer, CScreen::kWidth, CScreen::kHeight);
        // The framebuffer's own layout: 5-5-5 with blue in the high bits.
        sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_BGR555, SDL_TEXTUREACCESS_STREAMING,
                                        CScreen::kWidth, CScreen::kHeight);
    }
    const Uint32 events = SDL_RegisterEvents(1);
    // Each object is created only if the one before it exists, so a missing texture stands for a
    // failure of any of the three.
    if (sdl.texture == nullptr || events == Uint32(-1)) {
        std::string error = std::string("SDL: ") + SDL_GetError();
        if (sdl.renderer != nullptr)
            SDL_DestroyRenderer(sdl.renderer);
        if (sdl.window != nullptr)
            SDL_DestroyWindow(sdl.window);
        SDL_Quit();
        started->set_value(error);
        return;
    }
    // Stored before m_blockingWait becomes true: a thread that sees the flag in WakeDisplayThread
    // then also sees the event number.
    m_wakeEvent = events;
    // Drivers that wait for their input without polling let SDL block; with the others (the
    // panel's kmsdrm among them) SDL's own wait would poll every millisecond, so the thread looks
    // for input at a calm rate instead and is woken at once for presenting.
    const char* driver = SDL_GetCurrentVideoDriver();
    m_blockingWait.store(driver != nullptr && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0));
    CInputDeviceWatch devices;
    const bool watchDevices = driver != nullptr && SDL_strcasecmp(driver, "kmsdrm") == 0;
    if (watchDevices)
        devices.Rescan();
    SDL_ShowCursor(SDL_DISABLE);
    // Open may return from here on and other threads may call in, so everything they rely on has
    // to be set up by now.
    started->set_value(std::string());

    int pollsSinceRescan = 0;
    while (!m_stop.load()) {
        SDL_Event e;
        bool have = false;
        if (m_blockingWait.load()) {
            have = SDL_WaitEvent(&e) != 0;
        } else {
            have = SDL_PollEvent(&e) != 0;
            if (!have && watchDevices && !devices.Empty()) {
                // A rescan here follows a wait that brought nothing, so steady input puts it off.
                // If Wait drops the last device, Empty sends the next idle rounds to the timed
                // branch below.
                if (devices.Wait(m_threadWake.Waitable().Fd(), kDeviceRescanMs))
                    (void)m_threadWake.Wait(0);  // takes a wake-up that may have ended the wait
                else
                    devices.Rescan();
            } else if (!have) {
                (void)m_threadWake.Wait(kInputPollMs);
                // The 63rd idle round triggers the rescan (63 * 16 = 1008); early wake-ups count
                // as full rounds, so it can come sooner.
                if (watchDevices && ++pollsSinceRescan * kInputPollMs >= kDeviceRescanMs) {
                    pollsSinceRescan = 0;
                    devices.Rescan();
                }
            }
        }
        if (have)
            Handle(e);
        RECT area;
        bool present = false;
        {
            // Taking and clearing the request in one locked step means that a Present arriving
            // during the drawing queues a new round. The lock must be released before PresentNow,
            // which takes the same non-recursive mutex.
            std::lock_guard lock(m_mutex);
            present = m_presentQueued;
            area = m_pending;
            m_pending = RECT{};
            m_presentQueued = false;
        }
        if (present)
            PresentNow(area);
    }
    SDL_DestroyTexture(sdl.texture);
    SDL_DestroyRenderer(sdl.renderer);
    SDL_DestroyWindow(sdl.window);
    SDL_Quit();
}

// Hands one event of SDL to the window system (the thread's own wake-up event matches nothing).
void CSdlDisplay::Handle(const SDL_Event& e)
{
    Sdl& sdl = *m_sdl;
    if (e.type == SDL_WINDOWEVENT) {
        // The window's content may be lost or the wrong size, so all of it is redrawn without
        // waiting for a Present.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            PresentNow(RECT{0, 0, CScreen::kWidth, CScreen::kHeight});
    } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
        // The right button only sets the flag that IsTouchHeld reads; no input event is delivered
        // for it.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_RIGHT)
            m_rightHeld.store(e.type == SDL_MOUSEBUTTONDOWN);
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            m_input.Deliver(
                InputEvent{e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::TouchDown : InputEvent::Kind::TouchUp,
                           ClampToScreen(e.button.x, e.button.y)});
    } else if (e.type == SDL_MOUSEMOTION) {
        if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
            m_input.Deliver(InputEvent{InputEvent::Kind::TouchMove, ClampToScreen(e.motion.x, e.motion.y)});
    } else if (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP) {
        // The first finger is the touch; others are ignored while it is down.
        if (e.type == SDL_FINGERDOWN && !sdl.fingerDown) {
            sdl.finger = e.tfinger.fingerId;
            sdl.fingerDown = true;
        } else if (!sdl.fingerDown || e.tfinger.fingerId != sdl.finger) {
            // With finger 7 down, everything from finger 9 ends here, as does its later motion
            // after 7 has lifted, until a new finger goes down.
            return;
        }
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(sdl.window, &width, &height);
        float x = 0;
        float y = 0;
        // Finger positions are fractions of the window: 0.5 in a window 1280 wide is pixel 640,
        // which is logical 320 at scale 2. A touch on the border around the picture falls outside
        // the logical area and is clamped to its edge.
        SDL_RenderWindowToLogical(sdl.renderer, int(e.tfinger.x * float(width)), int(e.tfinger.y * float(height)), &x,
                                  &y);
        InputEvent::Kind kind = InputEvent::Kind::TouchMove;
        if (e.type == SDL_FINGERDOWN)
            kind = InputEvent::Kind::TouchDown;
        else if (e.type == SDL_FINGERUP) {
            kind = InputEvent::Kind::TouchUp;
            sdl.fingerDown = false;
        }
        m_input.Deliver(InputEvent{kind, ClampToScreen(int(x), int(y))});
    } else if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        const UINT vk = VirtualKeyFromSdlKey(e.key.keysym.sym);
        if (vk != 0)
            m_input.Deliver(InputEvent{e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp,
                                       POINT{}, vk, (e.key.keysym.mod & KMOD_ALT) != 0, e.key.repeat != 0});
    }
}

// Runs on the display thread only. An empty area skips composing and uploading but still shows the
// texture again.
void CSdlDisplay::PresentNow(RECT area)
{
    Sdl& sdl = *m_sdl;
    area = IntersectRect(area, sdl.staging.Bounds());
    {
        std::lock_guard lock(m_mutex);
        // Composing under the lock means that once Attach has replaced the screen, the old one is
        // no longer in use here. Compose must therefore not call Present, which would lock the
        // same mutex again.
        if (m_screen == nullptr)
            return;
        if (!IsRectEmpty(area))
            m_screen->Compose(sdl.staging, area);
    }
    if (!IsRectEmpty(area)) {
        const SDL_Rect rect{int(area.left), int(area.top), int(RectWidth(area)), int(RectHeight(area))};
        // The source pointer starts at the area's first pixel, while the pitch stays that of a
        // full staging row.
        SDL_UpdateTexture(sdl.texture, &rect, sdl.staging.Row(area.top) + area.left, int(sdl.staging.RowBytes()));
    }
    // The whole texture is drawn even for a small change, because the back buffer's content is
    // undefined after a present.
    SDL_RenderClear(sdl.renderer);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
    SDL_RenderPresent(sdl.renderer);
}

// The lock covers only the screen pointer and is released before Present, which takes it again.
void CSdlDisplay::Attach(CScreen* screen, IInputSink* input)
{
    {
        std::lock_guard lock(m_mutex);
        m_screen = screen;
    }
    m_input.Attach(input);
    if (screen != nullptr)
        Present(RECT{0, 0, CScreen::kWidth, CScreen::kHeight});
}

// Any negative time-out waits without end. A Wake that came before the wait is kept by the event
// and ends it at once.
void CSdlDisplay::WaitForEvents(std::int32_t timeoutMs) { (void)m_wake.Wait(timeoutMs < 0 ? kInfinite : timeoutMs); }

void CSdlDisplay::Wake() { (void)m_wake.Set(); }

void CSdlDisplay::Present(const RECT& dirty)
{
    std::lock_guard lock(m_mutex);
    // Changes collect into one bounding box: (10,10)-(20,20) and (100,100)-(110,110) become
    // (10,10)-(110,110).
    m_pending = UnionRect(m_pending, dirty);
    // The wake-up for the queued request also covers this area, so a burst of calls wakes the
    // thread once.
    if (m_presentQueued)
        return;
    m_presentQueued = true;
    WakeDisplayThread();
}

}  // namespace platform
