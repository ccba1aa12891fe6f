#include "core/users/CPassword.h"

#include <sodium.h>

#include <charconv>
#include <string_view>
#include <vector>

#include "foundation/util/PasswordHashText.h"
#include "foundation/util/Scramble.h"
#include "platform/text/Encoding.h"

namespace {

// The byte table of the older scrambled form's round function.
constexpr std::uint8_t kScrambleTable[16] = {0x3A, 0xC5, 0x1F, 0x97, 0x6D, 0x02, 0xB8, 0x44,
                                             0xE9, 0x71, 0x2C, 0xD6, 0x58, 0x8B, 0xF3, 0x0E};

std::uint32_t ScrambleRoundFunction(std::uint32_t byte, std::uint32_t round, std::uint32_t position, std::uint32_t)
{
    return kScrambleTable[(byte + round + position) & 0x0F];
}

bool SodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The cost a stored hash may name. A hash names its own memory and time cost, and a store can
// come from a settings import, so a crafted one could otherwise hold the panel at a log-on for
// minutes or exhaust its memory. The limits leave room far above the interactive cost that the
// panel writes (64 MiB, two passes) and the argon2 command's defaults.
constexpr std::uint64_t kMaxMemoryKiB = 256 * 1024;
constexpr std::uint64_t kMaxPasses = 16;
constexpr std::uint64_t kMaxLanes = 8;

// Reads "name=number" at `at` of the hash string, moving past it.
bool ReadCost(std::string_view text, std::size_t& at, char name, std::uint64_t& value)
{
    if (at + 2 > text.size() || text[at] != name || text[at + 1] != '=') {
        return false;
    }
    at += 2;
    const char* first = text.data() + at;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc() || end == first) {
        return false;
    }
    at += static_cast<std::size_t>(end - first);
    return true;
}

// Whether a hash string ("$argon2id$v=19$m=65536,t=2,p=1$...") names a cost within the limits.
bool HasAcceptableCost(std::string_view hash)
{
    const std::size_t params = hash.find("$m=");
    if (params == std::string_view::npos) {
        return false;
    }
    std::size_t at = params + 1;
    std::uint64_t memory = 0;
    std::uint64_t passes = 0;
    std::uint64_t lanes = 0;
    if (!ReadCost(hash, at, 'm', memory) || at >= hash.size() || hash[at++] != ',' ||
        !ReadCost(hash, at, 't', passes) || at >= hash.size() || hash[at++] != ',' || !ReadCost(hash, at, 'p', lanes)) {
        return false;
    }
    return memory <= kMaxMemoryKiB && passes >= 1 && passes <= kMaxPasses && lanes >= 1 && lanes <= kMaxLanes;
}

}  // namespace

bool IsPasswordHash(WStringView stored) { return StartsAsPasswordHash(stored); }

WString DecodeLegacyPassword(WStringView stored)
{
    if (stored.empty() || stored.front() != u'0') {
        return WString(stored);
    }
    const std::size_t units = (stored.size() - 1) / 3;
    std::vector<std::uint8_t> bytes(2 * units);
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t c0 = static_cast<std::uint32_t>(stored[1 + 3 * i] - u'0') & 0x3F;
        const std::uint32_t c1 = static_cast<std::uint32_t>(stored[2 + 3 * i] - u'0') & 0x1F;
        const std::uint32_t c2 = static_cast<std::uint32_t>(stored[3 + 3 * i] - u'0') & 0x1F;
        const std::uint32_t unit = c0 + c1 * 64 + c2 * 2048;
        bytes[2 * i] = static_cast<std::uint8_t>(unit);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(unit >> 8);
    }
    if (units > 0 &&
        UnscrambleBuffer(bytes.data(), static_cast<std::ptrdiff_t>(bytes.size()), ScrambleRoundFunction) == 0) {
        return {};
    }
    return platform::Utf16LeToWide(bytes);
}

WString EncodeLegacyPassword(WStringView plain)
{
    if (plain.empty()) {
        return {};
    }
    std::vector<std::uint8_t> bytes = platform::WideToUtf16Le(plain);
    if (ScrambleBuffer(bytes.data(), static_cast<std::ptrdiff_t>(bytes.size()), ScrambleRoundFunction) == 0) {
        return {};
    }
    WString text = u"0";
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const std::uint32_t unit = bytes[i] | (bytes[i + 1] << 8);
        text.push_back(static_cast<WChar>(u'0' + (unit & 0x3F)));
        text.push_back(static_cast<WChar>(u'0' + ((unit >> 6) & 0x1F)));
        text.push_back(static_cast<WChar>(u'0' + ((unit >> 11) & 0x1F)));
    }
    return text;
}

CPassword CPassword::Locked()
{
    CPassword password;
    password.m_state = State::Locked;
    return password;
}

CPassword CPassword::FromPlain(WStringView plain)
{
    CPassword password;
    if (plain.empty()) {
        return password;
    }
    const std::string utf8 = platform::WideToUtf8(plain);
    char hash[crypto_pwhash_STRBYTES];
    if (!SodiumReady() || crypto_pwhash_str(hash, utf8.data(), utf8.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                            crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return Locked();
    }
    password.m_state = State::Hash;
    password.m_hash = hash;
    return password;
}

CPassword CPassword::FromStored(WStringView stored, bool* wasLegacy)
{
    if (wasLegacy != nullptr) {
        *wasLegacy = false;
    }
    if (stored.empty()) {
        return {};
    }
    if (IsPasswordHash(stored)) {
        CPassword password;
        password.m_hash = platform::WideToUtf8(stored);
        // A hash that names a cost beyond the limits is kept as it is but never checked.
        password.m_state = HasAcceptableCost(password.m_hash) ? State::Hash : State::Locked;
        return password;
    }
    if (wasLegacy != nullptr) {
        *wasLegacy = true;
    }
    CPassword password = FromPlain(DecodeLegacyPassword(stored));
    if (password.IsLocked()) {
        // No hash could be made: the older text is kept as it was read (it is written back
        // unchanged and converted at a later start), so the account never loses its password.
        password.m_hash = platform::WideToUtf8(stored);
    }
    return password;
}

bool CPassword::Verify(WStringView typed) const
{
    switch (m_state) {
    case State::None:
        return typed.empty();
    case State::Locked:
        return false;
    case State::Hash:
        break;
    }
    if (!SodiumReady()) {
        return false;
    }
    const std::string utf8 = platform::WideToUtf8(typed);
    return crypto_pwhash_str_verify(m_hash.c_str(), utf8.data(), utf8.size()) == 0;
}

bool CPassword::MatchesStored(WStringView stored) const
{
    if (!IsPasswordHash(stored)) {
        return Verify(DecodeLegacyPassword(stored));
    }
    if (m_state != State::Hash) {
        return false;
    }
    const std::string other = platform::WideToUtf8(stored);
    return other.size() == m_hash.size() && sodium_memcmp(other.data(), m_hash.data(), m_hash.size()) == 0;
}

WString CPassword::StoredText() const
{
    // A hash kept locked for its cost is written back as it was read, never dropped.
    return m_hash.empty() ? WString() : platform::Utf8ToWide(m_hash);
}
