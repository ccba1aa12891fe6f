/*
 * Publishes one window manager for the whole process through an atomic pointer, changed only under
 * the exclusive session lock. UiThreadManager yields null on other threads.
 */
#include "platform/ui/CUiSystem.h"

#include "platform/ui/CWindowManager.h"
#include "platform/ui/UiSession.h"

#include <mutex>

namespace platform {

std::shared_mutex& SessionMutex()
{
    static std::shared_mutex mutex;
    return mutex;
}

std::atomic<CWindowManager*>& SessionManager()
{
    static std::atomic<CWindowManager*> manager{nullptr};
    return manager;
}

CWindowManager* UiThreadManager()
{
    CWindowManager* manager = SessionManager().load();
    return manager != nullptr && manager->IsUiThread() ? manager : nullptr;
}

CUiSystem::CUiSystem(IDisplayBackend& display)
{
    std::unique_lock lock(SessionMutex());
    // A second instance keeps m_manager empty, so its destructor leaves the running session alone.
    if (SessionManager().load() != nullptr)
        return;
    m_manager = std::make_unique<CWindowManager>(display);
    SessionManager().store(m_manager.get());
}

CUiSystem::~CUiSystem()
{
    if (!m_manager)
        return;
    // Windows are destroyed while the session still runs, so their handlers may use it.
    m_manager->DestroyAll();
    {
        // Waits for shared holders of the lock to leave; the manager is freed only after the
        // pointer is cleared.
        std::unique_lock lock(SessionMutex());
        SessionManager().store(nullptr);
    }
    m_manager.reset();
}

// Valid only while IsRunning is true.
CScreen& CUiSystem::Screen() { return *m_manager->Screen(); }

}  // namespace platform
