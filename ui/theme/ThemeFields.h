#pragma once

// The field tables of the theme records, and the three operations written once over them:
// reading a record from a theme node, laying one record over another (the set-mask overlay) and
// nothing else, since a reset is the assignment of a default record.
//
// Every record kind lists its fields in a static Fields() as a tuple of Field (one key) and
// FieldArray (numbered keys) entries. A field names its set bit (0: a field without one), its key
// relative to the record's node, and how to reach it in the record (a member pointer or a
// function of the record). A value record also has a public `setBits` word.
//
// Reading: for every key found, the field takes the value and its bit is set; keys not found
// leave the field and its bit untouched. A field that is itself a record is read from the child
// node of its key through the record's own Read, and its bit is set when that read reports
// success (Read of every kind but CImageRef reports success for a missing node as well).
//
// Overlay: for every bit set in the source, that field is copied into the target and the bit set
// there; a field that is a value record is overlaid field by field instead of copied.

#include "foundation/files/CThemeNode.h"
#include "foundation/util/CFolderTable.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/text/WideString.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace theme {

// How a text field is read: as it stands, as a file name made a full path of the record's
// folder kind (an empty text is ignored), or as a font face name of at most 31 characters.
enum class TextRule {
    Plain,
    Path,
    Face
};

template <class Access>
struct Field {
    std::uint32_t bit;
    std::string_view key;
    Access access;
    TextRule rule = TextRule::Plain;
};

// Keys numbered first, first + 1, ... (or by the given numbers) into an array field;
// `keyFormat` holds one "%d".
template <class Access>
struct FieldArray {
    const char* keyFormat;
    Access access;
    int first = 1;
    std::span<const int> numbers = {};
};

// Spelled out for compilers without deduction for aggregates.
template <class Access>
Field(std::uint32_t, std::string_view, Access) -> Field<Access>;
template <class Access>
Field(std::uint32_t, std::string_view, Access, TextRule) -> Field<Access>;
template <class Access>
FieldArray(const char*, Access) -> FieldArray<Access>;
template <class Access>
FieldArray(const char*, Access, int) -> FieldArray<Access>;
template <class Access>
FieldArray(const char*, Access, int, std::span<const int>) -> FieldArray<Access>;

// A record kind with a field table.
template <class Record>
concept ThemeRecord = requires
{
    Record::Fields();
};

// A record kind with a field table and a word of set bits.
template <class Record>
concept SetMaskRecord = ThemeRecord<Record> && requires(Record r)
{
    {
        r.setBits
        } -> std::convertible_to<std::uint32_t>;
};

template <SetMaskRecord Record>
void Overlay(Record& target, const Record& source);

namespace detail {

// Reads one plain value of a key; false when the key is missing.
template <class T>
bool ReadValue(const CThemeNode& node, std::string_view key, T& value, TextRule rule, int folder)
{
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return node.GetInt(key, value);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return node.GetUnsigned(key, value);
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        return node.GetChar(key, value);
    } else if constexpr (std::is_same_v<T, RECT>) {
        return node.GetRect(key, value);
    } else if constexpr (std::is_same_v<T, POINT>) {
        return node.GetPoint(key, value);
    } else if constexpr (std::is_same_v<T, SIZE>) {
        return node.GetSize(key, value);
    } else if constexpr (std::is_same_v<T, WString>) {
        WString text;
        if (!node.GetText(key, text))
            return false;
        if (rule == TextRule::Path) {
            if (text.empty())
                return false;
            value = BuildFolderPath(folder, text);
            return true;
        }
        value = std::move(text);
        return true;
    } else if constexpr (std::is_array_v<T>) {
        // A face name: cut to the field's size less the terminator, zero-filled behind it, so
        // that equal faces give equal font descriptions.
        static_assert(std::is_same_v<std::remove_extent_t<T>, WChar>);
        WString text;
        if (!node.GetText(key, text))
            return false;
        std::ranges::fill(value, WChar(0));
        const std::size_t n = std::min(text.size(), std::extent_v<T> - 1);
        std::copy_n(text.begin(), n, std::begin(value));
        return true;
    } else {
        static_assert(sizeof(T) == 0, "no theme getter for this field type");
        return false;
    }
}

template <class T>
bool ReadElement(const CThemeNode& node, std::string_view key, T& value, TextRule rule, int folder)
{
    if constexpr (ThemeRecord<T>)
        return value.Read(node.Child(key), folder);
    else
        return ReadValue(node, key, value, rule, folder);
}

template <class Record, class Access>
void ReadField(Record& record, const CThemeNode& node, int folder, const Field<Access>& field)
{
    auto& value = std::invoke(field.access, record);
    const bool found = ReadElement(node, field.key, value, field.rule, folder);
    if constexpr (SetMaskRecord<Record>) {
        if (found && field.bit != 0)
            record.setBits |= field.bit;
    }
}

template <class Record, class Access>
void ReadField(Record& record, const CThemeNode& node, int folder, const FieldArray<Access>& field)
{
    auto& values = std::invoke(field.access, record);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const int number = field.numbers.empty() ? field.first + int(i) : field.numbers[i];
        char key[96];
        const int length = std::snprintf(key, sizeof key, field.keyFormat, number);
        if (length > 0 && std::size_t(length) < sizeof key)
            (void)ReadElement(node, std::string_view(key, std::size_t(length)), values[i], TextRule::Plain, folder);
    }
}

template <class T>
void Assign(T& to, const T& from)
{
    if constexpr (SetMaskRecord<T>) {
        Overlay(to, from);
    } else if constexpr (std::is_array_v<T>) {
        std::ranges::copy(from, std::begin(to));
    } else {
        to = from;
    }
}

template <class Record, class Access>
void OverlayField(Record& target, const Record& source, const Field<Access>& field)
{
    if (field.bit == 0 || (source.setBits & field.bit) == 0)
        return;
    Assign(std::invoke(field.access, target), std::invoke(field.access, source));
    target.setBits |= field.bit;
}

template <class Record, class Access>
void OverlayField(Record&, const Record&, const FieldArray<Access>&)
{
    // Numbered fields belong to layout records, which have no set bits.
}

}  // namespace detail

// Reads every field of the record's table from `node` (see above). Image strips take their file
// names as full paths of `folder`.
template <ThemeRecord Record>
void ReadFields(Record& record, const CThemeNode& node, int folder)
{
    std::apply([&](const auto&... field) { (detail::ReadField(record, node, folder, field), ...); }, Record::Fields());
}

// Lays the set fields of `source` over `target` (see above).
template <SetMaskRecord Record>
void Overlay(Record& target, const Record& source)
{
    std::apply([&](const auto&... field) { (detail::OverlayField(target, source, field), ...); }, Record::Fields());
}

// The base of the layout records, which have no set bits: Read resets the record and reads it
// from its node; a missing node leaves the record as it is. Always true.
template <class Record>
class CLayoutRecord {
public:
    void Reset() { Self() = Record(); }
    bool Read(const CThemeNode& node, int folder = Folder::Theme)
    {
        if (node.IsNone())
            return true;
        Reset();
        ReadFields(Self(), node, folder);
        return true;
    }

private:
    Record& Self() { return static_cast<Record&>(*this); }
};

}  // namespace theme
