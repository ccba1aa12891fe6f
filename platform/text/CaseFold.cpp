#include "platform/text/CaseFold.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {
namespace {

// One row: the upper-case units first..last fold by adding delta; with `alternating` only every
// second unit from first on is upper case and folds to the unit after it.
struct FoldRange {
    WChar first;
    WChar last;
    std::int16_t delta;
    bool alternating;
};

// Sorted by `first`, without overlaps (checked by the tests).
constexpr std::array<FoldRange, 27> kFoldRanges = {{
    {0x0041, 0x005A, 32, false},  // A-Z
    {0x00C0, 0x00D6, 32, false},  // Latin-1 letters before the multiplication sign
    {0x00D8, 0x00DE, 32, false},  // Latin-1 letters after it
    {0x0100, 0x012F, 1, true},    // Latin Extended-A pairs
    {0x0132, 0x0137, 1, true},     {0x0139, 0x0148, 1, true},   {0x014A, 0x0177, 1, true},
    {0x0178, 0x0178, -121, false},                               // Y with diaeresis -> U+00FF
    {0x0179, 0x017E, 1, true},     {0x0386, 0x0386, 38, false},  // Greek with tonos
    {0x0388, 0x038A, 37, false},   {0x038C, 0x038C, 64, false}, {0x038E, 0x038F, 63, false},
    {0x0391, 0x03A1, 32, false},                                                              // Greek capitals
    {0x03A3, 0x03AB, 32, false},   {0x03D8, 0x03EF, 1, true},   {0x0400, 0x040F, 80, false},  // Cyrillic
    {0x0410, 0x042F, 32, false},   {0x0460, 0x0481, 1, true},   {0x048A, 0x04BF, 1, true},
    {0x04C0, 0x04C0, 15, false},   {0x04C1, 0x04CE, 1, true},   {0x04D0, 0x052F, 1, true},
    {0x0531, 0x0556, 48, false},                                 // Armenian
    {0x1E00, 0x1E95, 1, true},                                   // Latin Extended Additional
    {0x1EA0, 0x1EFF, 1, true},     {0xFF21, 0xFF3A, 32, false},  // full-width A-Z
}};

}  // namespace

WChar FoldCase(WChar ch)
{
    if (ch < 0x80) {
        return (ch >= u'A' && ch <= u'Z') ? static_cast<WChar>(ch + 32) : ch;
    }
    const auto it = std::upper_bound(kFoldRanges.begin(), kFoldRanges.end(), ch,
                                     [](WChar c, const FoldRange& r) { return c < r.first; });
    if (it == kFoldRanges.begin()) {
        return ch;
    }
    const FoldRange& r = *(it - 1);
    if (ch > r.last) {
        return ch;
    }
    if (r.alternating) {
        return ((ch - r.first) % 2 == 0) ? static_cast<WChar>(ch + 1) : ch;
    }
    return static_cast<WChar>(ch + r.delta);
}

WString FoldCase(WStringView text)
{
    WString out(text);
    for (WChar& ch : out) {
        ch = FoldCase(ch);
    }
    return out;
}

int CompareNoCase(WStringView a, WStringView b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const WChar fa = FoldCase(a[i]);
        const WChar fb = FoldCase(b[i]);
        if (fa != fb) {
            return fa < fb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(WStringView a, WStringView b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }

bool StartsWithNoCase(WStringView text, WStringView prefix)
{
    return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace platform
