#pragma once

// Composition of accented characters on the alphanumeric keypads. The language's composition file
// (16-bit values little-endian):
//
//   offset 0    N, the number of modifier keys (at most 64)
//   offset 4    N modifier key codes, ascending
//   offset 132  M, the number of compositions
//   offset 136  M compositions of 12 bytes, sorted by sequence: the result character, then the
//               sequence (up to five characters: modifiers ascending, then the base, zero-filled)
//
// Modifiers typed before a key are collected in ascending order; the key then completes the
// sequence, which is replaced by its composed character when the table has one.

#include <cstdint>

#include "core/texts/CFileData.h"

class CKeyTranslation : public CFileData {
public:
    static constexpr std::uint32_t kMaxModifiers = 64;

    // 1 when the pending text is to be typed now (the key alone, the composed character, or the
    // modifiers and the key when nothing matched); 0 when the key was taken as a modifier.
    int Feed(WChar key);
    void ClearPending();

    const WString& PendingText() const { return m_pending; }
    bool IsPending() const { return m_pendingFlag; }

private:
    std::uint32_t ModifierCount() const;
    std::uint32_t CompositionCount() const;
    bool IsModifier(WChar key) const;
    // The composed character whose sequence begins with the pending text, or 0.
    WChar FindComposition() const;

    WString m_pending;
    bool m_pendingFlag = false;
};
