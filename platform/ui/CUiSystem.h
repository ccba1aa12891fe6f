#pragma once

// A running window system: the window table, the message queue and the screen, bound to a
// display back-end. The thread that makes it becomes the user-interface thread. One runs at a
// time; WindowApi.h's functions act on it. Ending it destroys every window that is left
// (topmost first) and drops what is queued; threads that post may keep running, as their posts
// then fail harmlessly.

#include "platform/ui/CScreen.h"
#include "platform/ui/IDisplayBackend.h"

#include <memory>

namespace platform {

class CWindowManager;

class CUiSystem {
public:
    explicit CUiSystem(IDisplayBackend& display);
    ~CUiSystem();
    CUiSystem(const CUiSystem&) = delete;
    CUiSystem& operator=(const CUiSystem&) = delete;

    // false when another window system was already running (this one then does nothing).
    bool IsRunning() const { return m_manager != nullptr; }
    CScreen& Screen();

private:
    std::unique_ptr<CWindowManager> m_manager;
};

}  // namespace platform
