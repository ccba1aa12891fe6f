/*
 * Turns an opened FreeType face into a font of one size, with its metrics fixed at construction
 * and its glyphs rendered to one-bit bitmaps when first asked for. ComputeMetrics sets the face's
 * size and slant, on which later rendering depends. GetGlyph looks in the cache and calls Render
 * on a miss; Advance and MeasurePrefixes take the same path, so measuring a text also fills the
 * cache. The cache and the face change without a lock, so calls on one font must not overlap.
 */
#include "platform/gdi/CFont.h"

#include "platform/gdi/CFontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

// Largest character height that a font is rendered at; larger requests are taken at this size.
constexpr double kMaxEmPixels = 480.0;
// Cell height of a font whose record asks for the default size (lfHeight 0).
constexpr double kDefaultCellPixels = 16.0;

LONG RoundToLong(double v) { return LONG(std::lround(v)); }

}  // namespace

// Takes over `face`, which the destructor closes. The 256 empty Latin entries must exist before
// the metrics are computed, as measuring 'x' there may already render into them.
CFont::CFont(std::shared_ptr<CFontLibrary> library, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
             FT_FaceRec_* face, const LOGFONT& logFont, WString family, bool emboldened, bool slanted)
    : m_library(std::move(library)),
      m_bytes(std::move(bytes)),
      m_face(face),
      m_logFont(logFont),
      m_family(std::move(family)),
      m_embolden(emboldened),
      m_slant(slanted),
      m_latin(256)
{
    ComputeMetrics();
}

CFont::~CFont()
{
    // FreeType reads a memory face from the given bytes without copying them, so the face is
    // closed here, while m_bytes and m_library are still alive.
    if (m_face != nullptr) {
        std::lock_guard lock(m_library->Mutex());
        FT_Done_Face(m_face);
    }
}

void CFont::ComputeMetrics()
{
    FT_Face face = m_face;
    const double upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // FreeType marks a missing OS/2 table with version 0xFFFF. The face's own ascender and
    // descender then stand in, the latter negated because it is negative below the baseline.
    const bool haveOs2 = os2 != nullptr && os2->version != 0xFFFF;
    double winAscent = haveOs2 ? os2->usWinAscent : face->ascender;
    double winDescent = haveOs2 ? os2->usWinDescent : -face->descender;
    if (winAscent + winDescent <= 0) {
        winAscent = upem * 0.8;
        winDescent = upem * 0.2;
    }
    const double cellUnits = winAscent + winDescent;

    const LONG height = m_logFont.lfHeight;
    double em = 0;
    LONG ascent = 0;
    LONG descent = 0;
    // A negative height asks for the character height, a positive one for the cell. With 2048
    // units per em and Windows metrics 1854 and 434, -16 gives em 16, ascent 14 and descent 3, a
    // cell of 17; +16 gives em 14.3, ascent 13 and descent 16 - 13 = 3.
    if (height < 0) {
        em = std::min(double(-double(height)), kMaxEmPixels);
        ascent = RoundToLong(winAscent * em / upem);
        descent = RoundToLong(winDescent * em / upem);
    } else {
        double cell = height > 0 ? double(height) : kDefaultCellPixels;
        em = cell * upem / cellUnits;
        if (em > kMaxEmPixels) {
            em = kMaxEmPixels;
            cell = em * cellUnits / upem;
        }
        const LONG cellPixels = RoundToLong(cell);
        ascent = RoundToLong(winAscent * cell / cellUnits);
        descent = cellPixels - ascent;
    }
    em = std::max(em, 1.0);
    // At 72 dpi a point is a pixel, so the size is em in 1/64 pixels. Size and slant must be set
    // before Advance(U'x') below, whose glyph stays cached.
    FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(em * 64.0)), 72, 72);
    if (m_slant) {
        // The slant of a synthesised italic: about 12 degrees.
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
    }

    m_metrics = TEXTMETRIC{};
    m_metrics.tmAscent = ascent;
    m_metrics.tmDescent = descent;
    m_metrics.tmHeight = ascent + descent;
    m_metrics.tmInternalLeading = std::max<LONG>(0, m_metrics.tmHeight - RoundToLong(em));
    if (hhea != nullptr) {
        const double gap = hhea->Line_Gap - (cellUnits - (hhea->Ascender - hhea->Descender));
        m_metrics.tmExternalLeading = std::max<LONG>(0, RoundToLong(gap * em / upem));
    }
    m_metrics.tmMaxCharWidth = RoundToLong(face->max_advance_width * em / upem);
    m_metrics.tmAveCharWidth =
        haveOs2 && os2->xAvgCharWidth > 0 ? RoundToLong(os2->xAvgCharWidth * em / upem) : Advance(U'x');
    m_metrics.tmWeight = m_logFont.lfWeight <= 0 ? FW_NORMAL : m_logFont.lfWeight;
    m_metrics.tmItalic = m_logFont.lfItalic != 0 ? 1 : 0;
    m_metrics.tmPitchAndFamily = m_logFont.lfPitchAndFamily;
}

const CFont::Glyph& CFont::GetGlyph(char32_t codePoint)
{
    if (codePoint < 256) {
        Glyph& glyph = m_latin[codePoint];
        if (!glyph.loaded)
            Render(codePoint, glyph);
        return glyph;
    }
    if (auto it = m_others.find(codePoint); it != m_others.end())
        return it->second;
    // Checked before the insertion, so the count stays within its limit while the bytes can pass
    // theirs by one glyph.
    if (m_others.size() >= kMaxOtherGlyphs || m_othersBytes >= kMaxOtherGlyphBytes) {
        m_others.clear();
        m_othersBytes = 0;
    }
    Glyph& glyph = m_others[codePoint];
    Render(codePoint, glyph);
    m_othersBytes += glyph.bits.size();
    return glyph;
}

void CFont::Render(char32_t codePoint, Glyph& glyph)
{
    glyph = Glyph{};
    // Set before the early returns, so a glyph that cannot be rendered is kept as it is and not
    // tried again.
    glyph.loaded = true;
    if (codePoint < 0x20)
        return;
    FT_Face face = m_face;
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    FT_Int32 flags = FT_LOAD_TARGET_MONO;
    if (m_embolden || m_slant)
        flags |= FT_LOAD_NO_BITMAP;
    if (FT_Load_Glyph(face, index, flags) != 0)
        return;
    FT_GlyphSlot slot = face->glyph;
    if (m_embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_EmboldenXY(&slot->outline, 64, 0);
    // Rounds 1/64 pixels to whole ones: 7.5 pixels are 480, and (480 + 32) >> 6 is 8. The extra
    // pixel matches the emboldening by 64/64 above. The advance is kept even when no bitmap
    // follows, as for a space.
    glyph.advance = std::int16_t(((slot->advance.x + 32) >> 6) + (m_embolden ? 1 : 0));
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
        return;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.width == 0 || bitmap.rows == 0)
        return;
    glyph.left = std::int16_t(slot->bitmap_left);
    glyph.top = std::int16_t(slot->bitmap_top);
    glyph.width = std::int16_t(bitmap.width);
    glyph.rows = std::int16_t(bitmap.rows);
    const int pitch = glyph.Pitch();
    glyph.bits.assign(std::size_t(pitch) * bitmap.rows, 0);
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        const unsigned char* src = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
        std::memcpy(glyph.bits.data() + std::size_t(y) * std::size_t(pitch), src, std::size_t(pitch));
    }
}

int CFont::MeasurePrefixes(WStringView text, std::vector<int>* prefix)
{
    if (prefix != nullptr)
        prefix->resize(text.size());
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            if (prefix != nullptr)
                (*prefix)[i] = width;
            // The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate
            // without its partner skips this and is measured as a code point of its own.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        width += Advance(cp);
        if (prefix != nullptr)
            (*prefix)[i] = width;
    }
    return width;
}

}  // namespace platform
