#pragma once

// The line reader that both data compilers (themec, langc) share. A source is UTF-8 text of
// "key = value" lines: an optional byte-order mark at the start, LF or CRLF line ends, blank lines
// and lines whose first non-blank character is "#" ignored. The key is the text before the first
// "=" without surrounding blanks; the value is the text behind it without leading blanks and
// without trailing blanks. What the value means is the compiler's business.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Error messages in the form "source:line: message", in the order they were found.
class CDiagnostics {
public:
    void Error(std::string_view source, int line, std::string_view message);
    bool Empty() const { return m_messages.empty(); }
    const std::vector<std::string>& Messages() const { return m_messages; }

private:
    std::vector<std::string> m_messages;
};

struct SourceLine {
    int number = 0;                 // 1-based line number in the source
    std::string_view key;           // without surrounding blanks; may be empty
    std::string_view value;         // without leading and trailing blanks
    const char* problem = nullptr;  // why the line is not a key = value line, or none
};

class CSourceText {
public:
    // `name` is how messages refer to the source (usually its path).
    CSourceText(std::string name, std::string text);

    const std::string& Name() const { return m_name; }

    // Every line of the source that is neither blank nor a comment, in order. A line without
    // "=" or with a zero byte comes with its problem set (and no key or value).
    std::vector<SourceLine> Lines() const;

    // Reads a whole host file. Nothing when it cannot be read; `error` then says why.
    static std::optional<CSourceText> ReadFile(const std::string& path, std::string& error);

private:
    std::string m_name;
    std::string m_text;
};

// Strict UTF-8 to UTF-16: nothing for overlong forms, encoded surrogates, code points above
// U+10FFFF, stray or missing continuation bytes.
std::optional<std::u16string> DecodeUtf8(std::string_view text);

// Appends a UTF-16 text with its zero terminator as little-endian code units.
void AppendUtf16Le(std::vector<std::uint8_t>& out, std::u16string_view text);

// The words and padding of a database image: a 32-bit little-endian word appended, or written
// over the four bytes at `at`; zero bytes up to the next multiple of 4.
void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value);
void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value);
void PadTo4(std::vector<std::uint8_t>& out);

// Writes `bytes` to a host file by a durable replace: a temporary file beside it, flushed and
// renamed over the old one, so a failure never leaves a half-written file. False with `error` set
// when any step fails (the old file is then untouched).
[[nodiscard]] bool WriteFileDurably(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                    std::string& error);
