/*
 * Decodes the key records of a keypad's key file and answers what a key does in a shift state. Key
 * copies a record into a CKeypadKey, whose flags decide in HasCodeFor whether one of the three
 * codes applies. States other than 0, 2, 4, 8 and 10 have no code.
 */
#include "core/texts/CKeypadLayout.h"

namespace {

bool IsShiftedState(std::uint32_t state) { return state == 2 || state == 8 || state == 10; }

// Whether the key has a code of its own in the state.
bool HasCodeFor(const CKeypadKey& key, std::uint32_t state)
{
    if (state == 0) {
        return (key.flags & KEY_FLAG_PLAIN) != 0;
    }
    if (IsShiftedState(state)) {
        return (key.flags & KEY_FLAG_SHIFTED) != 0;
    }
    if (state == 4) {
        return (key.flags & KEY_FLAG_THIRD) != 0;
    }
    return false;
}

}  // namespace

std::uint16_t CKeypadKey::GetCode(std::uint32_t state) const
{
    // The no-code and disabled flags override the per-state flags, even when a character code is
    // stored.
    if ((flags & (KEY_FLAG_NO_CODE | KEY_FLAG_DISABLED)) != 0 || !HasCodeFor(*this, state)) {
        return 0;
    }
    if (state == 0) {
        return plainCode;
    }
    return IsShiftedState(state) ? shiftedCode : thirdCode;
}

bool CKeypadKey::IsDisabled(std::uint32_t state) const
{
    if ((flags & KEY_FLAG_DISABLED) != 0) {
        return true;
    }
    // Special keys and keys that switch the shift state stay enabled without a character code;
    // 0x0E covers state bits 1 to 3.
    if ((flags & KEY_FLAG_SPECIAL) != 0 || (stateBits & 0x0E) != 0) {
        return false;
    }
    return !HasCodeFor(*this, state);
}

int CKeypadLayout::KeyCount() const
{
    if (Size() < 4) {
        return 0;
    }
    const std::uint64_t stored = Word(0);
    // The count word takes 4 bytes, so a file of 70 bytes holds (70 - 4) / 32 = 2 whole keys,
    // whatever count it states.
    const std::uint64_t present = (Size() - 4) / kKeySize;
    return static_cast<int>(stored < present ? stored : present);
}

CKeypadKey CKeypadLayout::Key(int index) const
{
    CKeypadKey key;
    if (index < 0 || index >= KeyCount()) {
        return key;
    }
    // Key 2 starts at 4 + 2 * 32 = 68; the last 2 bytes of each record are not read.
    const std::size_t base = 4 + static_cast<std::size_t>(index) * kKeySize;
    key.left = static_cast<std::int32_t>(Word(base));
    key.top = static_cast<std::int32_t>(Word(base + 4));
    key.right = static_cast<std::int32_t>(Word(base + 8));
    key.bottom = static_cast<std::int32_t>(Word(base + 12));
    key.stateBits = Word(base + 16);
    key.flags = Word(base + 20);
    key.plainCode = Half(base + 24);
    key.shiftedCode = Half(base + 26);
    key.thirdCode = Half(base + 28);
    return key;
}
