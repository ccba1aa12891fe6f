#pragma once

// A 32-bit word of a record that one thread may change while others read it (the scanner model's
// flag, which the link thread sets): copied, assigned and compared like a plain number, with
// every access atomic.

#include <atomic>
#include <cstdint>

class CAtomicWord {
public:
    constexpr explicit CAtomicWord(std::int32_t value = 0) noexcept : m_value(value) {}
    CAtomicWord(const CAtomicWord& other) noexcept : m_value(other.Load()) {}
    CAtomicWord& operator=(const CAtomicWord& other) noexcept
    {
        m_value.store(other.Load());
        return *this;
    }
    CAtomicWord& operator=(std::int32_t value) noexcept
    {
        m_value.store(value);
        return *this;
    }

    operator std::int32_t() const noexcept { return Load(); }
    std::int32_t Load() const noexcept { return m_value.load(); }
    // Stores the value and returns the one it replaced.
    std::int32_t Exchange(std::int32_t value) noexcept { return m_value.exchange(value); }

    bool operator==(const CAtomicWord& other) const noexcept { return Load() == other.Load(); }

private:
    std::atomic<std::int32_t> m_value;
};
