#pragma once

// Frames of the line protocol as the simulator sees them: a byte-driven parser of its own (so
// that it does not share a fault with the panel's parser), a builder of command texts, and the
// printable and script spellings of frame bytes.
//
// A frame is LF, a name, optionally ":" and fields separated by ",", and CR. A field is a number
// ('#': an optional "-" and digits), a counted text ('T': "{n}" and n raw bytes of any value) or
// anything else ('E'). The name is 'C' when it begins with A-Z (a request), 'c' with a-z (an
// answer), otherwise 'E'.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct SimField {
    char kind = 0;  // '#', 'T', 'C', 'c', 'E'; 0 for an empty field
    std::string bytes;
};

struct SimFrame {
    std::string raw;               // every byte between the LF and the CR
    std::vector<SimField> fields;  // field 0 is the name
    bool malformed = false;        // a bad number, a bad count, a bad name or an over-long frame

    std::string_view Name() const { return fields.empty() ? std::string_view{} : fields[0].bytes; }
    char NameKind() const { return fields.empty() ? 0 : fields[0].kind; }
    bool IsRequest() const { return !malformed && NameKind() == 'C'; }
    bool IsAnswer() const { return !malformed && NameKind() == 'c'; }
    // The kinds of fields 1, 2, ... up to the first empty field.
    std::string Kinds() const;
    std::size_t FieldCount() const { return fields.size(); }
    // Field k's bytes; empty when there is no such field.
    std::string_view Text(std::size_t k) const;
    // Field k read as a signed decimal number from its leading "-" and digits (0 when it has
    // none or there is no such field; numbers beyond 32 bits are clamped).
    std::int32_t Number(std::size_t k) const;
};

class CSimFrameParser {
public:
    // Frames longer than `maxFrame` bytes are cut there and reported malformed.
    explicit CSimFrameParser(std::size_t maxFrame = 64 * 1024) : m_maxFrame(maxFrame) {}

    // Parses the bytes; every frame that they complete is appended to `complete`, in order.
    // Bytes outside a frame (before the first LF, or after a CR) are ignored.
    void Feed(std::span<const std::uint8_t> bytes, std::vector<SimFrame>& complete);
    void Feed(std::string_view bytes, std::vector<SimFrame>& complete)
    {
        Feed({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, complete);
    }
    // Forgets a frame that is not complete.
    void Reset();
    bool InFrame() const { return m_inFrame; }

private:
    void StartFrame();
    void EndField();
    void Store(std::uint8_t byte);
    void Ordinary(std::uint8_t byte);
    SimField& Current() { return m_frame.fields.back(); }

    std::size_t m_maxFrame;
    bool m_inFrame = false;
    SimFrame m_frame;
    bool m_fieldOpen = false;  // the current field has begun (false right after ":" or ",")
    bool m_counting = false;
    std::string m_countDigits;
    std::size_t m_countedLeft = 0;
};

// Builds a command text: "NAME", then ":" and the fields separated by ",". FieldsOnly builds
// the fields alone ("0,12,{3}abc"), for answers whose name is put in front later.
class CSimText {
public:
    explicit CSimText(std::string_view name) : m_text(name) {}
    static CSimText FieldsOnly()
    {
        CSimText text("");
        text.m_fieldsOnly = true;
        return text;
    }
    CSimText& Number(std::int64_t value);
    // A counted text "{n}" followed by the bytes.
    CSimText& Text(std::string_view bytes);
    // Fields already spelled for the wire ("0,12,{3}abc"), appended as they stand.
    CSimText& Spelled(std::string_view fields);
    const std::string& Str() const { return m_text; }

private:
    void Separator();
    std::string m_text;
    bool m_hasFields = false;
    bool m_fieldsOnly = false;
};

// LF, the text, CR.
std::string FrameBytes(std::string_view text);

// The bytes with every byte outside 0x20..0x7E written as "<%02X>".
std::string PrintableBytes(std::string_view bytes);

// The bytes of a script spelling: the escapes \n \r \t \0 \\ \" and \xHH stand for their bytes;
// with `quotedTexts`, a "double-quoted" run becomes a counted text ("{n}" and its bytes).
// nullopt, with the reason in `error`, for a bad escape or an unclosed quote.
std::optional<std::string> DecodeSpelling(std::string_view spelling, bool quotedTexts, std::string& error);
