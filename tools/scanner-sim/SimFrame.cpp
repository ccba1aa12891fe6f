/*
 * Parses, builds and displays frames of the line protocol. CSimFrameParser is a state machine fed
 * byte by byte: LF opens a frame, ':' and ',' open the next field, "{n}" switches to copying n raw
 * bytes, and CR hands the finished SimFrame to the caller. Its state lives on between calls to
 * Feed, so a frame may arrive split at any byte. In the other direction CSimText spells a command,
 * DecodeSpelling turns script text into bytes, and FrameBytes adds the LF and CR.
 */
#include "tools/scanner-sim/SimFrame.h"

#include <charconv>
#include <limits>

namespace {

constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCr = 0x0D;
// Seven digits allow counts up to 9999999, so the conversion in Feed cannot overflow; leading
// zeros use up digits too.
constexpr std::size_t kMaxCountDigits = 7;

bool IsDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

}  // namespace

// The frame AB:12,{2}xy,,3 gives "#T": the name is left out and the empty field 3 ends the walk. A
// counted text of length 0 still has the kind 'T' and does not end it.
std::string SimFrame::Kinds() const
{
    std::string kinds;
    for (std::size_t k = 1; k < fields.size() && fields[k].kind != 0; ++k)
        kinds.push_back(fields[k].kind);
    return kinds;
}

std::string_view SimFrame::Text(std::size_t k) const
{
    return k < fields.size() ? std::string_view(fields[k].bytes) : std::string_view{};
}

// Reading stops at the first byte that is no digit: "-12x" gives -12, a lone "-" gives 0.
std::int32_t SimFrame::Number(std::size_t k) const
{
    const std::string_view text = Text(k);
    std::size_t digits = 0;
    const bool negative = !text.empty() && text[0] == '-';
    std::size_t start = negative ? 1 : 0;
    while (start + digits < text.size() && IsDigit(static_cast<std::uint8_t>(text[start + digits])))
        ++digits;
    if (digits == 0)
        return 0;
    std::int64_t value = 0;
    const auto [end, failure] = std::from_chars(text.data() + start, text.data() + start + digits, value);
    (void)end;
    // More digits than 64 bits can hold leave value at 0, so the largest number stands in for them
    // and the clamp below picks the right end of the 32-bit range. Negating that number cannot
    // overflow.
    if (failure != std::errc{})
        value = std::numeric_limits<std::int64_t>::max();
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Also makes m_frame usable again after Feed has moved it into the caller's list.
void CSimFrameParser::Reset()
{
    m_inFrame = false;
    m_frame = SimFrame{};
    m_fieldOpen = false;
    m_counting = false;
    m_countDigits.clear();
    m_countedLeft = 0;
}

// The name field is added at once, so that Current() has a field to return while a frame is open.
void CSimFrameParser::StartFrame()
{
    Reset();
    m_inFrame = true;
    m_frame.fields.emplace_back();
}

void CSimFrameParser::EndField()
{
    m_frame.fields.emplace_back();
    m_fieldOpen = false;
}

void CSimFrameParser::Store(std::uint8_t byte) { Current().bytes.push_back(static_cast<char>(byte)); }

// The first byte of a field fixes its kind; later bytes can only turn a number into 'E'. So "12a"
// becomes 'E' and marks the frame malformed, while "a12" is 'E' from the start and leaves the
// frame valid. A name that does not begin with a letter makes the frame malformed.
void CSimFrameParser::Ordinary(std::uint8_t byte)
{
    SimField& field = Current();
    const bool first = m_frame.fields.size() == 1;
    if (!m_fieldOpen) {
        m_fieldOpen = true;
        if (first) {
            field.kind = (byte >= 'A' && byte <= 'Z') ? 'C' : (byte >= 'a' && byte <= 'z') ? 'c' : 'E';
            if (field.kind == 'E')
                m_frame.malformed = true;
        } else {
            field.kind = (IsDigit(byte) || byte == '-') ? '#' : 'E';
        }
        Store(byte);
        return;
    }
    switch (field.kind) {
    case 'T':
        return;  // bytes behind a complete counted text belong to nothing
    case '#':
        if (!IsDigit(byte)) {
            field.kind = 'E';
            m_frame.malformed = true;
        }
        break;
    default:
        break;
    }
    Store(byte);
}

void CSimFrameParser::Feed(std::span<const std::uint8_t> bytes, std::vector<SimFrame>& complete)
{
    for (const std::uint8_t byte : bytes) {
        // Tested before everything else, so that LF, CR, ',' and braces inside a counted text are
        // plain data.
        if (m_inFrame && m_countedLeft > 0) {
            --m_countedLeft;
            // Bytes over the limit are dropped but still counted down, so that the CR behind the
            // text is recognised as the frame's end.
            if (m_frame.raw.size() >= m_maxFrame) {
                m_frame.malformed = true;
                continue;
            }
            m_frame.raw.push_back(static_cast<char>(byte));
            Store(byte);
            continue;
        }
        // Outside a counted text an LF starts over even in the middle of a frame; the unfinished
        // frame is dropped and does not reach the caller.
        if (byte == kLf) {
            StartFrame();
            continue;
        }
        if (!m_inFrame)
            continue;
        if (byte == kCr) {
            if (m_counting)
                m_frame.malformed = true;  // a count that never closed
            // A trailing empty field (after a final ",") stays empty and ends nothing.
            complete.push_back(std::move(m_frame));
            Reset();
            continue;
        }
        // Comes after the CR test, so that an over-long frame is still closed and delivered,
        // marked malformed.
        if (m_frame.raw.size() >= m_maxFrame) {
            m_frame.malformed = true;
            continue;
        }
        m_frame.raw.push_back(static_cast<char>(byte));
        // While a count is open, ':' and ',' separate nothing: they mark the frame malformed and
        // the wait for '}' goes on.
        if (m_counting) {
            if (byte == '}') {
                m_counting = false;
                if (m_countDigits.size() > kMaxCountDigits) {
                    m_frame.malformed = true;
                    continue;
                }
                std::size_t count = 0;
                // "{}" is taken as "{0}", an empty text that is complete at once.
                if (!m_countDigits.empty())
                    std::from_chars(m_countDigits.data(), m_countDigits.data() + m_countDigits.size(), count);
                SimField& field = Current();
                field.kind = 'T';
                field.bytes.clear();
                m_fieldOpen = true;
                m_countedLeft = count;
            } else if (IsDigit(byte)) {
                m_countDigits.push_back(static_cast<char>(byte));
            } else {
                m_frame.malformed = true;
            }
            continue;
        }
        if (byte == '{') {
            m_counting = true;
            m_countDigits.clear();
            continue;
        }
        if (byte == ':' || byte == ',') {
            EndField();
            continue;
        }
        Ordinary(byte);
    }
}

// The name AB with Number(5) and Text("x,y") becomes AB:5,{3}x,y; built with FieldsOnly the same
// calls give 5,{3}x,y.
void CSimText::Separator()
{
    if (m_hasFields)
        m_text.push_back(',');
    else if (!m_fieldsOnly)
        m_text.push_back(':');
    m_hasFields = true;
}

CSimText& CSimText::Number(std::int64_t value)
{
    Separator();
    m_text += std::to_string(value);
    return *this;
}

CSimText& CSimText::Text(std::string_view bytes)
{
    Separator();
    m_text += '{';
    m_text += std::to_string(bytes.size());
    m_text += '}';
    m_text += bytes;
    return *this;
}

CSimText& CSimText::Spelled(std::string_view fields)
{
    // Without a separator here, a name with no fields stays bare and a later field still gets its
    // ':'.
    if (fields.empty())
        return *this;
    Separator();
    m_text += fields;
    return *this;
}

std::string FrameBytes(std::string_view text)
{
    std::string frame;
    frame.reserve(text.size() + 2);
    frame.push_back('\n');
    frame += text;
    frame.push_back('\r');
    return frame;
}

std::string PrintableBytes(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // char may be signed; without the cast a byte such as 0xE9 would be negative and the shift
        // would index outside kHex.
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte >= 0x20 && byte <= 0x7E) {
            out.push_back(c);
        } else {
            out += '<';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
            out += '>';
        }
    }
    return out;
}

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// A quoted run is gathered apart from the output, because its length must be written before it and
// is counted after the escapes are resolved: AB:"x\n" becomes AB:{2}x and an LF.
std::optional<std::string> DecodeSpelling(std::string_view spelling, bool quotedTexts, std::string& error)
{
    std::string out;
    std::string quoted;
    bool inQuote = false;
    for (std::size_t i = 0; i < spelling.size(); ++i) {
        char c = spelling[i];
        std::string& target = inQuote ? quoted : out;
        if (c == '"' && quotedTexts) {
            if (inQuote) {
                out += '{';
                out += std::to_string(quoted.size());
                out += '}';
                out += quoted;
                quoted.clear();
            }
            inQuote = !inQuote;
            continue;
        }
        if (c != '\\') {
            target.push_back(c);
            continue;
        }
        if (++i >= spelling.size()) {
            error = "a \\ at the end";
            return std::nullopt;
        }
        switch (c = spelling[i]) {
        case 'n':
            target.push_back('\n');
            break;
        case 'r':
            target.push_back('\r');
            break;
        case 't':
            target.push_back('\t');
            break;
        case '0':
            target.push_back('\0');
            break;
        case '\\':
            target.push_back('\\');
            break;
        case '"':
            target.push_back('"');
            break;
        case 'x': {
            const int high = i + 1 < spelling.size() ? HexValue(spelling[i + 1]) : -1;
            const int low = i + 2 < spelling.size() ? HexValue(spelling[i + 2]) : -1;
            if (high < 0 || low < 0) {
                error = "\\x needs two hexadecimal digits";
                return std::nullopt;
            }
            target.push_back(static_cast<char>(high * 16 + low));
            // \x41 gives 4 * 16 + 1 = 65; the loop's own ++i then steps past the second digit.
            i += 2;
            break;
        }
        default:
            error = std::string("unknown escape \\") + c;
            return std::nullopt;
        }
    }
    if (inQuote) {
        error = "a quote that is not closed";
        return std::nullopt;
    }
    return out;
}
