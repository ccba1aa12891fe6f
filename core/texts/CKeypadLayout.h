#pragma once

// The keys of one on-screen keypad layout of a language (they differ between languages), held as
// the language's key file: a 32-bit count followed by that many 32-byte key records
// (rectangle left, top, right, bottom; state bits; flags; plain, shifted and third character
// code; a reserved unit). The key texts' styles and backgrounds come from the language's theme
// and are read by the user-interface layer, which knows the theme records (CKeypadLook).

#include <cstdint>
#include <memory>

#include "core/texts/CFileData.h"

// Key flags.
inline constexpr std::uint32_t KEY_FLAG_PLAIN = 0x01;
inline constexpr std::uint32_t KEY_FLAG_SHIFTED = 0x02;
inline constexpr std::uint32_t KEY_FLAG_THIRD = 0x04;
inline constexpr std::uint32_t KEY_FLAG_SPECIAL = 0x08;
inline constexpr std::uint32_t KEY_FLAG_NO_CODE = 0x10;
inline constexpr std::uint32_t KEY_FLAG_DISABLED = 0x40;

struct CKeypadKey {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint32_t stateBits = 0;  // bits 1 to 3 mark the keys that switch the shift state
    std::uint32_t flags = 0;
    std::uint16_t plainCode = 0;
    std::uint16_t shiftedCode = 0;
    std::uint16_t thirdCode = 0;

    // The character of the key in a shift state (0 plain; 2, 8, 10 shifted; 4 third), or 0.
    std::uint16_t GetCode(std::uint32_t state) const;
    // Whether the key is shown disabled in the state.
    bool IsDisabled(std::uint32_t state) const;
};

// The theme's look of a keypad's keys (three text styles and three backgrounds), made by the
// user-interface layer; the data model only keeps it with its layout.
class CKeypadLook {
public:
    virtual ~CKeypadLook() = default;
};

class CKeypadLayout : public CFileData {
public:
    static constexpr std::size_t kKeySize = 32;

    // The number of complete key records in the file (the stored count, limited to the records
    // that the file really holds).
    int KeyCount() const;
    // Key `index` (0..KeyCount()-1); an empty key outside.
    CKeypadKey Key(int index) const;

    const CKeypadLook* Look() const { return m_look.get(); }
    void SetLook(std::unique_ptr<CKeypadLook> look) { m_look = std::move(look); }

private:
    std::unique_ptr<CKeypadLook> m_look;
};
