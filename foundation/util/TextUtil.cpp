/*
 * Splits, trims, compares and formats wide text. Trimming works on views into the caller's text,
 * and the public functions copy the result into a string of their own. Number formatting checks a
 * conversion by hand before snprintf sees it, then widens the characters it gets back.
 */
#include "foundation/util/TextUtil.h"

#include <cstdio>

namespace {

bool IsTrimSpace(WChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

WStringView TrimView(WStringView text)
{
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && IsTrimSpace(text[first]))
        ++first;
    // Stopping at first keeps the length from going negative: a text of blanks only gives an empty
    // view.
    while (end > first && IsTrimSpace(text[end - 1]))
        --end;
    return text.substr(first, end - first);
}

// Length of a conversion "%[flags][width][h|l]<d|i|u|x|X>" at the start of `spec` (just behind
// the '%'), or 0 when it is not such a conversion.
std::size_t IntegerConversionLength(WStringView spec)
{
    std::size_t i = 0;
    // Zeros in front are taken as flags, so in "02X" the 0 is a flag, the 2 is the width and the
    // length is 3.
    while (i < spec.size() &&
           (spec[i] == u'-' || spec[i] == u'+' || spec[i] == u' ' || spec[i] == u'0' || spec[i] == u'#'))
        ++i;
    std::size_t digits = 0;
    // A third width digit is left over and fails the letter test below, so "100d" is no
    // conversion.
    while (i < spec.size() && spec[i] >= u'0' && spec[i] <= u'9' && digits < 2) {
        ++i;
        ++digits;
    }
    // One size letter at most is accepted; "lld" therefore gives 0.
    if (i < spec.size() && (spec[i] == u'h' || spec[i] == u'l'))
        ++i;
    if (i < spec.size() &&
        (spec[i] == u'd' || spec[i] == u'i' || spec[i] == u'u' || spec[i] == u'x' || spec[i] == u'X'))
        return i + 1;
    return 0;
}

}  // namespace

int SplitText(WString& text, WString& token, WStringView separators, int options)
{
    token.clear();
    const std::size_t p = text.find_first_of(separators);
    if (p == WString::npos) {
        // Text that ends in a separator yields no final empty token: "a;" split at ";" gives "a",
        // then 0.
        if (text.empty())
            return 0;
        token = (options & SplitTrimToken) ? WString(TrimView(text)) : text;
        text.clear();
        return 1;
    }
    const WStringView before = WStringView(text).substr(0, p);
    const WStringView after = WStringView(text).substr(p + 1);
    // Both views point into the text, so the token must be copied out before the text is
    // overwritten.
    token = (options & SplitTrimToken) ? WString(TrimView(before)) : WString(before);
    text = (options & SplitTrimRest) ? WString(TrimView(after)) : WString(after);
    return 1;
}

WString TrimText(WStringView text, std::size_t first, std::ptrdiff_t end)
{
    std::size_t last = end < 0 ? text.size() : static_cast<std::size_t>(end);
    if (last > text.size())
        last = text.size();
    if (first >= last)
        return {};
    return WString(TrimView(text.substr(first, last - first)));
}

int CompareTextEnd(WStringView a, WStringView b)
{
    // This test also keeps the subtraction below from wrapping. An empty b matches any a.
    if (a.size() < b.size())
        return -1;
    const WStringView tail = a.substr(a.size() - b.size());
    for (std::size_t i = 0; i < b.size(); ++i) {
        const auto x = static_cast<std::uint16_t>(tail[i]);
        const auto y = static_cast<std::uint16_t>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

WString FormatNumberText(std::int32_t number, WStringView format)
{
    WString out;
    // Eleven characters hold the longest plain decimal value, -2147483648.
    out.reserve(format.size() + 11);
    bool converted = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        // Later conversions are treated as plain text, so "%d/%d" with 7 gives "7/%d".
        const std::size_t length = converted ? 0 : IntegerConversionLength(format.substr(i + 1));
        // Just the "%" is copied here; the characters behind it follow in the next passes.
        if (length == 0) {
            out += format[i];
            continue;
        }
        // The conversion was checked above, so it is safe to hand to snprintf; the size modifier
        // is dropped because the number is always a 32-bit int.
        char spec[16] = {'%'};
        std::size_t n = 1;
        for (std::size_t k = 0; k < length; ++k) {
            const WChar c = format[i + 1 + k];
            if (c != u'h' && c != u'l')
                spec[n++] = static_cast<char>(c);
        }
        spec[n] = '\0';
        // Room for the widest conversion: a width of 99 and a sign.
        char digits[112];
        // The index i is still at the "%", so adding the length reaches the conversion letter: for
        // "%02X" that is i + 3.
        const WChar conversion = format[i + length];
        // The argument type has to match the conversion. As unsigned, -1 with "%X" gives
        // "FFFFFFFF".
        const int written = (conversion == u'd' || conversion == u'i')
                                ? std::snprintf(digits, sizeof digits, spec, number)
                                : std::snprintf(digits, sizeof digits, spec, static_cast<unsigned>(number));
        for (int k = 0; k < written && k < static_cast<int>(sizeof digits) - 1; ++k)
            out += static_cast<WChar>(digits[k]);
        converted = true;
        // This lands on the conversion letter, and the loop's own increment steps past it.
        i += length;
    }
    return out;
}

bool StartsWith(WStringView a, WStringView b) { return a.size() >= b.size() && a.substr(0, b.size()) == b; }

// The size test must come first, as the subtraction would wrap for a shorter a.
bool EndsWith(WStringView a, WStringView b) { return a.size() >= b.size() && a.substr(a.size() - b.size()) == b; }
