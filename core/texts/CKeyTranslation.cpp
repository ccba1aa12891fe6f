/*
 * Turns typed keys into accented characters by means of the loaded composition file. Feed gathers
 * modifiers in m_pending until another key arrives, then FindComposition searches the sorted table
 * for that sequence. m_pendingFlag marks the pending text as complete, so the next key starts a
 * new text instead of extending it. Both counts are limited before use, which keeps the table
 * reads within their areas.
 */
#include "core/texts/CKeyTranslation.h"

#include "foundation/util/CBinarySearch.h"

namespace {

constexpr std::size_t kModifierOffset = 4;
constexpr std::size_t kCompositionCountOffset = 132;
constexpr std::size_t kCompositionOffset = 136;
constexpr std::size_t kCompositionSize = 12;
constexpr std::size_t kSequenceLength = 5;

}  // namespace

std::uint32_t CKeyTranslation::ModifierCount() const
{
    if (Size() < kCompositionOffset) {
        return 0;
    }
    // The limit of 64 codes of 2 bytes fills offsets 4 to 131 exactly; a larger stored count would
    // read the composition count as modifiers.
    const std::uint32_t count = Word(0);
    return count < kMaxModifiers ? count : kMaxModifiers;
}

std::uint32_t CKeyTranslation::CompositionCount() const
{
    if (Size() < kCompositionOffset) {
        return 0;
    }
    const std::uint64_t stored = Word(kCompositionCountOffset);
    // Only whole records count: a file of 170 bytes has 34 after the header, which makes 2
    // compositions.
    const std::uint64_t present = (Size() - kCompositionOffset) / kCompositionSize;
    return static_cast<std::uint32_t>(stored < present ? stored : present);
}

bool CKeyTranslation::IsModifier(WChar key) const
{
    const std::uint32_t count = ModifierCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        const WChar code = Half(kModifierOffset + 2 * i);
        if (code == key) {
            return true;
        }
        // The codes ascend, so no later one can match.
        if (code > key) {
            break;
        }
    }
    return false;
}

WChar CKeyTranslation::FindComposition() const
{
    const std::int32_t count = static_cast<std::int32_t>(CompositionCount());
    if (count == 0) {
        return 0;
    }
    // Compares the pending text with the start of a sequence over the pending text's length; a
    // sequence shorter than that reads as zero-filled.
    auto compare = [this](std::int32_t index) {
        // The 2 added bytes skip the result character, which stands before the sequence in the
        // record.
        const std::size_t base = kCompositionOffset + static_cast<std::size_t>(index) * kCompositionSize + 2;
        for (std::size_t i = 0; i < m_pending.size(); ++i) {
            const WChar unit = i < kSequenceLength ? Half(base + 2 * i) : 0;
            if (m_pending[i] != unit) {
                return m_pending[i] < unit ? -1 : 1;
            }
        }
        // Agreement over the pending length is enough, so pending text that is only the beginning
        // of a longer sequence matches too.
        return 0;
    };
    CBinarySearch search;
    search.Init(count);
    while (search.Next(compare(search.Probe()))) {}
    if (!search.Found()) {
        return 0;
    }
    return Half(kCompositionOffset + static_cast<std::size_t>(search.Probe()) * kCompositionSize);
}

int CKeyTranslation::Feed(WChar key)
{
    // Without a composition file there are no modifiers, and the key is passed on as it is.
    if (!HasData()) {
        m_pending.assign(1, key);
        m_pendingFlag = true;
        return 1;
    }
    if (IsModifier(key)) {
        // A completed text from the previous key is dropped, while modifiers still waiting for
        // their key are kept.
        if (m_pendingFlag) {
            m_pendingFlag = false;
            m_pending.clear();
        }
        // Sorted insertion makes the typing order irrelevant: modifiers 5 then 3 followed by key 9
        // give 3, 5, 9, the order in which the table holds its sequences.
        std::size_t position = 0;
        while (position < m_pending.size() && m_pending[position] <= key) {
            ++position;
        }
        m_pending.insert(position, 1, key);
        return 0;
    }
    if (m_pendingFlag) {
        m_pending.assign(1, key);
    } else {
        m_pending.push_back(key);
    }
    m_pendingFlag = true;
    // A key without modifiers needs no lookup, and a lookup could wrongly match a sequence that
    // merely begins with it.
    if (m_pending.size() == 1) {
        return 1;
    }
    const WChar composed = FindComposition();
    if (composed != 0) {
        m_pending.assign(1, composed);
    }
    return 1;
}

void CKeyTranslation::ClearPending()
{
    m_pending.clear();
    m_pendingFlag = false;
}
