#pragma once

// A whole text file in memory as one wide text. Load reads ANSI (Windows-1252), UTF-8 or
// UTF-16 little-endian, finding the encoding from a byte-order mark and, in the main program,
// from the pattern of zero bytes; ReadLine hands the text out line by line; Insert builds a text
// piece by piece; Save writes it back in a chosen encoding with or without a mark, by a durable
// replace: a power cut leaves the old file or the new one, never a partial one.

#include "foundation/files/ProgramFlavor.h"
#include "platform/text/WideString.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

enum class TextEncoding : int {
    None = 0,  // in Load: find it from the content; in Save: the loaded file's encoding
    Ansi = 1,  // Windows-1252
    Utf8 = 2,
    Utf16Le = 3,
};

class CTextFile {
public:
    explicit CTextFile(ProgramFlavor flavor = ProgramFlavor::Main);

    // Replaces the text by the file's content. `encoding` None finds the encoding from the
    // content; Ansi, Utf8 or Utf16Le force it (a mark of either kind is still skipped). True
    // when the loaded text is not empty. False, with an empty text and LastError() set, when the
    // file cannot be opened or read; false with an empty text when it is shorter than 3 bytes or
    // holds no text. On success the path, the encoding and position 0 are stored.
    [[nodiscard]] bool Load(const WString& path, TextEncoding encoding = TextEncoding::None);

    // Writes the text to `path` (an empty path: the path last loaded), replacing the file.
    // `encoding` None means the loaded file's encoding, Utf16Le when none is set. With `mark`
    // a byte-order mark comes first (UTF-16LE FF FE, UTF-8 EF BB BF; ANSI has none). True when
    // the file was written; false, with LastError() set and the old file untouched, otherwise.
    // The object's path, encoding and position do not change.
    [[nodiscard]] bool Save(const WString& path, TextEncoding encoding, bool mark);

    // The next line from the position without its line end ("\r\n", "\n" or "\r"); false at the
    // end of the text. A text ending with a line end yields no empty last line.
    [[nodiscard]] bool ReadLine(WString& line);
    // Inserts at the position and moves the position behind the inserted text; at or beyond the
    // end it appends. An empty text changes nothing.
    void Insert(WStringView text);

    // The position, and a jump: origin 0 from the start, 1 from the position, 2 back from the
    // end of the text. False, with the position unchanged, for another origin or a result
    // outside 0 to the text length.
    std::size_t GetPosition() const { return m_position; }
    [[nodiscard]] bool Seek(std::int64_t offset, int origin);

    // Empties the text; position 0.
    void Clear();

    const WString& Text() const { return m_text; }
    const WString& Path() const { return m_path; }
    TextEncoding Encoding() const { return m_encoding; }
    // The platform's error code of the last failed open, read or write; 0 after a good load.
    std::uint32_t LastError() const { return m_lastError; }

    // The text of a file's bytes and the encoding it was read in (Load's steps 4 and 5).
    // Detection needs at least 3 bytes; shorter input gives an empty text.
    static WString Decode(std::span<const std::uint8_t> bytes, TextEncoding forced, ProgramFlavor flavor,
                          TextEncoding& used);
    // The bytes that Save writes for `text`; empty for an unknown encoding.
    static std::vector<std::uint8_t> Encode(WStringView text, TextEncoding encoding, bool mark);

private:
    ProgramFlavor m_flavor;
    WString m_text;
    WString m_path;
    TextEncoding m_encoding = TextEncoding::None;
    std::uint32_t m_lastError = 0;
    std::size_t m_position = 0;
};
