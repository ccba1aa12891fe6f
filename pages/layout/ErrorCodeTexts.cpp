/*
 * Turns a language's "@ErrorCode." keys into a list of codes with their descriptions.
 * ListErrorCodes walks from the first key with the prefix and lets ParseErrorCodeKey take each key
 * apart; this relies on keys of one prefix standing next to each other.
 */
#include "pages/layout/ErrorCodeTexts.h"

#include "core/texts/Texts.h"
#include "foundation/files/CLanguageDb.h"

namespace {

constexpr WStringView kPrefix = u"@ErrorCode.";

}  // namespace

std::optional<ErrorCodeKey> ParseErrorCodeKey(WStringView key)
{
    if (!key.starts_with(kPrefix)) {
        return std::nullopt;
    }
    std::size_t at = kPrefix.size();
    std::uint64_t code = 0;
    const std::size_t first = at;
    while (at < key.size() && key[at] >= u'0' && key[at] <= u'9') {
        code = code * 10 + std::uint64_t(key[at] - u'0');
        // Checked after every digit, so the 64-bit value cannot wrap: 4294967295 passes,
        // 4294967296 gives nothing.
        if (code > UINT32_MAX) {
            return std::nullopt;
        }
        ++at;
    }
    // Refuses "@ErrorCode..Desc" (no digit), "@ErrorCode.12" (no dot after the code) and
    // "@ErrorCode.12abc.Desc" (stopped at the "a").
    if (at == first || at >= key.size() || key[at] != u'.') {
        return std::nullopt;
    }
    // The rest is a view into `key` and lives no longer than its characters.
    return ErrorCodeKey{std::uint32_t(code), key.substr(at + 1)};
}

std::vector<ErrorCodeText> ListErrorCodes(const CLanguageDb& language)
{
    std::vector<ErrorCodeText> codes;
    const std::int32_t first = language.FindPrefix(kPrefix);
    if (first < 0) {
        return codes;
    }
    for (std::int32_t i = first; i < language.Count(); ++i) {
        const std::optional<WStringView> key = language.KeyAt(i);
        if (!key.has_value() || !key->starts_with(kPrefix)) {
            break;
        }
        const std::optional<ErrorCodeKey> parsed = ParseErrorCodeKey(*key);
        if (parsed.has_value() && parsed->rest == u"Desc") {
            codes.push_back({parsed->code, FlattenText(language.TextAt(i).value_or(WStringView()))});
        }
    }
    return codes;
}
