#pragma once

// A region as a list of disjoint rectangles: clipping regions of device contexts and the invalid
// regions of windows. Small by design: the panel's regions hold a handful of rectangles; past
// kMaxRects a union is widened to the bounding box (a conservative superset, never a loss).

#include "platform/gdi/GdiTypes.h"

#include <vector>

namespace platform {

class CRegion {
public:
    static constexpr std::size_t kMaxRects = 64;

    CRegion() = default;
    explicit CRegion(const RECT& r) { Set(r); }

    void Clear() { m_rects.clear(); }
    void Set(const RECT& r);
    bool IsEmpty() const { return m_rects.empty(); }
    const std::vector<RECT>& Rects() const { return m_rects; }
    RECT Bounds() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Kind() const;
    bool Contains(POINT p) const;

    void Union(const RECT& r);
    void Union(const CRegion& other);
    void Subtract(const RECT& r);
    void Subtract(const CRegion& other);
    void Intersect(const RECT& r);
    void Intersect(const CRegion& other);
    void Offset(LONG dx, LONG dy);

private:
    std::vector<RECT> m_rects;
};

}  // namespace platform
