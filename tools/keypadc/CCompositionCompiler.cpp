/*
 * Turns lines that pair a key sequence with one result into a table with fixed offsets. AddSource
 * reads a source from top to bottom: the Modifiers line fills m_modifiers, and the composition
 * lines after it are tested against that list. Accepted sequences gather in m_compositions, whose
 * order becomes the record order that Build writes. A wrong line is reported and skipped while
 * reading goes on, so what Build writes is complete only after AddSource has returned true.
 */
#include "tools/keypadc/CCompositionCompiler.h"

#include "tools/keypadc/KeySourceValues.h"

#include <algorithm>

using namespace keypadsource;

namespace {

// The count at 0 takes 4 bytes and the room for 64 codes 2 * 64 = 128, together 132. It has to
// change along with kMaxModifiers.
constexpr std::size_t kCompositionCountOffset = 132;

}  // namespace

// The binary search needs m_modifiers ascending, which is why AddSource sorts the codes before it
// stores them.
bool CCompositionCompiler::IsModifier(std::uint16_t code) const
{
    return std::binary_search(m_modifiers.begin(), m_modifiers.end(), code);
}

bool CCompositionCompiler::AddSource(const CSourceText& source, CDiagnostics& diagnostics)
{
    // diagnostics may already hold messages from earlier calls, so the result compares counts and
    // speaks for this source alone.
    const std::size_t errorsBefore = diagnostics.Messages().size();
    for (const SourceLine& line : source.Lines()) {
        const auto report = [&](const std::string& message) { diagnostics.Error(source.Name(), line.number, message); };
        if (line.problem != nullptr) {
            report(line.problem);
            continue;
        }
        std::string why;
        if (line.key == "Modifiers") {
            if (m_modifierLine != 0) {
                report("Modifiers given twice (first in line " + std::to_string(m_modifierLine) + ")");
                continue;
            }
            // Set before the codes are checked, so a second Modifiers line counts as a repeat even
            // if this one is refused. In that case m_modifiers stays empty and the compositions
            // below are reported as well.
            m_modifierLine = line.number;
            std::vector<std::uint16_t> codes;
            bool sound = true;
            for (const std::string_view word : SplitWords(line.value)) {
                const std::optional<std::uint16_t> code = ParseCharacter(word, why);
                if (!code) {
                    report(why);
                    sound = false;
                } else if (std::find(codes.begin(), codes.end(), *code) != codes.end()) {
                    report("modifier '" + std::string(word) + "' given twice");
                    sound = false;
                } else {
                    codes.push_back(*code);
                }
            }
            if (codes.size() > kMaxModifiers) {
                report(std::to_string(codes.size()) + " modifiers, more than the " + std::to_string(kMaxModifiers) +
                       " that the file holds");
                sound = false;
            }
            if (sound) {
                std::sort(codes.begin(), codes.end());
                m_modifiers = std::move(codes);
            }
            continue;
        }

        const std::vector<std::string_view> words = SplitWords(line.key);
        const std::vector<std::string_view> results = SplitWords(line.value);
        if (words.size() < 2 || words.size() > kSequenceLength || results.size() != 1) {
            report("a composition is 'modifier... character = result', with one to four modifiers");
            continue;
        }
        std::vector<std::uint16_t> codes;
        for (const std::string_view word : words) {
            const std::optional<std::uint16_t> code = ParseCharacter(word, why);
            if (!code)
                break;
            codes.push_back(*code);
        }
        // The result is parsed only if the whole sequence was, so that why still names the first
        // bad word.
        const std::optional<std::uint16_t> result =
            codes.size() == words.size() ? ParseCharacter(results[0], why) : std::nullopt;
        if (!result) {
            report(why);
            continue;
        }
        if (m_modifierLine == 0) {
            report("compositions need the Modifiers line above them");
            continue;
        }
        const bool modifiersSound =
            std::all_of(codes.begin(), codes.end() - 1, [&](std::uint16_t c) { return IsModifier(c); });
        if (!modifiersSound || IsModifier(codes.back())) {
            report(modifiersSound ? "the last character of a sequence must be no modifier"
                                  : "a sequence begins with modifiers of the Modifiers line");
            continue;
        }
        // The modifiers are sorted and the final character keeps its place, so that typing order
        // does not matter: both "` ^ a" and "^ ` a" become 0x5E, 0x60, 0x61, 0, 0. Without this
        // the map would not see them as the same sequence.
        std::sort(codes.begin(), codes.end() - 1);
        Sequence sequence{};
        std::copy(codes.begin(), codes.end(), sequence.begin());
        const auto [at, added] = m_compositions.emplace(sequence, Composition{*result, line.number});
        if (!added) {
            report("the sequence '" + std::string(line.key) + "' is composed already in line " +
                   std::to_string(at->second.line));
        }
    }
    return diagnostics.Messages().size() == errorsBefore;
}

bool CCompositionCompiler::Build(std::vector<std::uint8_t>& image, std::string& error) const
{
    // Unused modifier places stay zero up to the count at 132, and the records are appended from
    // 136 on. Without compositions the image is just these 136 bytes.
    image.assign(kCompositionCountOffset + 4, 0);
    PutU32(image, 0, std::uint32_t(m_modifiers.size()));
    for (std::size_t i = 0; i < m_modifiers.size(); ++i) {
        image[4 + 2 * i] = static_cast<std::uint8_t>(m_modifiers[i] & 0xFF);
        image[5 + 2 * i] = static_cast<std::uint8_t>(m_modifiers[i] >> 8);
    }
    PutU32(image, kCompositionCountOffset, std::uint32_t(m_compositions.size()));
    for (const auto& [sequence, composition] : m_compositions) {
        AppendU16(image, composition.result);
        for (const std::uint16_t code : sequence)
            AppendU16(image, code);
    }
    error.clear();
    return true;
}
