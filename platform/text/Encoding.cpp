/*
 * Converts between UTF-16 text and Windows-1252, UTF-8 and UTF-16 little-endian bytes. The
 * functions keep no state; each makes one pass over its input and builds a new string. The UTF-8
 * directions go through whole code points, using AppendUtf16 and AppendUtf8, while the others work
 * unit by unit, except that WideToCp1252 takes a surrogate pair as one character.
 */
#include "platform/text/Encoding.h"

#include <array>

namespace platform {
namespace {

// Code points of the bytes 0x80..0x9F; the other bytes are their own code points.
constexpr std::array<WChar, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

bool IsHighSurrogate(WChar ch) { return ch >= 0xD800 && ch <= 0xDBFF; }
bool IsLowSurrogate(WChar ch) { return ch >= 0xDC00 && ch <= 0xDFFF; }

// Does not check `cp`: the caller must have replaced lone surrogates already, as WideToUtf8 does.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // For example, U+20AC gives E2 82 AC: the top 4 bits, then two groups of 6.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendUtf16(WString& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<WChar>(cp));
    } else {
        // For example, U+1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and lower ten
        // bits 0x200 give DE00.
        cp -= 0x10000;
        out.push_back(static_cast<WChar>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<WChar>(0xDC00 + (cp & 0x3FF)));
    }
}

}  // namespace

WChar Cp1252ToWideChar(std::uint8_t byte)
{
    if (byte >= 0x80 && byte <= 0x9F) {
        return kCp1252High[byte - 0x80];
    }
    return byte;
}

std::uint8_t WideCharToCp1252(WChar ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        return static_cast<std::uint8_t>(ch);
    }
    // The table holds the undefined bytes as themselves, so U+0081 goes back to 0x81 and every
    // byte survives a round trip. U+0080 is not in the table and becomes '?'.
    for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == ch) {
            return static_cast<std::uint8_t>(0x80 + i);
        }
    }
    return '?';
}

WString Cp1252ToWide(std::string_view bytes)
{
    WString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        out.push_back(Cp1252ToWideChar(static_cast<std::uint8_t>(c)));
    }
    return out;
}

std::string WideToCp1252(WStringView text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const WChar ch = text[i];
        // A lone surrogate fails this test and becomes '?' through WideCharToCp1252, as it is in
        // no table entry.
        if (IsHighSurrogate(ch) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            ++i;  // one character beyond the code page: one '?'
            out.push_back('?');
            continue;
        }
        out.push_back(static_cast<char>(WideCharToCp1252(ch)));
    }
    return out;
}

WString Utf8ToWide(std::string_view bytes)
{
    WString out;
    // Enough for any input, because no sequence yields more units than it has bytes: four bytes
    // give at most two units.
    out.reserve(bytes.size());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b0 = static_cast<std::uint8_t>(bytes[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        // Lead byte: the sequence length and the allowed range of the second byte (which rules
        // out overlong forms, surrogates and values above U+10FFFF).
        int length = 0;
        std::uint8_t lo = 0x80;
        std::uint8_t hi = 0xBF;
        char32_t cp = 0;
        // C0 and C1 are left out because they could only begin overlong forms of ASCII.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0F;
            // E0 9F BF would be an overlong U+07FF, and ED A0 80 would be the surrogate U+D800.
            if (b0 == 0xE0)
                lo = 0xA0;
            if (b0 == 0xED)
                hi = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07;
            // F0 8F BF BF would be an overlong U+FFFF, and F4 90 80 80 would be U+110000, just
            // past the last code point.
            if (b0 == 0xF0)
                lo = 0x90;
            if (b0 == 0xF4)
                hi = 0x8F;
        } else {
            out.push_back(kReplacementChar);  // stray continuation byte or invalid lead
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool complete = true;
        for (int k = 1; k < length; ++k, ++j) {
            if (j >= n) {
                complete = false;
                break;
            }
            const auto b = static_cast<std::uint8_t>(bytes[j]);
            // Only the second byte has a narrowed range; later ones take any continuation byte.
            const std::uint8_t min = (k == 1) ? lo : 0x80;
            const std::uint8_t max = (k == 1) ? hi : 0xBF;
            if (b < min || b > max) {
                complete = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!complete) {
            // The maximal subpart read so far becomes one replacement; decoding goes on at the
            // byte that broke it.
            out.push_back(kReplacementChar);
            // `j` is at least `i + 1`, so decoding advances. E2 82 41 gives one U+FFFD and then
            // 'A', while ED A0 80 gives three, as A0 and 80 are then stray bytes.
            i = j;
            continue;
        }
        AppendUtf16(out, cp);
        i = j;
    }
    return out;
}

std::string WideToUtf8(WStringView text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const WChar ch = text[i];
        if (IsHighSurrogate(ch) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // For D83D DE00 this is 0x10000 + 0xF400 + 0x200 = 0x1F600.
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(ch) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else if (IsHighSurrogate(ch) || IsLowSurrogate(ch)) {
            AppendUtf8(out, kReplacementChar);
        } else {
            AppendUtf8(out, ch);
        }
    }
    return out;
}

WString Utf16LeToWide(std::span<const std::uint8_t> bytes)
{
    WString out;
    out.reserve(bytes.size() / 2);
    // Testing `i + 1` rather than `size() - 1` also holds for empty input, where the subtraction
    // would wrap.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        out.push_back(static_cast<WChar>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return out;
}

std::vector<std::uint8_t> WideToUtf16Le(WStringView text)
{
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 2);
    for (WChar ch : text) {
        // Low byte first whatever the host's byte order: U+20AC becomes AC 20.
        out.push_back(static_cast<std::uint8_t>(ch & 0xFF));
        out.push_back(static_cast<std::uint8_t>(ch >> 8));
    }
    return out;
}

}  // namespace platform
