#pragma once

// One text drawing operation on a device context: a font description in four sizes (its height
// times 1.0, 0.9, 0.8 and 0.7), the text colour, and the metrics of the size selected last. The
// sizes are made lazily through the font cache. The font that the context held before the first
// selection is put back by Restore and by the destructor. User-interface thread only.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/LogFont.h"
#include "platform/text/WideString.h"

#include <array>

class CGdiTextContext {
public:
    static constexpr int kSizes = 4;

    // `face`, when not empty, replaces the description's face name (cut to 31 characters, the
    // rest zero-filled) and clears its pitch and family.
    CGdiTextContext(platform::CDC& dc, const LOGFONT& description, COLORREF color, WStringView face = {});
    ~CGdiTextContext() { Restore(); }
    CGdiTextContext(const CGdiTextContext&) = delete;
    CGdiTextContext& operator=(const CGdiTextContext&) = delete;

    // The height of size `index` for a base height: the product in single precision, truncated
    // toward zero (-20 gives -20, -18, -16, -14).
    static LONG ScaledHeight(LONG baseHeight, int index);

    // Selects size 0 to 3 (others do nothing) and reads its metrics. False when the font
    // cannot be made (the font table has no face).
    bool SelectStyleFont(int index);
    // Puts back the font that the context held before the first selection.
    void Restore();

    platform::CDC& DC() const { return m_dc; }
    COLORREF Color() const { return m_color; }
    const TEXTMETRIC& Metrics() const { return m_metrics; }
    // The distance from one line to the next: the line height plus the external leading.
    int LineSpacing() const { return m_metrics.tmHeight + m_metrics.tmExternalLeading; }
    const LOGFONT& Description() const { return m_description; }

private:
    platform::CDC& m_dc;
    platform::CFont* m_previous = nullptr;
    bool m_selected = false;
    COLORREF m_color;
    std::array<platform::CFont*, kSizes> m_fonts{};
    LONG m_baseHeight;
    LOGFONT m_description;
    TEXTMETRIC m_metrics;
};
