/*
 * Keeps an area as a list of non-overlapping rectangles and applies set operations to it one
 * rectangle at a time. Union and Subtract share AppendDifference, which cuts one rectangle out of
 * another: Subtract cuts from the held rectangles, Union from the new one. Empty rectangles are
 * not stored, so an empty list means an empty region.
 */
#include "platform/gdi/CRegion.h"

namespace platform {
namespace {

// Appends the parts of `r` that lie outside `cut` (at most four bands).
void AppendDifference(std::vector<RECT>& out, const RECT& r, const RECT& cut)
{
    const RECT common = IntersectRect(r, cut);
    if (IsRectEmpty(common)) {
        out.push_back(r);
        return;
    }
    // The top and bottom bands take the full width, the side bands only the height of `common`, so
    // the pieces do not overlap. Cutting 3,3,6,6 from 0,0,10,10 gives 0,0,10,3 then 0,6,10,10 then
    // 0,3,3,6 and 6,3,10,6.
    if (r.top < common.top)
        out.push_back(RECT{r.left, r.top, r.right, common.top});
    if (common.bottom < r.bottom)
        out.push_back(RECT{r.left, common.bottom, r.right, r.bottom});
    if (r.left < common.left)
        out.push_back(RECT{r.left, common.top, common.left, common.bottom});
    if (common.right < r.right)
        out.push_back(RECT{common.right, common.top, r.right, common.bottom});
}

}  // namespace

void CRegion::Set(const RECT& r)
{
    m_rects.clear();
    if (!IsRectEmpty(r))
        m_rects.push_back(r);
}

RECT CRegion::Bounds() const
{
    RECT b{};
    for (const RECT& r : m_rects)
        b = UnionRect(b, r);
    return b;
}

int CRegion::Kind() const
{
    if (m_rects.empty())
        return NULLREGION;
    return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool CRegion::Contains(POINT p) const
{
    for (const RECT& r : m_rects) {
        if (PtInRect(r, p))
            return true;
    }
    return false;
}

void CRegion::Union(const RECT& r)
{
    if (IsRectEmpty(r))
        return;
    // Add only the parts of r that no rectangle holds yet, so the list stays disjoint.
    std::vector<RECT> pieces{r};
    // Each pass keeps what is left of r outside one more held rectangle; an r that is wholly
    // covered leaves the region unchanged.
    for (const RECT& have : m_rects) {
        std::vector<RECT> rest;
        for (const RECT& piece : pieces)
            AppendDifference(rest, piece, have);
        pieces.swap(rest);
        if (pieces.empty())
            return;
    }
    m_rects.insert(m_rects.end(), pieces.begin(), pieces.end());
    if (m_rects.size() > kMaxRects)
        Set(Bounds());
}

void CRegion::Union(const CRegion& other)
{
    for (const RECT& r : other.m_rects)
        Union(r);
}

void CRegion::Subtract(const RECT& r)
{
    if (IsRectEmpty(r) || m_rects.empty())
        return;
    std::vector<RECT> out;
    out.reserve(m_rects.size() + 4);
    // The list may grow past kMaxRects here; widening it to the bounds would bring back the area
    // just removed.
    for (const RECT& have : m_rects)
        AppendDifference(out, have, r);
    m_rects.swap(out);
}

void CRegion::Subtract(const CRegion& other)
{
    for (const RECT& r : other.m_rects)
        Subtract(r);
}

void CRegion::Intersect(const RECT& r)
{
    std::vector<RECT> out;
    out.reserve(m_rects.size());
    for (const RECT& have : m_rects) {
        const RECT common = IntersectRect(have, r);
        if (!IsRectEmpty(common))
            out.push_back(common);
    }
    m_rects.swap(out);
}

void CRegion::Intersect(const CRegion& other)
{
    std::vector<RECT> out;
    for (const RECT& a : m_rects) {
        for (const RECT& b : other.m_rects) {
            // Both lists are disjoint, so the pairwise overlaps are too and need no further
            // cutting.
            const RECT common = IntersectRect(a, b);
            if (!IsRectEmpty(common))
                out.push_back(common);
        }
    }
    m_rects.swap(out);
}

void CRegion::Offset(LONG dx, LONG dy)
{
    for (RECT& r : m_rects)
        r = OffsetRect(r, dx, dy);
}

}  // namespace platform
