#pragma once

// Internal to platform/ui: the window system that the running CUiSystem installed. Functions
// callable from any thread hold the shared lock while they use it; the user-interface thread,
// which alone starts and ends the session, reads the pointer without it.

#include <atomic>
#include <shared_mutex>

namespace platform {

class CWindowManager;

std::shared_mutex& SessionMutex();
std::atomic<CWindowManager*>& SessionManager();
// The running window system when called on its user-interface thread, else nullptr.
CWindowManager* UiThreadManager();

}  // namespace platform
