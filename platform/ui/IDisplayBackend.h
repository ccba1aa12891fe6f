#pragma once

// The interface between the window system and a display back-end (platform/display): the
// back-end delivers touches and keys, wakes the user-interface thread, shows the framebuffer and
// tells whether a touch is held.

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>

namespace platform {

class CScreen;

// One input event in screen coordinates (640 x 480).
struct InputEvent {
    enum class Kind {
        TouchDown,
        TouchMove,
        TouchUp,
        KeyDown,
        KeyUp
    };
    Kind kind = Kind::TouchDown;
    POINT pt{};
    UINT vk = 0;          // virtual key of key events
    bool alt = false;     // key events: the Alt key is held (system keys)
    bool repeat = false;  // key events: an automatic repeat of a held key
};

// Where a back-end delivers its input; callable from any thread.
class IInputSink {
public:
    virtual ~IInputSink() = default;
    virtual void PostInput(const InputEvent& event) = 0;
};

class IDisplayBackend {
public:
    virtual ~IDisplayBackend() = default;

    // The window system attaches its screen and input sink when it starts and detaches (both
    // nullptr) when it ends. The back-end reads the screen's pixels under the screen's lock.
    virtual void Attach(CScreen* screen, IInputSink* input) = 0;
    // Blocks the user-interface thread until input or a wake-up arrives or `timeoutMs` passes
    // (-1: no limit). A wake-up that came before the call makes it return at once.
    virtual void WaitForEvents(std::int32_t timeoutMs) = 0;
    // Any thread: ends the current or the next WaitForEvents.
    virtual void Wake() = 0;
    // Any thread: the framebuffer changed inside `dirty` (screen coordinates); the screen's lock
    // is not held.
    virtual void Present(const RECT& dirty) = 0;
    // Any thread: whether a touch is held on the screen now.
    virtual bool IsTouchHeld() const = 0;
};

}  // namespace platform
