#pragma once

// A font at one size: a TrueType face of the font table rendered monochrome (as on the panel)
// through FreeType, with a cache of rendered glyphs. Made by CFontTable::CreateFont; a font is
// used by one thread at a time (the fonts of the user interface live on its thread).
//
// Metrics follow the platform's rules: the cell height is ascent + descent from the face's
// Windows metrics, the internal leading is the cell height minus the character height, the
// external leading the line gap the face asks for beyond the cell. Advances are whole pixels
// (hinted), so the extent of a text is the sum of its characters' advances. Control characters
// (below U+0020) have no glyph and no width.

#include "platform/gdi/LogFont.h"
#include "platform/text/WideString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;

namespace platform {

class CFontLibrary;

class CFont {
public:
    // One rendered glyph: 1 bit per pixel, rows of (width + 7) / 8 bytes, most significant bit
    // first; `left` and `top` place it relative to the pen on the baseline.
    struct Glyph {
        std::int16_t left = 0;
        std::int16_t top = 0;
        std::int16_t width = 0;
        std::int16_t rows = 0;
        std::int16_t advance = 0;
        bool loaded = false;
        std::vector<std::uint8_t> bits;
        int Pitch() const { return (width + 7) / 8; }
    };

    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    const LOGFONT& LogFont() const { return m_logFont; }
    // The family that was chosen (the fallback's when the asked face was missing).
    const WString& FamilyName() const { return m_family; }
    const TEXTMETRIC& Metrics() const { return m_metrics; }

    // Code points from 256 up are cached up to these limits; past them the cache of such glyphs
    // starts again empty, so texts from outside cannot make it grow without bound.
    static constexpr std::size_t kMaxOtherGlyphs = 1024;
    static constexpr std::size_t kMaxOtherGlyphBytes = std::size_t(1) << 20;

    // The glyph of a code point, rendered on first use. The reference is valid until the next
    // call.
    const Glyph& GetGlyph(char32_t codePoint);
    int Advance(char32_t codePoint) { return GetGlyph(codePoint).advance; }

    // Extent after every character: prefix[i] is the width of text[0..i]. The second unit of a
    // surrogate pair carries the pair's width, the first none. Returns the whole width.
    int MeasurePrefixes(WStringView text, std::vector<int>* prefix);
    // The number of glyphs of code points from 256 up that the cache holds now.
    std::size_t CachedOtherGlyphs() const { return m_others.size(); }

private:
    friend class CFontTable;
    CFont(std::shared_ptr<CFontLibrary> library, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
          FT_FaceRec_* face, const LOGFONT& logFont, WString family, bool emboldened, bool slanted);
    void ComputeMetrics();
    void Render(char32_t codePoint, Glyph& glyph);

    std::shared_ptr<CFontLibrary> m_library;
    std::shared_ptr<const std::vector<std::uint8_t>> m_bytes;
    FT_FaceRec_* m_face = nullptr;
    LOGFONT m_logFont;
    WString m_family;
    bool m_embolden = false;
    bool m_slant = false;
    TEXTMETRIC m_metrics;
    std::vector<Glyph> m_latin;  // code points below 256
    std::unordered_map<char32_t, Glyph> m_others;
    std::size_t m_othersBytes = 0;  // bitmap bytes held by m_others
};

}  // namespace platform
