#pragma once

// Saves a context's drawing state and clipping (CDC::SaveDC) for the life of the object and
// restores exactly that save when it ends, on every path out of the scope; saves taken inside the
// scope and not yet restored end with it. Drawing code that changes colours, the font or the
// clipping for a part of a paint keeps the rest of the paint unaffected:
//
//     {
//         const CSavedDC saved(dc);
//         dc.IntersectClipRect(cell);
//         dc.SetTextColor(colour);
//         ...  // any return leaves the context as it was
//     }

#include "platform/gdi/CDC.h"

namespace platform {

class CSavedDC {
public:
    explicit CSavedDC(CDC& dc) : m_dc(dc), m_level(dc.SaveDC()) {}
    ~CSavedDC() { (void)m_dc.RestoreDC(m_level); }
    CSavedDC(const CSavedDC&) = delete;
    CSavedDC& operator=(const CSavedDC&) = delete;

private:
    CDC& m_dc;
    int m_level;
};

}  // namespace platform
