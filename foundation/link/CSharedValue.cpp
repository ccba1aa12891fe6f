/*
 * Manages the window and event slots of a value and delivers its notifications. Slot 0 fills
 * first; slot 1 holds the later registration, whose window gets the messages. Subscribing chooses
 * the target through NotifyLocked while m_lock is held, and Post runs once the lock's scope has
 * closed.
 */
#include "foundation/link/CSharedValue.h"

#include "foundation/util/IMessagePoster.h"

bool CSharedValueBase::Subscribe(HWND window, bool clear)
{
    if (window == 0)
        return false;
    HWND notified = 0;
    {
        std::lock_guard lock(m_lock);
        if (m_windows[0] != 0 && m_windows[1] != 0)
            return false;
        m_windows[m_windows[0] == 0 ? 0 : 1] = window;
        if (clear)
            m_changed = 0;
        // An unread store is announced here because Set does not notify again while m_changed is
        // set.
        if (m_changed != 0)
            notified = NotifyLocked();
    }
    Post(notified);
    return true;
}

bool CSharedValueBase::Unsubscribe(HWND window)
{
    if (window == 0)
        return false;
    std::lock_guard lock(m_lock);
    // Slot 1 is searched first, so a window registered twice loses its later registration.
    if (m_windows[1] == window) {
        m_windows[1] = 0;
        return true;
    }
    if (m_windows[0] == window) {
        // Moving the later window down keeps the order: removing A from {A, B} leaves {B, 0}, and
        // the next Subscribe fills slot 1.
        m_windows[0] = m_windows[1];
        m_windows[1] = 0;
        return true;
    }
    return false;
}

bool CSharedValueBase::SubscribeEvent(platform::CEvent* event, bool clear)
{
    if (event == nullptr)
        return false;
    HWND notified = 0;
    {
        std::lock_guard lock(m_lock);
        if (m_events[0] != nullptr && m_events[1] != nullptr)
            return false;
        m_events[m_events[0] == nullptr ? 0 : 1] = event;
        if (clear) {
            m_changed = 0;
            // Reset under the lock: a store that follows cannot have its signal wiped out.
            for (platform::CEvent* e : m_events)
                if (e != nullptr)
                    (void)e->Reset();
        }
        if (m_changed != 0)
            notified = NotifyLocked();
    }
    Post(notified);
    return true;
}

bool CSharedValueBase::UnsubscribeEvent(platform::CEvent* event)
{
    if (event == nullptr)
        return false;
    std::lock_guard lock(m_lock);
    if (m_events[1] == event) {
        m_events[1] = nullptr;
        return true;
    }
    if (m_events[0] == event) {
        m_events[0] = m_events[1];
        m_events[1] = nullptr;
        return true;
    }
    return false;
}

bool CSharedValueBase::IsChanged() const
{
    std::lock_guard lock(m_lock);
    return m_changed != 0;
}

HWND CSharedValueBase::NotifiedWindow() const
{
    std::lock_guard lock(m_lock);
    return m_windows[1] != 0 ? m_windows[1] : m_windows[0];
}

HWND CSharedValueBase::NotifyLocked() const
{
    // Each registered event is signalled, but only one window is returned. The caller must hold
    // m_lock.
    for (platform::CEvent* e : m_events)
        if (e != nullptr)
            (void)e->Set();
    return m_windows[1] != 0 ? m_windows[1] : m_windows[0];
}

void CSharedValueBase::Post(HWND window) const
{
    if (window != 0)
        (void)PostCommand(window, m_id, 0);
}
