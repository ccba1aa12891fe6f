#pragma once

// A read-only view of a keyed record blob (format version 200, see CKeyBlobBuilder.h). The view
// owns nothing: the blob's bytes stay in memory, unchanged, while the view is used.
//
// Attach checks the whole index before anything is read: the entry count, every name offset and
// every value offset and length lie inside the blob, and every name ends inside it. A blob that
// fails the check is not attached, and every getter then behaves as for a missing name.

#include "platform/text/WideString.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class CKeyBlob {
public:
    CKeyBlob() = default;

    // True when the blob's first word is 200 and its index is sound; the view is then usable.
    // False (and a view that finds no name) otherwise.
    [[nodiscard]] bool Attach(const void* blob, std::size_t size);
    bool IsAttached() const { return m_base != nullptr; }
    // The number of entries of the attached blob (0 when none is attached).
    std::uint32_t Count() const { return m_count; }

    // True and the 32-bit value when the name exists with stored length 4; false otherwise with
    // `out` untouched.
    bool GetInt(std::string_view name, std::int32_t& out) const;
    bool GetUInt(std::string_view name, std::uint32_t& out) const;
    bool GetLong(std::string_view name, std::int32_t& out) const;
    // As GetInt, but `out` receives `fallback` when the name is missing or not of length 4.
    bool GetIntDefault(std::string_view name, std::int32_t& out, std::int32_t fallback) const;
    // True and the bytes copied when the stored length equals `length` exactly; false otherwise
    // with `out` untouched.
    bool GetBytes(std::string_view name, void* out, std::size_t length) const;
    // True and the stored text (length / 2 characters) when the name exists; false and
    // `fallback` otherwise.
    bool GetTextDefault(std::string_view name, WString& out, WStringView fallback) const;

private:
    struct Value {
        const std::uint8_t* data;
        std::uint32_t length;
    };

    // The value stored under `name`, or a null data pointer when there is none.
    Value Find(std::string_view name) const;
    std::string_view NameAt(std::uint32_t index) const;

    const std::uint8_t* m_base = nullptr;
    std::size_t m_size = 0;
    std::uint32_t m_count = 0;
};
