#pragma once

// The byte-driven parser of one incoming message, and the parsed message that the link's
// handlers read.
//
// A frame is LF, a name, optionally ":" and fields separated by ",", then CR. Field kinds:
// '#' a number, 'T' a counted text "{n}" followed by n raw bytes of any value, 'C' the name of
// a request (A-Z first), 'c' the name of an answer (a-z first), 'E' anything else; 0 means
// that the field has no kind (it is empty or does not exist).
//
// The parser never writes past its text buffer and starts cleanly at every LF: a frame that
// goes past a limit (32 fields, the text buffer with a zero byte behind each field, a count
// of more than 7 digits or one whose bytes do not fit) sets the error flag, keeps only what
// fits, and the link answers or drops it. Bytes before the first LF and between a CR and the
// next LF belong to no frame and are ignored. A count larger than the whole text buffer sets
// the error flag without taking raw bytes, so the next LF resynchronises.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CScanMessage {
public:
    static constexpr std::size_t MaxFields = 32;
    static constexpr std::size_t TextCapacity = 1032;
    static constexpr std::size_t UpdaterTextCapacity = 1024;

    // textCapacity: TextCapacity for the main program, UpdaterTextCapacity for the Updater
    // (values above TextCapacity are taken as TextCapacity).
    explicit CScanMessage(std::size_t textCapacity = TextCapacity);

    // Forgets the message; bytes up to the next LF are ignored.
    void Reset();
    // Feeds one received byte; true when it completed a message (its CR). The message then
    // stays readable until the next LF.
    [[nodiscard]] bool PutByte(std::uint8_t byte);

    bool HasError() const { return m_error != 0; }
    // The kind of field k, 0 for a field without kind or k out of range.
    char Kind(std::size_t k) const { return k < MaxFields ? m_kinds[k] : '\0'; }
    // The kinds of fields 1, 2, ... up to the first field without kind.
    std::string KindString() const;
    // Whether KindString() equals the signature, without building it.
    bool KindsEqual(std::string_view signature) const;

    // Field 0.
    std::string_view Name() const { return Field(0); }
    // The bytes of field k (a counted text may hold any byte); empty when missing.
    std::string_view Field(std::size_t k) const;
    // Field k as a zero-terminated string ("" when missing).
    const char* FieldText(std::size_t k) const;
    std::size_t FieldLength(std::size_t k) const { return Field(k).size(); }
    // Field k read as a signed decimal number: an optional "-" and the leading digits ("-"
    // alone and a field without digits read 0; values beyond 32 bits saturate).
    std::int32_t FieldNumber(std::size_t k) const;

private:
    enum class Phase : std::uint8_t {
        BetweenFrames,
        InFrame
    };

    void ClearFrame();
    void StoreRaw(std::uint8_t byte);
    void CloseCount();
    void EndField();
    void StartField(std::uint8_t byte);
    void ContinueField(std::uint8_t byte);
    bool Store(std::uint8_t byte);
    bool FieldIndexValid() const { return m_field < MaxFields; }

    std::size_t m_capacity;
    Phase m_phase = Phase::BetweenFrames;
    std::uint32_t m_error = 0;
    std::array<char, MaxFields> m_kinds{};
    std::array<std::int32_t, MaxFields> m_starts{};
    std::array<std::int32_t, MaxFields> m_lengths{};
    std::int32_t m_countState = -1;  // -1 outside a count, else the digits read so far
    std::uint32_t m_field = 0;       // MaxFields once a frame has too many fields
    std::uint32_t m_rawRemaining = 0;
    bool m_rawStored = true;  // false while raw bytes that do not fit are skipped
    std::uint32_t m_newField = 1;
    std::uint32_t m_pos = 0;  // everything written since the last clear lies below it
    std::array<char, 8> m_countDigits{};
    std::array<char, TextCapacity> m_text{};
};
