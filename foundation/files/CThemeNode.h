#pragma once

// A light cursor on one key of a theme database's tree, from which a page or control reads its
// values by short relative names (".Rect", ".IP.Value.1"). A value type, copied freely; it
// borrows the database, which must outlive it.
//
// A cursor on no node finds nothing: every Child of it has no node and every getter returns
// false with its output untouched. So does the root cursor. Names are compared case-sensitively.

#include "foundation/files/CThemeDb.h"
#include "platform/text/WideString.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <utility>

class CThemeNode {
public:
    CThemeNode() = default;
    // The root cursor of a database (it has no node).
    explicit CThemeNode(const CThemeDb& database) : m_db(&database) {}
    // The cursor opened on a full key (Open).
    CThemeNode(const CThemeDb& database, std::string_view fullKey) { Open(database, fullKey); }

    // The node with exactly this full key in the whole tree; no node when it is missing.
    void Open(const CThemeDb& database, std::string_view fullKey);
    // The same in the cursor's own database.
    void OpenNamed(std::string_view fullKey);

    CThemeNode Copy() const { return *this; }
    bool IsNone() const { return m_node < 0; }
    std::int32_t Node() const { return m_node; }
    std::size_t PrefixLength() const { return m_prefixLength; }

    // The descendant whose key is this key followed by `name` ("." and one or more levels).
    CThemeNode Child(std::string_view name) const;
    // As Child, the name formatted first (printf style, at most 127 characters; a longer name
    // finds nothing).
    template <class... Values>
    CThemeNode ChildFormat(const char* format, Values... values) const
    {
        if constexpr (sizeof...(Values) == 0) {
            return Child(format);
        } else {
            char name[128];
            const int length = std::snprintf(name, sizeof name, format, values...);
            if (length < 0 || std::size_t(length) >= sizeof name)
                return CThemeNode(*this, NoNode{});
            return Child(std::string_view(name, std::size_t(length)));
        }
    }

    // The getters read the value of the descendant `name` as the kind asked for: true and the
    // value, or false with the output untouched when the descendant is missing, has no value or
    // its data does not fit the file.
    bool GetInt(std::string_view name, std::int32_t& out) const;
    bool GetLong(std::string_view name, std::int32_t& out) const { return GetInt(name, out); }
    bool GetUnsigned(std::string_view name, std::uint32_t& out) const;
    bool GetChar(std::string_view name, std::uint8_t& out) const;

    // Two words: width and height (any record with cx, cy) or x and y (any record with x, y).
    template <class Size>
    requires requires(Size s)
    {
        s.cx;
        s.cy;
    }
    bool GetSize(std::string_view name, Size& out) const
    {
        std::int32_t words[2];
        if (!GetWords(name, words, 2))
            return false;
        out.cx = words[0];
        out.cy = words[1];
        return true;
    }
    template <class Point>
    requires requires(Point p)
    {
        p.x;
        p.y;
    }
    bool GetPoint(std::string_view name, Point& out) const
    {
        std::int32_t words[2];
        if (!GetWords(name, words, 2))
            return false;
        out.x = words[0];
        out.y = words[1];
        return true;
    }
    // Four words: left, top, right, bottom (any record with those members).
    template <class Rect>
    requires requires(Rect r)
    {
        r.left;
        r.top;
        r.right;
        r.bottom;
    }
    bool GetRect(std::string_view name, Rect& out) const
    {
        std::int32_t words[4];
        if (!GetWords(name, words, 4))
            return false;
        out.left = words[0];
        out.top = words[1];
        out.right = words[2];
        out.bottom = words[3];
        return true;
    }
    // The two words as a result; (0, 0) when missing.
    std::pair<std::int32_t, std::int32_t> GetPair(std::string_view name) const;

    bool GetText(std::string_view name, WString& out) const;
    // At most `n` characters of the text and a terminator; `buffer` holds n + 1 characters.
    bool GetWideText(std::string_view name, WChar* buffer, std::size_t n) const;

private:
    struct NoNode {};
    CThemeNode(const CThemeNode& from, NoNode) : m_db(from.m_db) {}

    // The data of the descendant's value, or empty.
    std::span<const std::uint8_t> ValueData(std::string_view name) const;
    bool GetWords(std::string_view name, std::int32_t* out, std::size_t count) const;

    const CThemeDb* m_db = nullptr;
    std::int32_t m_node = -1;
    std::size_t m_prefixLength = 0;
};
