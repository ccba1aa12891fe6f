#pragma once

// Internal to CDC's sources: the scope of one drawing operation.

#include "platform/gdi/CDC.h"

#include <mutex>
#include <vector>

namespace platform {

// Holds the locks of the shared surfaces that one operation touches and reports the changed area
// of the destination once the locks are released.
class CDC::Access {
public:
    explicit Access(CDC& destination, const CDC* source = nullptr) : m_destination(destination)
    {
        CSharedSurface* a = destination.m_shared.get();
        CSharedSurface* b = source != nullptr ? source->m_shared.get() : nullptr;
        if (a != nullptr && b != nullptr && a != b) {
            m_first = std::unique_lock(a->Mutex(), std::defer_lock);
            m_second = std::unique_lock(b->Mutex(), std::defer_lock);
            std::lock(m_first, m_second);
        } else if (a != nullptr) {
            m_first = std::unique_lock(a->Mutex());
        } else if (b != nullptr) {
            m_first = std::unique_lock(b->Mutex());
        }
    }

    ~Access()
    {
        if (m_first.owns_lock())
            m_first.unlock();
        if (m_second.owns_lock())
            m_second.unlock();
        if (m_destination.m_shared && !IsRectEmpty(m_changed))
            m_destination.m_shared->Changed(m_changed);
    }

    void Touch(const RECT& r) { m_changed = UnionRect(m_changed, r); }

    // Calls `draw` with each non-empty part of `area` inside one of the clipping rectangles (in
    // target coordinates) and marks the part changed.
    template <class Draw>
    void ForEachPart(const std::vector<RECT>& clips, const RECT& area, Draw&& draw)
    {
        for (const RECT& clip : clips) {
            const RECT part = IntersectRect(area, clip);
            if (IsRectEmpty(part))
                continue;
            draw(part);
            Touch(part);
        }
    }

private:
    CDC& m_destination;
    std::unique_lock<std::mutex> m_first;
    std::unique_lock<std::mutex> m_second;
    RECT m_changed{};
};

}  // namespace platform
