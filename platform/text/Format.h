#pragma once

// A printf-style formatter over the system's texts. Arguments are typed (FormatArg), so a format
// never reads more arguments than it was given and never takes a number for a text: such a
// format fails and the caller gets no text. Language texts used as formats are safe to pass.
//
// Conversions: d i (signed), u x X o (unsigned), c (character), s S (text), %% (a percent sign).
// Flags "-", "+", " ", "#", "0"; width and precision as digits or "*" (taken from the next
// argument, which must be an integer; a negative width means "-" and that width, a negative
// precision means none); length modifiers hh h l ll j z t L I I32 I64 w. For integers the length
// modifier narrows the value as printf would (h: 16 bits, hh: 8 bits, none or l: 32 bits, ll and
// I64: 64 bits). For texts and characters it is accepted and ignored: both "%s" and "%S" take a
// text argument, wide or 8-bit, and convert it to the output's form (8-bit output is Windows-1252,
// with "?" for a character it cannot hold). The precision of a text is the most characters (in
// 8-bit output, bytes) taken from it.
//
// A format fails (std::nullopt) when it asks for an argument that was not given, when an argument
// has the wrong kind (a text for a number, a number for a text), when a conversion is unknown or
// unsupported ("%n", "%p", floating point), when it ends inside a conversion, or when a width or
// precision exceeds kMaxFormatWidth. Surplus arguments are ignored, as printf does.

#include "platform/text/WideString.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kMaxFormatWidth = 4096;

// One argument of a format, borrowed: texts are referenced, not copied, so an argument must
// outlive the call (as the arguments of a call expression do).
class FormatArg {
public:
    enum class Kind : std::uint8_t {
        Signed,
        Unsigned,
        Character,
        WideText,
        ByteText
    };

    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char16_t> &&
             !std::same_as<T, char32_t> && !std::same_as<T, wchar_t> && !std::same_as<T, char8_t>)
        FormatArg(T value)  // NOLINT(google-explicit-constructor): arguments convert implicitly
        : m_kind(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned), m_bits(static_cast<std::uint64_t>(value))
    {
    }
    // A wide character; also printed as its code by the integer conversions.
    FormatArg(char16_t ch) : m_kind(Kind::Character), m_bits(ch) {}
    // An 8-bit character in Windows-1252.
    FormatArg(char ch) : m_kind(Kind::Character), m_bits(static_cast<std::uint8_t>(ch)), m_byteChar(true) {}
    FormatArg(const WString& text) : m_kind(Kind::WideText), m_wide(text) {}
    FormatArg(WStringView text) : m_kind(Kind::WideText), m_wide(text) {}
    FormatArg(const WChar* text) : m_kind(Kind::WideText), m_wide(text ? WStringView(text) : WStringView()) {}
    // 8-bit text in Windows-1252 (raw bytes are copied unchanged into 8-bit output).
    FormatArg(const std::string& bytes) : m_kind(Kind::ByteText), m_bytes(bytes) {}
    FormatArg(std::string_view bytes) : m_kind(Kind::ByteText), m_bytes(bytes) {}
    FormatArg(const char* bytes) : m_kind(Kind::ByteText), m_bytes(bytes ? std::string_view(bytes) : std::string_view())
    {
    }

    template <class T>
    FormatArg(T*) = delete;  // no pointers other than texts
    FormatArg(bool) = delete;
    FormatArg(std::nullptr_t) = delete;

    Kind GetKind() const { return m_kind; }
    bool IsInteger() const { return m_kind == Kind::Signed || m_kind == Kind::Unsigned || m_kind == Kind::Character; }
    bool IsText() const { return m_kind == Kind::WideText || m_kind == Kind::ByteText; }
    // The value's bits (sign-extended for signed values, the code for characters).
    std::uint64_t Bits() const { return m_bits; }
    bool IsByteChar() const { return m_byteChar; }
    WStringView Wide() const { return m_wide; }
    std::string_view Bytes() const { return m_bytes; }

private:
    Kind m_kind;
    std::uint64_t m_bits = 0;
    bool m_byteChar = false;
    WStringView m_wide;
    std::string_view m_bytes;
};

// Wide output from a wide format.
[[nodiscard]] std::optional<WString> FormatArgs(WStringView format, std::span<const FormatArg> args);
// 8-bit (Windows-1252) output from an 8-bit format: the event log's lines, command texts.
[[nodiscard]] std::optional<std::string> FormatAnsiArgs(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
[[nodiscard]] std::optional<WString> Format(WStringView format, const Args&... args)
{
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatArgs(format, list);
}

template <class... Args>
[[nodiscard]] std::optional<std::string> FormatAnsi(std::string_view format, const Args&... args)
{
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatAnsiArgs(format, list);
}

}  // namespace platform
