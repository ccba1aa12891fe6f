#pragma once

// The key-set compiler: one keypad's keys in, the key file of a language's keypad out (a 32-bit
// count, then one 32-byte record per key: rectangle, state bits, flags, plain, shifted and third
// code, a reserved half-word; little-endian). One key a line, in the order of the file:
//
//     Size  = 624 256                       the keypad, in pixels
//     q     = 0 0 48 58   0    0x07  q Q 1  rectangle, state bits, flags, characters
//     Shift = 0 128 48 186 0x2 0            a modifier key: state bits, no characters
//     Back  = 576 0 624 58 0   0x29  8      a function key: its code in the plain field
//
// The name before "=" names the key in messages (and to the artwork). A character is one UTF-8
// character or U+XXXX (a blank is U+0020, a minus U+002D); "-" stands for none, and missing
// trailing characters are none. Flags: 0x01, 0x02 and 0x04 say that the plain, shifted and third
// character exist (and 0x01 that the key acts), 0x08 a function key, 0x10 and 0x40 keys without a
// code (0x40 always shown disabled), 0x20 repeats while held. State bits 0x2, 0x4 and 0x8 make a
// modifier key.
//
// Refused, each with its line: a rectangle that is empty or leaves the keypad, two keys that
// overlap, a code above U+FFFF, a function code the keypads do not know, characters that the
// flags do not announce (or flags without their characters), a name given twice, and a source
// without its Size.

#include "tools/source/CSourceText.h"
#include "tools/source/IDataCompiler.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CKeySetCompiler final : public IDataCompiler {
public:
    struct Key {
        std::string name;
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
        std::uint32_t state = 0;
        std::uint32_t flags = 0;
        std::uint16_t plain = 0, shifted = 0, third = 0;
        int line = 0;
    };

    bool AddSource(const CSourceText& source, CDiagnostics& diagnostics) override;
    [[nodiscard]] bool Build(std::vector<std::uint8_t>& image, std::string& error) const override;

    const std::vector<Key>& Keys() const { return m_keys; }
    // The keypad's size once a Size line was read.
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }

private:
    std::optional<Key> ParseKey(const SourceLine& line, std::string& why) const;

    std::vector<Key> m_keys;
    std::set<std::string> m_names;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};
