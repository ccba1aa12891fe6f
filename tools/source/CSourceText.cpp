/*
 * Splits a text of "key = value" lines into numbered entries and supplies the steps around that:
 * reading a whole file, collecting messages, decoding UTF-8, laying out little-endian data in a
 * byte vector and writing such a vector to disk. A wrong line becomes an entry with its own
 * message and does not stop the pass, so the caller can report several at once. The byte helpers
 * share only the vector passed to them: the appending ones grow it, PutU32 changes bytes already
 * in it.
 */
#include "tools/source/CSourceText.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// '\r' counts as blank, so that lines ending in CR LF give the same keys and values as lines
// ending in LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Must run before another system call can overwrite errno, which is why the messages below are
// built ahead of close and unlink.
std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

void CDiagnostics::Error(std::string_view source, int line, std::string_view message)
{
    std::string text(source);
    text += ':';
    text += std::to_string(line);
    text += ": ";
    text += message;
    m_messages.push_back(std::move(text));
}

CSourceText::CSourceText(std::string name, std::string text) : m_name(std::move(name)), m_text(std::move(text)) {}

std::vector<SourceLine> CSourceText::Lines() const
{
    std::vector<SourceLine> lines;
    std::string_view rest = m_text;
    if (rest.substr(0, 3) == "\xEF\xBB\xBF")
        rest.remove_prefix(3);
    int number = 0;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // The last line may lack its LF; the rest is then used up here and the loop ends.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        ++number;

        const std::string_view content = Trim(line);
        // Skipped lines still count in the numbering. '#' opens a comment only at the start of a
        // line: "a = b # c" has the value "b # c".
        if (content.empty() || content.front() == '#')
            continue;
        if (content.find('\0') != std::string_view::npos) {
            lines.push_back({number, {}, {}, "zero byte in line"});
            continue;
        }
        // The first '=' splits the line, so "a = b=c" gives the key "a" and the value "b=c". An
        // empty key or value is passed on without a message.
        const std::size_t equals = content.find('=');
        if (equals == std::string_view::npos) {
            lines.push_back({number, {}, {}, "expected 'key = value'"});
            continue;
        }
        lines.push_back({number, Trim(content.substr(0, equals)), Trim(content.substr(equals + 1)), nullptr});
    }
    return lines;
}

std::optional<CSourceText> CSourceText::ReadFile(const std::string& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot open: " + ErrnoText();
        return std::nullopt;
    }
    // Read by hand, so that a folder or a read error is reported instead of passing for an empty
    // source.
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = path + ": cannot read: " + ErrnoText();
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        content.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return CSourceText(path, std::move(content));
}

// One bad sequence refuses the whole text; nothing is replaced or skipped.
std::optional<std::u16string> DecodeUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t code = 0;
        std::size_t length = 0;
        // The smallest code that needs this many bytes. C0 80 decodes to 0, which is below 0x80,
        // and is refused as an overlong form.
        char32_t minimum = 0;
        if (lead < 0x80) {
            code = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1F;
            length = 2;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F;
            length = 3;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07;
            length = 4;
            minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        if (text.size() - i < length)
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            // For the bytes C3 A9, 0x03 shifted left by six and joined with 0x29 gives 0xE9.
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        // Codes above 0xFFFF take two units: 0x1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(char16_t(0xD800 + (code >> 10)));
            out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(char16_t(code));
        }
        i += length;
    }
    return out;
}

// A zero unit closes the text, even an empty one: "A" is written as 41 00 00 00.
void AppendUtf16Le(std::vector<std::uint8_t>& out, std::u16string_view text)
{
    for (const char16_t unit : text) {
        out.push_back(std::uint8_t(unit & 0xFF));
        out.push_back(std::uint8_t(unit >> 8));
    }
    out.push_back(0);
    out.push_back(0);
}

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(value >> shift));
}

// Overwrites four bytes that must already be there: at + 4 may not exceed out.size().
void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        out[at + std::size_t(k)] = std::uint8_t(value >> (8 * k));
}

// A size of 5 grows to 8 and a size of 8 stays; the alignment is counted from the start of the
// vector.
void PadTo4(std::vector<std::uint8_t>& out)
{
    while (out.size() % 4 != 0)
        out.push_back(0);
}

// The bytes go into a temporary file, which takes the target's name only after they are written,
// flushed and closed. rename replaces the target in one step, so a failure before it leaves the
// old file as it was.
bool WriteFileDurably(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    // Lies in the target's folder because rename cannot cross file systems; the process id keeps
    // two processes that write the same path apart.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = temporary + ": cannot create: " + ErrnoText();
        return false;
    }
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < bytes.size()) {
        // write may take only part of the bytes; the next round goes on behind them.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            written += std::size_t(n);
    }
    if (!ok)
        error = temporary + ": cannot write: " + ErrnoText();
    // Flushed before the rename, so that after a crash the name does not lead to a file whose
    // bytes never reached the disk.
    if (ok && ::fsync(fd) != 0) {
        error = temporary + ": cannot flush: " + ErrnoText();
        ok = false;
    }
    // close runs in either case to release the descriptor; its error is reported only when no
    // earlier one was.
    if (::close(fd) != 0 && ok) {
        error = temporary + ": cannot close: " + ErrnoText();
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": cannot replace: " + ErrnoText();
        ok = false;
    }
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}
