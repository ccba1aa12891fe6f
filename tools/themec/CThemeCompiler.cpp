/*
 * Turns typed key lines into a binary database in two stages. AddSource checks a line's key, kind
 * and numbers, encodes the value to its stored bytes and keeps it in the sorted map m_values,
 * which gathers values across calls. Build then derives the tree of dotted nodes from those keys,
 * lays out header, value table, node table, keys and data in one buffer, and fills in the offsets
 * as they become known. Build changes no members, so it can be called again after more sources.
 */
#include "tools/themec/CThemeCompiler.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <set>

namespace {

enum class Kind {
    I32,
    U32,
    U8,
    Pair,
    Rect,
    Text
};

struct KindInfo {
    std::string_view word;
    Kind kind;
    int numbers;  // how many numbers follow (0 for text)
};

constexpr KindInfo kKinds[] = {
    {"i32", Kind::I32, 1},   {"u32", Kind::U32, 1},   {"u8", Kind::U8, 1},
    {"pair", Kind::Pair, 2}, {"rect", Kind::Rect, 4}, {"text", Kind::Text, 0},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Cuts the first word off the front of the text. Blanks behind the word go too, so an empty rest
// means that nothing more follows.
std::string_view NextWord(std::string_view& text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    std::size_t end = 0;
    while (end < text.size() && !IsBlank(text[end]))
        ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return word;
}

// The reason a key is refused, or empty when it is a valid dotted key.
std::string CheckKey(std::string_view key)
{
    if (key.empty())
        return "empty key";
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            return "non-ASCII byte in key '" + std::string(key) + "'";
        // '.' is 0x2E and '-' is 0x2D, so "A-B" would sort between "A" and "A.B" and split A from
        // its descendants.
        if (byte < '.') {
            char shown[8];
            std::snprintf(shown, sizeof shown, "0x%02X", unsigned(byte));
            return "character " + std::string(shown) + " in key '" + std::string(key) +
                   "' (bytes below '.' other than '.' break the node order)";
        }
    }
    if (key.front() == '.' || key.back() == '.' || key.find("..") != std::string_view::npos)
        return "empty segment in key '" + std::string(key) + "'";
    return {};
}

// Parses one number of the given kind; nothing when it is malformed or out of range.
std::optional<std::uint32_t> ParseNumber(std::string_view word, Kind kind)
{
    bool negative = false;
    // The sign comes off before the prefix, so "-0x10" is read as -16. A second sign is left for
    // from_chars, which refuses it for an unsigned type.
    if (!word.empty() && (word.front() == '-' || word.front() == '+')) {
        negative = word.front() == '-';
        word.remove_prefix(1);
    }
    int base = 10;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        word.remove_prefix(2);
    }
    if (word.empty())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), magnitude, base);
    // The whole word must be consumed, so "12a" fails, as does a magnitude beyond 64 bits.
    if (ec != std::errc() || end != word.data() + word.size())
        return std::nullopt;

    switch (kind) {
    case Kind::U8:
        if (negative || magnitude > 0xFF)
            return std::nullopt;
        return std::uint32_t(magnitude);
    case Kind::U32:
        if (negative || magnitude > 0xFFFFFFFFu)
            return std::nullopt;
        return std::uint32_t(magnitude);
    default:
        // Signed words: a decimal value in range, or any 32-bit hexadecimal bit pattern.
        if (negative) {
            // The magnitude may be one larger than for positives: -2147483648 has magnitude
            // 0x80000000, and the unsigned subtraction yields its two's complement word; -1
            // becomes 0xFFFFFFFF.
            if (magnitude > 0x80000000u)
                return std::nullopt;
            return std::uint32_t(0u - std::uint32_t(magnitude));
        }
        if (magnitude > (base == 16 ? 0xFFFFFFFFu : 0x7FFFFFFFu))
            return std::nullopt;
        return std::uint32_t(magnitude);
    }
}

// The dot behind the prefix is required: "A.B" lies below "A", but "AB" does not. A node is not
// its own descendant, and the root is the ancestor of every other key.
bool IsDescendant(const std::string& key, const std::string& ancestor)
{
    if (ancestor.empty())
        return !key.empty();
    return key.size() > ancestor.size() && key.compare(0, ancestor.size(), ancestor) == 0 &&
           key[ancestor.size()] == '.';
}

}  // namespace

bool CThemeCompiler::AddSource(const CSourceText& source, CDiagnostics& diagnostics)
{
    const std::size_t errorsBefore = diagnostics.Messages().size();
    for (const SourceLine& line : source.Lines()) {
        const auto report = [&](const std::string& message) { diagnostics.Error(source.Name(), line.number, message); };
        if (line.problem != nullptr) {
            report(line.problem);
            continue;
        }
        if (const std::string problem = CheckKey(line.key); !problem.empty()) {
            report(problem);
            continue;
        }
        std::string_view rest = line.value;
        const std::string_view word = NextWord(rest);
        const KindInfo* info = nullptr;
        for (const KindInfo& candidate : kKinds)
            if (candidate.word == word)
                info = &candidate;
        if (info == nullptr) {
            report(word.empty() ? "missing kind (i32, u32, u8, pair, rect or text)"
                                : "unknown kind '" + std::string(word) + "' (i32, u32, u8, pair, rect or text)");
            continue;
        }

        Value value;
        value.source = source.Name();
        value.line = line.number;
        if (info->kind == Kind::Text) {
            const std::optional<std::u16string> text = DecodeUtf8(rest);
            if (!text) {
                report("text is not valid UTF-8");
                continue;
            }
            AppendUtf16Le(value.data, *text);
        } else {
            bool ok = true;
            int count = 0;
            // Reads on past the expected count so the message can tell how many numbers were
            // found; a bad number ends the loop with just its own message.
            while (ok && !rest.empty()) {
                const std::string_view number = NextWord(rest);
                const std::optional<std::uint32_t> parsed = ParseNumber(number, info->kind);
                if (!parsed) {
                    report("bad " + std::string(info->word) + " number '" + std::string(number) + "'");
                    ok = false;
                } else if (info->kind == Kind::U8) {
                    value.data.push_back(std::uint8_t(*parsed));
                } else {
                    AppendU32(value.data, *parsed);
                }
                ++count;
            }
            if (!ok)
                continue;
            if (count != info->numbers) {
                report(std::string(info->word) + " takes " + std::to_string(info->numbers) +
                       (info->numbers == 1 ? " number, found " : " numbers, found ") + std::to_string(count));
                continue;
            }
        }

        const std::string key(line.key);
        if (const auto found = m_values.find(key); found != m_values.end()) {
            report("duplicate key '" + key + "' (first defined at " + found->second.source + ":" +
                   std::to_string(found->second.line) + ")");
            continue;
        }
        m_values.emplace(key, std::move(value));
    }

    return diagnostics.Messages().size() == errorsBefore;
}

bool CThemeCompiler::Build(std::vector<std::uint8_t>& image, std::string& error) const
{
    // The nodes: the root (empty key) and every dotted prefix of every key, in key order.
    std::set<std::string> nodeKeys{std::string()};
    // For "A.B.C" this adds "A", "A.B" and, when no dot is left and substr takes the whole key,
    // "A.B.C". The set drops prefixes shared by several keys.
    for (const auto& [key, value] : m_values)
        for (std::size_t dot = key.find('.');; dot = key.find('.', dot + 1)) {
            nodeKeys.insert(key.substr(0, dot));
            if (dot == std::string::npos)
                break;
        }
    const std::vector<std::string> nodes(nodeKeys.begin(), nodeKeys.end());
    const std::size_t valueCount = m_values.size();
    const std::size_t nodeCount = nodes.size();

    // Subtree ends: a node's descendants follow it directly, so its subtree ends at the first
    // later node that does not lie below it.
    std::vector<std::uint32_t> subtreeEnd(nodeCount, std::uint32_t(nodeCount));
    // Indexes of the nodes whose subtree has not ended yet, each one an ancestor of the next. For
    // "", "A", "A.B", "C", reaching C at index 3 closes A.B and A with end 3, while the root stays
    // open and keeps the initial 4.
    std::vector<std::size_t> open;
    for (std::size_t j = 0; j < nodeCount; ++j) {
        while (!open.empty() && !IsDescendant(nodes[j], nodes[open.back()])) {
            subtreeEnd[open.back()] = std::uint32_t(j);
            open.pop_back();
        }
        open.push_back(j);
    }

    // Header of three words, then the tables. Entries are reserved as zeros first, because the
    // keys and data they point to are placed behind them; offsets count from the start of the
    // image.
    std::vector<std::uint8_t> out;
    AppendU32(out, 0);
    AppendU32(out, 0);  // node table offset, set below
    AppendU32(out, std::uint32_t(valueCount));
    const std::size_t valueTable = out.size();
    // A value entry has its key offset at 0 and its data offset at 8; the words at 4 and 12 stay
    // zero.
    out.resize(out.size() + 16 * valueCount, 0);
    const std::size_t nodeTable = out.size();
    AppendU32(out, 0);
    AppendU32(out, std::uint32_t(nodeCount));
    const std::size_t nodeEntries = out.size();
    out.resize(out.size() + 16 * nodeCount, 0);

    // Keys once each; a value entry shares its node's key.
    std::map<std::string, std::uint32_t> keyOffset;
    // The zero byte ends the key and the padding keeps each item on a 4-byte boundary; the root's
    // empty key takes four bytes.
    for (const std::string& key : nodes) {
        keyOffset.emplace(key, std::uint32_t(out.size()));
        out.insert(out.end(), key.begin(), key.end());
        out.push_back(0);
        PadTo4(out);
    }
    std::map<std::string, std::uint32_t> valueIndex;
    std::size_t index = 0;
    // Map order gives the values their index, so the table is sorted by key. Each value key is
    // also a node, so keyOffset already holds it.
    for (const auto& [key, value] : m_values) {
        const std::size_t entry = valueTable + 16 * index;
        PutU32(out, entry + 0, keyOffset[key]);
        PutU32(out, entry + 8, std::uint32_t(out.size()));
        out.insert(out.end(), value.data.begin(), value.data.end());
        PadTo4(out);
        valueIndex.emplace(key, std::uint32_t(index));
        ++index;
    }
    for (std::size_t j = 0; j < nodeCount; ++j) {
        const std::size_t entry = nodeEntries + 16 * j;
        const auto found = valueIndex.find(nodes[j]);
        PutU32(out, entry + 0, keyOffset[nodes[j]]);
        PutU32(out, entry + 4, subtreeEnd[j]);
        // A node that is only a prefix has no value: index 0xFFFFFFFF and flag 0.
        PutU32(out, entry + 8, found != valueIndex.end() ? found->second : 0xFFFFFFFFu);
        PutU32(out, entry + 12, found != valueIndex.end() ? 1u : 0u);
    }
    PutU32(out, 4, std::uint32_t(nodeTable));

    // No offset exceeds the final size, so this one check covers the casts above; on failure image
    // is left unchanged.
    if (out.size() > std::numeric_limits<std::uint32_t>::max()) {
        error = "database too large for 32-bit offsets";
        return false;
    }
    image = std::move(out);
    return true;
}
