#pragma once

// The composition compiler: a language's accents and what they make of the letter typed after
// them, in; the composition file of the language out (little-endian: at 0 the number of modifier
// keys, from 4 their codes ascending, at 132 the number of compositions, from 136 the
// compositions of 12 bytes, sorted by sequence: the result, then the sequence of at most five
// codes, zero-filled).
//
//     Modifiers = ´ ` ^ ¨ ~       the keys that wait for the next one (at most 64)
//     ´ e = é                     modifiers, then the letter; the result
//     ` ^ a = U+1EA6              several modifiers in any order
//
// Characters as in the key sets: one UTF-8 character or U+XXXX. A sequence holds one to four
// modifiers (stored in ascending order, the order in which the keypad collects them) and then a
// character that is no modifier.
//
// Refused, each with its line: more than 64 modifiers, a code above U+FFFF, a sequence whose
// modifiers are undeclared or whose last character is a modifier, and two compositions with the
// same sequence.

#include "tools/source/CSourceText.h"
#include "tools/source/IDataCompiler.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CCompositionCompiler final : public IDataCompiler {
public:
    static constexpr std::size_t kMaxModifiers = 64;
    static constexpr std::size_t kSequenceLength = 5;
    using Sequence = std::array<std::uint16_t, kSequenceLength>;

    bool AddSource(const CSourceText& source, CDiagnostics& diagnostics) override;
    [[nodiscard]] bool Build(std::vector<std::uint8_t>& image, std::string& error) const override;

    const std::vector<std::uint16_t>& Modifiers() const { return m_modifiers; }

private:
    struct Composition {
        std::uint16_t result = 0;
        int line = 0;
    };
    bool IsModifier(std::uint16_t code) const;

    std::vector<std::uint16_t> m_modifiers;  // ascending
    int m_modifierLine = 0;
    // Ordered by sequence code unit by code unit, as the keypad's binary search expects.
    std::map<Sequence, Composition> m_compositions;
};
