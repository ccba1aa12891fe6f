#pragma once

// Builders of composed texts over one fixed buffer (CCharBuf for 8-bit texts, CPathBuf for wide
// texts). An owning builder allocates the buffer and writes its first text; a child builder
// shares its parent's buffer and its own part begins at the parent's current end. Each builder
// writes only into its own part and its text is read from the buffer's start, so a child's text
// is the parent's text followed by the child's part:
//
//     CPathBuf prefix(64, u"User.%d", index);
//     CPathBuf field = CPathBuf::Child(prefix);
//     field.Assign(u".Name");   // field.Text() == "User.3.Name"
//     field.Assign(u".Pswd");   // field.Text() == "User.3.Pswd"
//
// Builders of one buffer are used in nested order (a child never outlives its parent or is used
// after the parent changed), and the caller sizes the buffer for the longest text it builds: a
// text that does not fit is cut at the buffer's end and the operation returns false.

#include "platform/text/Format.h"
#include "platform/text/WideString.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

template <class Char>
class CTextBuf {
public:
    using View = std::basic_string_view<Char>;

    // An owning builder of `size` characters (terminator included), with an empty text.
    explicit CTextBuf(std::size_t size) : m_storage(new Char[size > 0 ? size : 1]()), m_size(size > 0 ? size : 1)
    {
        m_buffer = m_storage.get();
    }
    // An owning builder whose first text is the format applied to the values.
    template <class... Args>
    CTextBuf(std::size_t size, View format, const Args&... args) : CTextBuf(size)
    {
        (void)Format(format, args...);
    }

    // A child that continues at the parent's end.
    static CTextBuf Child(CTextBuf& parent) { return CTextBuf(parent, parent.m_end); }
    // A child that first appends `text` at the parent's end and starts its own part behind it.
    static CTextBuf ChildText(CTextBuf& parent, View text)
    {
        const bool fits = parent.WriteAt(parent.m_end, text);
        CTextBuf child(parent, parent.m_end + (fits ? text.size() : parent.m_size - 1 - parent.m_end));
        return child;
    }

    CTextBuf(CTextBuf&& other) noexcept { *this = std::move(other); }
    CTextBuf& operator=(CTextBuf&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_storage = std::move(other.m_storage);
            m_buffer = other.m_buffer;
            m_size = other.m_size;
            m_ownStart = other.m_ownStart;
            m_end = other.m_end;
            other.m_buffer = nullptr;
            other.m_size = other.m_ownStart = other.m_end = 0;
        }
        return *this;
    }
    CTextBuf(const CTextBuf&) = delete;
    CTextBuf& operator=(const CTextBuf&) = delete;
    ~CTextBuf() { Release(); }

    // Replaces this builder's own part. False when the text had to be cut.
    bool Assign(View text)
    {
        if (m_buffer == nullptr)
            return false;
        const bool fits = WriteAt(m_ownStart, text);
        m_end = fits ? m_ownStart + text.size() : m_size - 1;
        return fits;
    }

    // Replaces this builder's own part with the format applied to the values. False when the
    // format does not fit its values (the part is then empty) or the text had to be cut.
    template <class... Args>
    bool Format(View format, const Args&... args)
    {
        const auto text = [&] {
            if constexpr (sizeof(Char) == 1)
                return platform::FormatAnsi(format, args...);
            else
                return platform::Format(format, args...);
        }();
        if (!text) {
            (void)Assign(View{});
            return false;
        }
        return Assign(*text);
    }

    // The whole text, from the buffer's start.
    View Text() const { return m_buffer ? View(m_buffer, m_end) : View{}; }
    // This builder's own part.
    View OwnText() const { return m_buffer ? View(m_buffer + m_ownStart, m_end - m_ownStart) : View{}; }

    // An owning builder frees the buffer; a child writes a terminator at the start of its part.
    void Release()
    {
        if (m_buffer != nullptr && !m_storage && m_ownStart < m_size)
            m_buffer[m_ownStart] = Char(0);
        m_storage.reset();
        m_buffer = nullptr;
        m_size = m_ownStart = m_end = 0;
    }

private:
    CTextBuf() = default;
    CTextBuf(CTextBuf& parent, std::size_t start)
        : m_buffer(parent.m_buffer), m_size(parent.m_size), m_ownStart(start), m_end(start)
    {
        if (m_buffer != nullptr && m_ownStart >= m_size) {
            m_ownStart = m_end = m_size - 1;
        }
    }

    // Writes `text` and a terminator at `at`, cut at the buffer's end; false when it was cut.
    bool WriteAt(std::size_t at, View text)
    {
        if (m_buffer == nullptr || at >= m_size)
            return false;
        const std::size_t room = m_size - 1 - at;
        const std::size_t n = text.size() < room ? text.size() : room;
        for (std::size_t i = 0; i < n; ++i)
            m_buffer[at + i] = text[i];
        m_buffer[at + n] = Char(0);
        return n == text.size();
    }

    std::unique_ptr<Char[]> m_storage;  // set only in an owning builder
    Char* m_buffer = nullptr;
    std::size_t m_size = 0;
    std::size_t m_ownStart = 0;
    std::size_t m_end = 0;
};

using CCharBuf = CTextBuf<char>;
using CPathBuf = CTextBuf<WChar>;

// Paths are built in 260 characters, the panel's longest path.
inline constexpr std::size_t MaxPathChars = 260;
