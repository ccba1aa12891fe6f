#pragma once

// The data model's growable array: a count, a grow-by number of elements, a capacity in bytes
// and the element storage. Every list of records of the profiles, layouts and user accounts is
// one. Growth follows fixed steps (Reserve below) so that the memory a record list takes is
// predictable; elements are moved into new storage, never copied bytewise, so records that own
// texts or arrays keep them.

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

template <class T>
class CGrowArray {
public:
    explicit CGrowArray(std::int32_t growBy = 0) : m_growBy(growBy) {}
    CGrowArray(const CGrowArray& other) : m_growBy(other.m_growBy) { CopyFrom(other); }
    CGrowArray(CGrowArray&& other) noexcept
        : m_data(other.m_data), m_count(other.m_count), m_capacityBytes(other.m_capacityBytes), m_growBy(other.m_growBy)
    {
        other.m_data = nullptr;
        other.m_count = 0;
        other.m_capacityBytes = 0;
    }
    CGrowArray& operator=(const CGrowArray& other)
    {
        if (this != &other) {
            RemoveAll();
            CopyFrom(other);
        }
        return *this;
    }
    CGrowArray& operator=(CGrowArray&& other) noexcept
    {
        if (this != &other) {
            Destroy();
            m_data = other.m_data;
            m_count = other.m_count;
            m_capacityBytes = other.m_capacityBytes;
            other.m_data = nullptr;
            other.m_count = 0;
            other.m_capacityBytes = 0;
        }
        return *this;
    }
    ~CGrowArray() { Destroy(); }

    std::int32_t Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    std::int32_t GrowBy() const { return m_growBy; }
    std::size_t CapacityBytes() const { return m_capacityBytes; }

    T& operator[](std::int32_t index) { return m_data[index]; }
    const T& operator[](std::int32_t index) const { return m_data[index]; }
    // The element at `index`, or nullptr outside 0..count-1.
    T* At(std::int32_t index) { return index >= 0 && index < m_count ? &m_data[index] : nullptr; }
    const T* At(std::int32_t index) const { return index >= 0 && index < m_count ? &m_data[index] : nullptr; }

    T* begin() { return m_data; }
    T* end() { return m_data + m_count; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_count; }

    // Makes room for `count` elements. Nothing happens when the capacity holds them already;
    // otherwise the need is (count + grow-by) elements in bytes, and the new capacity is 32 bytes
    // below 29, 64 below 61, 128 below 125, 256 below 253, else the need rounded up to 256.
    void Reserve(std::int32_t count)
    {
        if (count < 0 || static_cast<std::size_t>(count) * sizeof(T) <= m_capacityBytes) {
            return;
        }
        const std::size_t need = (static_cast<std::size_t>(count) + static_cast<std::size_t>(m_growBy)) * sizeof(T);
        std::size_t capacity;
        if (need < 29) {
            capacity = 32;
        } else if (need < 61) {
            capacity = 64;
        } else if (need < 125) {
            capacity = 128;
        } else if (need < 253) {
            capacity = 256;
        } else {
            capacity = (need + 255) / 256 * 256;
        }
        T* storage = static_cast<T*>(::operator new(capacity, std::align_val_t(alignof(T))));
        for (std::int32_t i = 0; i < m_count; ++i) {
            new (&storage[i]) T(std::move(m_data[i]));
            m_data[i].~T();
        }
        Release();
        m_data = storage;
        m_capacityBytes = capacity;
    }

    // Constructs `n` new elements at the end (records zero-filled or default-constructed) and
    // returns the first of them (nullptr for n below 1).
    T* Append(std::int32_t n = 1)
    {
        if (n < 1) {
            return nullptr;
        }
        Reserve(m_count + n);
        for (std::int32_t i = 0; i < n; ++i) {
            new (&m_data[m_count + i]) T();
        }
        T* first = &m_data[m_count];
        m_count += n;
        return first;
    }

    // Appends a copy of `value` and returns it. `value` may be an element of this array: it is
    // copied before the storage can move.
    T& Add(const T& value)
    {
        T copy(value);
        Reserve(m_count + 1);
        new (&m_data[m_count]) T(std::move(copy));
        return m_data[m_count++];
    }

    // Opens a gap of `n` default-constructed elements at `index` (0..count) and returns the
    // first of them; nullptr when the index is out of range or n is below 1.
    T* InsertAt(std::int32_t index, std::int32_t n = 1)
    {
        if (index < 0 || index > m_count || n < 1) {
            return nullptr;
        }
        Reserve(m_count + n);
        // Move the tail back by n, last element first, into raw storage then over moved-from ones.
        for (std::int32_t i = m_count - 1; i >= index; --i) {
            new (&m_data[i + n]) T(std::move(m_data[i]));
            m_data[i].~T();
        }
        for (std::int32_t i = 0; i < n; ++i) {
            new (&m_data[index + i]) T();
        }
        m_count += n;
        return &m_data[index];
    }

    // Destroys `n` elements from `index` (n negative or past the end: up to the end) and closes
    // the gap. Nothing happens for an index outside 0..count-1.
    void RemoveAt(std::int32_t index, std::int32_t n = 1)
    {
        if (index < 0 || index >= m_count) {
            return;
        }
        if (n < 0 || n > m_count - index) {
            n = m_count - index;
        }
        for (std::int32_t i = index; i < index + n; ++i) {
            m_data[i].~T();
        }
        for (std::int32_t i = index + n; i < m_count; ++i) {
            new (&m_data[i - n]) T(std::move(m_data[i]));
            m_data[i].~T();
        }
        m_count -= n;
    }

    // Destroys every element; the storage stays.
    void RemoveAll() { RemoveAt(0, -1); }

    // Makes the array exactly `count` elements long: removes from the end or appends new ones.
    void SetCount(std::int32_t count)
    {
        if (count < m_count) {
            RemoveAt(count < 0 ? 0 : count, -1);
        } else if (count > m_count) {
            Append(count - m_count);
        }
    }

private:
    void CopyFrom(const CGrowArray& other)
    {
        Reserve(other.m_count);
        for (std::int32_t i = 0; i < other.m_count; ++i) {
            new (&m_data[i]) T(other.m_data[i]);
            ++m_count;
        }
    }
    void Release()
    {
        if (m_data != nullptr) {
            ::operator delete(m_data, std::align_val_t(alignof(T)));
        }
        m_data = nullptr;
        m_capacityBytes = 0;
    }
    void Destroy()
    {
        RemoveAll();
        Release();
    }

    T* m_data = nullptr;
    std::int32_t m_count = 0;
    std::size_t m_capacityBytes = 0;
    std::int32_t m_growBy = 0;
};
