/*
 * Gathers keyed texts from one or more sources and writes them as a database of UTF-16 strings
 * reached through an offset table. AddSource takes each line through key check, escape resolution,
 * UTF-8 decoding and duplicate search, and the first failure reports the line and drops it. What
 * passes goes into m_entries, which is shared by successive calls, so a key may be defined once
 * across the sources. Build then lays out the table and the strings from m_entries.
 */
#include "tools/langc/CLanguageCompiler.h"

#include <limits>
#include <optional>

namespace {

// The reason a key is refused, or empty when it is valid.
std::string CheckKey(std::string_view key)
{
    if (key.empty())
        return "empty key";
    // The cast matters where char is signed: the bytes of a letter such as é would be negative and
    // fall under the 0x20 limit. As unsigned values they pass, and DecodeUtf8 judges them later.
    for (const char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return "blank or control character in key '" + std::string(key) + "'";
    }
    if (key.front() != '@' && key != "Global.Name" && key != "Global.Version")
        return "unknown key '" + std::string(key) + "' (text keys begin with '@'; else Global.Name, Global.Version)";
    return {};
}

// Resolves the escapes of a text; nothing (and `bad` set) at an unknown or unfinished escape.
std::optional<std::string> Unescape(std::string_view text, std::string& bad)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 1 == text.size()) {
            bad = "\\ at the end of the text";
            return std::nullopt;
        }
        // The step forward consumes the escaped character, so two backslashes followed by n give a
        // backslash and an n, not a line break.
        switch (text[++i]) {
        case 'n':
            out.push_back('\n');
            break;
        case 's':
            out.push_back(' ');
            break;
        case '\\':
            out.push_back('\\');
            break;
        default:
            bad = "unknown escape \\" + std::string(1, text[i]) + " (\\n, \\s and \\\\ are known)";
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace

bool CLanguageCompiler::AddSource(const CSourceText& source, CDiagnostics& diagnostics)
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
        const std::optional<std::u16string> key = DecodeUtf8(line.key);
        if (!key) {
            report("key is not valid UTF-8");
            continue;
        }
        std::string bad;
        const std::optional<std::string> unescaped = Unescape(line.value, bad);
        if (!unescaped) {
            report(bad);
            continue;
        }
        std::optional<std::u16string> text = DecodeUtf8(*unescaped);
        if (!text) {
            report("text is not valid UTF-8");
            continue;
        }
        // The first definition is kept. Its source and line are stored in the entry because it may
        // come from another source than the one being read.
        if (const auto found = m_entries.find(*key); found != m_entries.end()) {
            report("duplicate key '" + std::string(line.key) + "' (first defined at " + found->second.source + ":" +
                   std::to_string(found->second.line) + ")");
            continue;
        }
        m_entries.emplace(*key, Entry{std::move(*text), source.Name(), line.number});
    }
    return diagnostics.Messages().size() == errorsBefore;
}

// Begins with 12 bytes, two zero words and the entry count, followed by 16 bytes per entry and
// then the strings. On failure image is left unchanged, as the work is done in out.
bool CLanguageCompiler::Build(std::vector<std::uint8_t>& image, std::string& error) const
{
    std::vector<std::uint8_t> out;
    AppendU32(out, 0);
    AppendU32(out, 0);
    AppendU32(out, std::uint32_t(m_entries.size()));
    // The table gets its full size before any string is added, since the offsets are taken from
    // the current end of out. With two entries the first string starts at 12 + 32 = 44.
    out.resize(out.size() + 16 * m_entries.size(), 0);

    std::size_t entry = 12;
    for (const auto& [key, value] : m_entries) {
        // The offset has to be written before the append, while out.size() is still the start of
        // the string. The words at +4 and +12 of an entry stay zero.
        PutU32(out, entry + 0, std::uint32_t(out.size()));
        AppendUtf16Le(out, key);
        PadTo4(out);
        PutU32(out, entry + 8, std::uint32_t(out.size()));
        AppendUtf16Le(out, value.text);
        PadTo4(out);
        entry += 16;
    }

    // Offsets past the 32-bit range would have been cut short in the casts above, so such a result
    // is discarded here instead of being handed out.
    if (out.size() > std::numeric_limits<std::uint32_t>::max()) {
        error = "database too large for 32-bit offsets";
        return false;
    }
    image = std::move(out);
    return true;
}
