#pragma once

// An answer value: data that a link thread (or a worker) stores and the user-interface thread
// reads, each under the value's own lock. A store notifies once until the next read: it posts
// WM_COMMAND with the value's identifier to the most recently registered window and signals
// every registered event. Posting and signalling happen after unlocking, so no two value locks
// are ever held at once and no notification can deadlock against the user interface.
//
// Two window slots and two event slots; they keep the order of registration, so a page that
// registers over the main window takes the notifications while it is open and gives them back
// when it unregisters. A third registration is refused.

#include "platform/sync/CEvent.h"
#include "platform/ui/WindowTypes.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <utility>

class CSharedValueBase {
public:
    CSharedValueBase(const CSharedValueBase&) = delete;
    CSharedValueBase& operator=(const CSharedValueBase&) = delete;

    UINT CommandId() const { return m_id; }

    // Registers `window` in the first free window slot; with `clear` the changed flag is cleared
    // first; when it is still set the value notifies at once. False (nothing changed) for the
    // null window or when both slots are taken.
    [[nodiscard]] bool Subscribe(HWND window, bool clear);
    // Removes `window` (its most recent registration); a later registration moves up, so the
    // order of registration is kept. False when the window is not registered.
    bool Unsubscribe(HWND window);

    // The same for the event slots; with `clear` the changed flag is cleared and every
    // registered event is reset before the pending check. The event must stay alive while it is
    // registered.
    [[nodiscard]] bool SubscribeEvent(platform::CEvent* event, bool clear);
    bool UnsubscribeEvent(platform::CEvent* event);

    // Whether a store is waiting to be read.
    bool IsChanged() const;
    // The window that a notification goes to now (0 for none).
    HWND NotifiedWindow() const;

protected:
    explicit CSharedValueBase(UINT id) : m_id(id) {}
    ~CSharedValueBase() = default;

    // One notification: signals the events (under the lock) and returns the window to post
    // to after unlocking (0 for none).
    HWND NotifyLocked() const;
    void Post(HWND window) const;

    mutable std::mutex m_lock;
    std::uint32_t m_changed = 0;

private:
    const UINT m_id;
    std::array<HWND, 2> m_windows{};
    std::array<platform::CEvent*, 2> m_events{};
};

template <class T>
class CSharedValue final : public CSharedValueBase {
public:
    explicit CSharedValue(UINT id = 0, T initial = T{}) : CSharedValueBase(id), m_value(std::move(initial)) {}

    // Stores the value. With `notify` (the usual case) the changed flag is set and, when it was
    // not set before, the value notifies. Without it only the value changes: the changed flag
    // stays as it is and nothing is posted.
    void Set(T value, bool notify = true)
    {
        HWND window = 0;
        {
            std::lock_guard lock(m_lock);
            m_value = std::move(value);
            if (notify) {
                if (m_changed == 0)
                    window = NotifyLocked();
                m_changed = 1;
            }
        }
        Post(window);
    }

    // Copies the value out and clears the changed flag.
    void Read(T& out)
    {
        std::lock_guard lock(m_lock);
        out = m_value;
        m_changed = 0;
    }
    T Read()
    {
        T out;
        Read(out);
        return out;
    }

    // Reads and changes the value in one step under the lock, for read-modify-store sequences
    // that two threads run (the transfer states). Like Read it clears the changed flag; when
    // `change(value)` returns true the value is stored with notification (flag set, notified
    // after unlocking), when it returns false the change is stored silently. `change` must not
    // touch this value or block.
    template <class Change>
    void Update(Change&& change)
    {
        HWND window = 0;
        {
            std::lock_guard lock(m_lock);
            m_changed = 0;
            if (change(m_value)) {
                m_changed = 1;
                window = NotifyLocked();
            }
        }
        Post(window);
    }

private:
    T m_value;
};
