/*
 * Turns a file's bytes into one wide text and back, and reads or edits that text at a single
 * position. Load passes the bytes it reads through Decode; Save passes the text through Encode and
 * then replaces the target file. ReadLine, Insert and Seek share m_position, a code unit index
 * kept between 0 and the text length. The path and encoding stored by a load serve as defaults for
 * a later Save.
 */
#include "foundation/files/CTextFile.h"

#include "platform/fs/Files.h"
#include "platform/text/Encoding.h"

#include <algorithm>
#include <string_view>

namespace {

// Zero bytes among the bytes that decide between ANSI and UTF-16 without a mark: offsets 1 to
// 10 of a longer file, or offsets 1 to the file size (the first appended zero included) of a
// file of 3 to 10 bytes.
int CountZeroBytes(std::span<const std::uint8_t> bytes)
{
    // ASCII text in UTF-16LE has its zeros at odd offsets. "AB" without a mark (41 00 42 00)
    // counts offsets 1 and 3 plus the appended zero at 4: three, just enough for Decode's test for
    // more than two.
    const std::size_t last = bytes.size() > 10 ? 10 : bytes.size();
    int zeros = 0;
    for (std::size_t i = 1; i <= last; ++i)
        if (i >= bytes.size() || bytes[i] == 0)
            ++zeros;
    return zeros;
}

}  // namespace

CTextFile::CTextFile(ProgramFlavor flavor) : m_flavor(flavor) {}

WString CTextFile::Decode(std::span<const std::uint8_t> bytes, TextEncoding forced, ProgramFlavor flavor,
                          TextEncoding& used)
{
    used = forced;
    if (bytes.size() < 3)
        return {};
    std::size_t start = 0;
    // A mark is cut off even under a forced encoding, but then it does not choose the decoder:
    // forced Ansi on EF BB BF 41 skips three bytes and reads the rest as Windows-1252.
    if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        start = 3;
        if (forced == TextEncoding::None)
            used = TextEncoding::Utf8;
    } else if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
        start = 2;
        if (forced == TextEncoding::None)
            used = TextEncoding::Utf16Le;
    } else if (forced == TextEncoding::None) {
        // UTF-8 is recognised by its mark alone, so a caller must force Utf8 for a file without
        // one. Outside the main flavor, a file without a mark is taken as Ansi whatever its zeros.
        used = flavor == ProgramFlavor::Main && CountZeroBytes(bytes) > 2 ? TextEncoding::Utf16Le : TextEncoding::Ansi;
    }

    const std::span<const std::uint8_t> body = bytes.subspan(start);
    if (used == TextEncoding::Utf16Le) {
        // The file is read with two zero bytes appended, so an odd last byte forms a unit with
        // a zero high byte; the text ends at the first zero unit.
        WString text;
        text.reserve(body.size() / 2 + 1);
        for (std::size_t i = 0; i < body.size(); i += 2) {
            // Low byte first: 41 00 42 gives 0x0041, then 0x0042 from the lone last byte.
            const WChar unit = WChar(body[i] | (i + 1 < body.size() ? body[i + 1] << 8 : 0));
            if (unit == 0)
                break;
            text.push_back(unit);
        }
        return text;
    }
    const auto* chars = reinterpret_cast<const char*>(body.data());
    const auto end = std::find(chars, chars + body.size(), '\0');
    const std::string_view narrow(chars, std::size_t(end - chars));
    return used == TextEncoding::Utf8 ? platform::Utf8ToWide(narrow) : platform::Cp1252ToWide(narrow);
}

std::vector<std::uint8_t> CTextFile::Encode(WStringView text, TextEncoding encoding, bool mark)
{
    std::vector<std::uint8_t> out;
    switch (encoding) {
    case TextEncoding::Utf16Le: {
        if (mark)
            out = {0xFF, 0xFE};
        const std::vector<std::uint8_t> units = platform::WideToUtf16Le(text);
        out.insert(out.end(), units.begin(), units.end());
        break;
    }
    case TextEncoding::Utf8: {
        if (mark)
            out = {0xEF, 0xBB, 0xBF};
        const std::string bytes = platform::WideToUtf8(text);
        out.insert(out.end(), bytes.begin(), bytes.end());
        break;
    }
    case TextEncoding::Ansi: {
        const std::string bytes = platform::WideToCp1252(text);
        out.assign(bytes.begin(), bytes.end());
        break;
    }
    default:
        break;
    }
    return out;
}

bool CTextFile::Load(const WString& path, TextEncoding encoding)
{
    Clear();
    const auto bytes = platform::ReadWholeFile(path);
    if (!bytes) {
        m_lastError = bytes.error;
        return false;
    }
    // Reset before the length test, so false with LastError() 0 tells the caller that the file was
    // read but was too short or held no text.
    m_lastError = 0;
    if (bytes.value.size() < 3)
        return false;
    TextEncoding used = TextEncoding::None;
    m_text = Decode(bytes.value, encoding, m_flavor, used);
    m_encoding = used;
    m_path = path;
    m_position = 0;
    return !m_text.empty();
}

bool CTextFile::Save(const WString& path, TextEncoding encoding, bool mark)
{
    const WString& target = path.empty() ? m_path : path;
    if (encoding == TextEncoding::None)
        encoding = m_encoding == TextEncoding::None ? TextEncoding::Utf16Le : m_encoding;
    if (target.empty() ||
        (encoding != TextEncoding::Ansi && encoding != TextEncoding::Utf8 && encoding != TextEncoding::Utf16Le)) {
        m_lastError = platform::ERROR_INVALID_PARAMETER;
        return false;
    }
    const std::vector<std::uint8_t> bytes = Encode(m_text, encoding, mark);
    const platform::Win32Error error = platform::ReplaceFileDurably(target, bytes);
    if (error != platform::ERROR_SUCCESS) {
        m_lastError = error;
        return false;
    }
    return true;
}

bool CTextFile::ReadLine(WString& line)
{
    if (m_position >= m_text.size())
        return false;
    // npos is the largest size_t, so min picks the nearer line end and gives npos when neither
    // character follows.
    const std::size_t end = std::min(m_text.find(u'\r', m_position), m_text.find(u'\n', m_position));
    const std::size_t stop = end == WString::npos ? m_text.size() : end;
    line.assign(m_text, m_position, stop - m_position);
    m_position = stop;
    // Skipping one \r and then one \n takes "\r\n" as a single end: in "a\r\nb" the position goes
    // from 1 to 3. The reverse, "\n\r", counts as two ends with an empty line between them.
    if (m_position < m_text.size() && m_text[m_position] == u'\r')
        ++m_position;
    if (m_position < m_text.size() && m_text[m_position] == u'\n')
        ++m_position;
    return true;
}

void CTextFile::Insert(WStringView text)
{
    if (text.empty())
        return;
    if (m_position >= m_text.size()) {
        m_text.append(text);
        m_position = m_text.size();
        return;
    }
    m_text.insert(m_position, text);
    m_position += text.size();
}

bool CTextFile::Seek(std::int64_t offset, int origin)
{
    const auto length = std::int64_t(m_text.size());
    // Bounding the offset by the text length first keeps the arithmetic below from overflowing.
    if (offset > length || offset < -length)
        return false;
    std::int64_t target = 0;
    switch (origin) {
    case 0:
        target = offset;
        break;
    case 1:
        target = std::int64_t(m_position) + offset;
        break;
    case 2:
        // The offset counts backwards here: 3 in a text of 10 gives 7, while a negative offset
        // lands past the end and is refused.
        target = length - offset;
        break;
    default:
        return false;
    }
    if (target < 0 || target > length)
        return false;
    m_position = std::size_t(target);
    return true;
}

// Path, encoding and last error stay, so a text rebuilt with Insert can go back to the loaded file
// through Save with an empty path.
void CTextFile::Clear()
{
    m_text.clear();
    m_position = 0;
}
