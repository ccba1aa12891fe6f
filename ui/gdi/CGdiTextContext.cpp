/*
 * Selects one font description at several heights into a device context and remembers the font to
 * put back. SelectStyleFont fetches each size on first use and then reads its metrics, so Metrics
 * and LineSpacing are meaningful only after a successful selection.
 */
#include "ui/gdi/CGdiTextContext.h"

#include "ui/gdi/CFontCache.h"

namespace {

// In single precision on purpose: in double, -20 x 0.9 is just above -18 and truncates to -17.
constexpr std::array<float, CGdiTextContext::kSizes> kSizeFactors{1.0f, 0.9f, 0.8f, 0.7f};

}  // namespace

CGdiTextContext::CGdiTextContext(platform::CDC& dc, const LOGFONT& description, COLORREF color, WStringView face)
    : m_dc(dc), m_color(color), m_baseHeight(description.lfHeight), m_description(description)
{
    if (!face.empty()) {
        platform::SetFaceName(m_description, face);
        m_description.lfPitchAndFamily = 0;
    }
}

LONG CGdiTextContext::ScaledHeight(LONG baseHeight, int index)
{
    const float product = float(baseHeight) * kSizeFactors[std::size_t(index)];
    return LONG(product);
}

bool CGdiTextContext::SelectStyleFont(int index)
{
    if (index < 0 || index >= kSizes)
        return false;
    platform::CFont*& font = m_fonts[std::size_t(index)];
    if (font == nullptr) {
        // Scaled from the kept base height, since lfHeight still holds the size made last. The
        // cache owns the font; only its pointer is kept here.
        m_description.lfHeight = ScaledHeight(m_baseHeight, index);
        font = GetCachedFont(m_description);
        if (font == nullptr)
            return false;
    }
    platform::CFont* replaced = m_dc.SelectFont(font);
    // Only the first selection records the replaced font; later ones replace a font of this
    // object.
    if (!m_selected) {
        m_previous = replaced;
        m_selected = true;
    }
    return m_dc.GetTextMetrics(m_metrics);
}

void CGdiTextContext::Restore()
{
    // A second Restore does nothing, and a selection after it records the context's font anew.
    if (m_selected) {
        (void)m_dc.SelectFont(m_previous);
        m_selected = false;
    }
}
