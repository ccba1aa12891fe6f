#pragma once

// An answer queue: every element that a link thread appends waits, oldest first, until the
// reader pops it. The queue posts WM_COMMAND with its identifier to its window when it stops
// being empty, so a reader drains it with Pop until Pop returns false each time it is notified.
// The post happens after unlocking. While no window is registered the queue keeps at most
// MaxUnread elements and drops the oldest, so a listing that nobody reads cannot grow without
// bound.

#include "platform/ui/WindowTypes.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

class CSharedQueueBase {
public:
    static constexpr std::size_t MaxUnread = 1024;

    CSharedQueueBase(const CSharedQueueBase&) = delete;
    CSharedQueueBase& operator=(const CSharedQueueBase&) = delete;

    UINT CommandId() const { return m_id; }
    bool HasSubscriber() const;
    // Detaches `window` when it is the registered one (another reader that took the queue over
    // keeps it); false otherwise.
    bool Unsubscribe(HWND window);

protected:
    explicit CSharedQueueBase(UINT id) : m_id(id) {}
    ~CSharedQueueBase() = default;
    void Post(HWND window) const;

    mutable std::mutex m_lock;
    HWND m_window = 0;

private:
    const UINT m_id;
};

template <class T>
class CSharedQueue final : public CSharedQueueBase {
public:
    explicit CSharedQueue(UINT id = 0) : CSharedQueueBase(id) {}

    // Adds the element at the end; when the queue was empty, posts to the registered window.
    void Append(T element)
    {
        HWND window = 0;
        {
            std::lock_guard lock(m_lock);
            if (m_window == 0 && m_items.size() >= MaxUnread)
                m_items.pop_front();
            if (m_items.empty())
                window = m_window;
            m_items.push_back(std::move(element));
        }
        Post(window);
    }

    // Moves the oldest element out; false when the queue is empty.
    [[nodiscard]] bool Pop(T& out)
    {
        std::lock_guard lock(m_lock);
        if (m_items.empty())
            return false;
        out = std::move(m_items.front());
        m_items.pop_front();
        return true;
    }

    // Replaces the registered window (0 unregisters); with `clear` the queue is emptied first;
    // when elements are then waiting and a window is set, posts at once.
    void Subscribe(HWND window, bool clear)
    {
        HWND notified = 0;
        {
            std::lock_guard lock(m_lock);
            m_window = window;
            if (clear)
                m_items.clear();
            if (!m_items.empty())
                notified = window;
        }
        Post(notified);
    }

    std::size_t Size() const
    {
        std::lock_guard lock(m_lock);
        return m_items.size();
    }

private:
    std::deque<T> m_items;
};
