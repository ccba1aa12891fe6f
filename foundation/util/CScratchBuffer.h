#pragma once

// An owned scratch block with a size and a capacity (CByteBuffer, CWideBuffer). Reserve grows
// the block in steps of 64, 128, 256 or 512 bytes (the first that holds the need) and to exactly
// the need above 512 bytes; a growth drops the old content, so nothing survives it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

template <class T>
class CScratchBuffer {
public:
    CScratchBuffer() = default;
    CScratchBuffer(const CScratchBuffer&) = delete;
    CScratchBuffer& operator=(const CScratchBuffer&) = delete;
    CScratchBuffer(CScratchBuffer&&) noexcept = default;
    CScratchBuffer& operator=(CScratchBuffer&&) noexcept = default;

    // Sets the size to `count` elements. False (and the buffer freed) when the block cannot be
    // allocated.
    [[nodiscard]] bool Reserve(std::size_t count)
    {
        if (count > m_capacity) {
            const std::size_t capacity = CapacityFor(count);
            m_data.reset(new (std::nothrow) T[capacity]());
            if (!m_data) {
                m_size = m_capacity = 0;
                return false;
            }
            m_capacity = capacity;
        }
        m_size = count;
        return true;
    }

    void Free()
    {
        m_data.reset();
        m_size = m_capacity = 0;
    }

    T* Data() { return m_data.get(); }
    const T* Data() const { return m_data.get(); }
    std::size_t Size() const { return m_size; }
    std::size_t Capacity() const { return m_capacity; }

    // The capacity in elements that Reserve chooses for a need of `count` elements.
    static constexpr std::size_t CapacityFor(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        for (std::size_t step = 64; step <= 512; step *= 2)
            if (bytes <= step)
                return step / sizeof(T);
        return count;
    }

private:
    std::unique_ptr<T[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

using CByteBuffer = CScratchBuffer<std::uint8_t>;
using CWideBuffer = CScratchBuffer<char16_t>;
