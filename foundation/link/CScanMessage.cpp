/*
 * Turns a byte stream into a message of indexed fields, one byte per PutByte call. PutByte deals
 * with counted raw bytes first, then frame marks, count braces and separators, and passes what is
 * left to StartField or ContinueField. All text goes into one buffer, with a kind, a start and a
 * length kept for each field, and the read methods work from those arrays. An error only sets a
 * flag: parsing goes on, so that the frame can still complete at its CR.
 */
#include "foundation/link/CScanMessage.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCr = 0x0D;

bool IsDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

}  // namespace

CScanMessage::CScanMessage(std::size_t textCapacity) : m_capacity(std::min(textCapacity, TextCapacity)) { Reset(); }

void CScanMessage::Reset()
{
    // Position and field are set to their limits so that ClearFrame wipes everything, not just
    // what the last frame used.
    m_pos = static_cast<std::uint32_t>(m_capacity);
    m_field = MaxFields;
    ClearFrame();
    m_phase = Phase::BetweenFrames;
}

void CScanMessage::ClearFrame()
{
    // Text from m_pos on is still zero, so this leaves the whole buffer zero. The last field of a
    // frame, which no separator closes, gets its zero byte this way.
    std::memset(m_text.data(), 0, std::min<std::size_t>(m_pos, m_capacity));
    // The open field counts as used: m_field 2 clears entries 0 to 2, and the MaxFields mark is
    // cut to 32 entries.
    const std::size_t used = std::min<std::size_t>(m_field + 1, MaxFields);
    std::fill_n(m_kinds.begin(), used, '\0');
    std::fill_n(m_starts.begin(), used, 0);
    std::fill_n(m_lengths.begin(), used, 0);
    m_countDigits.fill('\0');
    m_error = 0;
    m_countState = -1;
    m_field = 0;
    m_rawRemaining = 0;
    m_rawStored = true;
    m_newField = 1;
    m_pos = 0;
}

bool CScanMessage::PutByte(std::uint8_t byte)
{
    // Must come before every other test: an LF, CR or comma inside a counted text is data, not a
    // mark.
    if (m_rawRemaining > 0) {
        StoreRaw(byte);
        return false;
    }
    // An LF starts over even inside a frame; the unfinished message is dropped and never reported
    // as complete.
    if (byte == kLf) {
        ClearFrame();
        m_phase = Phase::InFrame;
        return false;
    }
    if (m_phase == Phase::BetweenFrames) {
        return false;
    }
    if (byte == kCr) {
        // The message stays as it is for the handlers; a further CR before the next LF must not
        // deliver it again.
        m_phase = Phase::BetweenFrames;
        return true;
    }
    if (byte == '{') {
        m_countState = 0;
        return false;
    }
    if (byte == '}') {
        CloseCount();
        return false;
    }
    if (m_countState >= 0) {
        if (IsDigit(byte) && m_countState < 8) {
            // The eighth digit is counted but not kept: such a count only closes at its "}".
            if (m_countState < 7) {
                m_countDigits[static_cast<std::size_t>(m_countState)] = static_cast<char>(byte);
            }
            ++m_countState;
        } else {
            // Separators also land here while a count is open, so they end no field; the byte is
            // dropped and the count stays open.
            m_error = 1;
        }
        return false;
    }
    if (byte == ':' || byte == ',') {
        EndField();
        return false;
    }
    if (m_newField != 0) {
        StartField(byte);
    } else {
        ContinueField(byte);
    }
    return false;
}

// With a capacity of 1032 the last byte accepted goes to index 1030, which leaves 1031 for the
// zero.
bool CScanMessage::Store(std::uint8_t byte)
{
    // Keep room for the zero byte that follows every field.
    if (m_pos + 1 >= m_capacity) {
        m_error = 1;
        return false;
    }
    m_text[m_pos++] = static_cast<char>(byte);
    return true;
}

void CScanMessage::StoreRaw(std::uint8_t byte)
{
    // Skipped bytes are counted down too, to stay in step with the sender. No bound is tested here
    // because CloseCount has already checked the whole count.
    --m_rawRemaining;
    if (m_rawStored && FieldIndexValid()) {
        m_text[m_pos++] = static_cast<char>(byte);
        ++m_lengths[m_field];
    }
}

void CScanMessage::CloseCount()
{
    if (m_countState < 0) {
        return;
    }
    const std::int32_t digits = m_countState;
    m_countState = -1;
    if (digits > 7) {
        return;
    }
    std::uint32_t count = 0;
    if (digits > 0) {
        // Seven digits at most, so the value cannot overflow 32 bits. An empty "{}" leaves the
        // count at 0 and gives an empty counted text.
        std::from_chars(m_countDigits.data(), m_countDigits.data() + digits, count);
    }
    m_countDigits.fill('\0');
    if (count > m_capacity) {
        // No message can hold it: taking the bytes raw would swallow whatever follows, frames
        // included, so the count is refused and the next LF starts over.
        m_error = 1;
        return;
    }
    m_rawRemaining = count;
    if (!FieldIndexValid()) {
        // Past the field limit the bytes must still be consumed as raw, or a CR among them would
        // end the frame early.
        m_rawStored = false;
        return;
    }
    m_kinds[m_field] = 'T';
    // The field starts afresh at this position, so any text it held before the brace is no longer
    // part of it.
    m_starts[m_field] = static_cast<std::int32_t>(m_pos);
    m_lengths[m_field] = 0;
    m_newField = 0;
    // Strictly less, to leave a byte for the zero: at position 10 of 1024 a count of 1013 fits and
    // 1014 does not.
    m_rawStored = m_pos + count < m_capacity;
    if (!m_rawStored) {
        m_error = 1;
    }
}

void CScanMessage::EndField()
{
    if (!FieldIndexValid()) {
        return;
    }
    // A separator after field 31 moves the index to MaxFields, and the FieldIndexValid checks then
    // discard the text that follows.
    if (m_field + 1 >= MaxFields) {
        m_error = 1;
        m_field = MaxFields;
        return;
    }
    if (m_pos < m_capacity) {
        m_text[m_pos++] = '\0';
    } else {
        m_error = 1;
    }
    ++m_field;
    m_newField = 1;
}

void CScanMessage::StartField(std::uint8_t byte)
{
    if (!FieldIndexValid()) {
        return;
    }
    char kind;
    if (m_field == 0) {
        if (byte >= 'A' && byte <= 'Z') {
            kind = 'C';
        } else if (byte >= 'a' && byte <= 'z') {
            kind = 'c';
        } else {
            kind = 'E';
            m_error = 1;
        }
    } else {
        // A number is provisional: for "12a" ContinueField changes the kind to 'E' and sets the
        // error flag. A later field that starts as 'E' is no error in itself.
        kind = (IsDigit(byte) || byte == '-') ? '#' : 'E';
    }
    m_kinds[m_field] = kind;
    m_starts[m_field] = static_cast<std::int32_t>(m_pos);
    m_lengths[m_field] = Store(byte) ? 1 : 0;
    m_newField = 0;
}

void CScanMessage::ContinueField(std::uint8_t byte)
{
    if (!FieldIndexValid()) {
        return;
    }
    char& kind = m_kinds[m_field];
    if (kind == 'T') {
        return;  // the counted bytes are all in; anything else up to the separator is dropped
    }
    if (kind == '#' && !IsDigit(byte)) {
        kind = 'E';
        m_error = 1;
    }
    if (Store(byte)) {
        ++m_lengths[m_field];
    }
}

std::string CScanMessage::KindString() const
{
    std::string kinds;
    // Starts at 1 because the name's kind is not part of the string. An empty field ends it even
    // when more follow: "A:1,,2" gives "#".
    for (std::size_t k = 1; k < MaxFields && m_kinds[k] != '\0'; ++k) {
        kinds.push_back(m_kinds[k]);
    }
    return kinds;
}

bool CScanMessage::KindsEqual(std::string_view signature) const
{
    std::size_t k = 1;
    for (; k < MaxFields && m_kinds[k] != '\0'; ++k) {
        // The size test comes first, so that the signature is never read past its end.
        if (k > signature.size() || signature[k - 1] != m_kinds[k]) {
            return false;
        }
    }
    // Catches a signature longer than the kinds: "#" against "#T" compares 1 with 2.
    return k - 1 == signature.size();
}

std::string_view CScanMessage::Field(std::size_t k) const
{
    if (k >= MaxFields || m_kinds[k] == '\0') {
        return {};
    }
    return std::string_view(m_text.data() + m_starts[k], static_cast<std::size_t>(m_lengths[k]));
}

const char* CScanMessage::FieldText(std::size_t k) const
{
    if (k >= MaxFields || m_kinds[k] == '\0' || static_cast<std::size_t>(m_starts[k] + m_lengths[k]) >= m_capacity) {
        return "";
    }
    return m_text.data() + m_starts[k];
}

std::int32_t CScanMessage::FieldNumber(std::size_t k) const
{
    const std::string_view field = Field(k);
    std::size_t i = 0;
    const bool negative = !field.empty() && field[0] == '-';
    if (negative) {
        ++i;
    }
    std::int64_t value = 0;
    for (; i < field.size() && IsDigit(static_cast<std::uint8_t>(field[i])); ++i) {
        value = value * 10 + (field[i] - '0');
        // One above the 32-bit maximum may pass, since -2147483648 needs that magnitude. Stopping
        // here also keeps a long run of digits from overflowing the 64-bit value.
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) {
            break;  // saturates below
        }
    }
    if (negative) {
        value = -value;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
