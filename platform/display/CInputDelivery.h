#pragma once

// What every display back-end does with the input it receives: it notes whether a touch is held
// and hands the event to the window system's input sink, or drops it while none is attached.
// Any thread; once Attach(nullptr) has returned, no event reaches the sink that was attached.

#include "platform/ui/IDisplayBackend.h"

#include <atomic>
#include <mutex>

namespace platform {

class CInputDelivery {
public:
    void Attach(IInputSink* sink);
    void Deliver(const InputEvent& event);
    bool IsTouchHeld() const { return m_touchHeld.load(); }

private:
    std::atomic<bool> m_touchHeld{false};
    std::mutex m_lock;
    IInputSink* m_sink = nullptr;
};

}  // namespace platform
