#pragma once

// A small key=value text file in memory: a list of key/value pairs kept in ascending order of the
// key, compared without regard to case, with typed getters that parse a value on demand and
// setters that mark the file changed. Loading accepts ANSI, UTF-8 and UTF-16LE text (byte-order
// marks honoured), "//" comments and blank lines; saving writes "key=value\r\n" for every pair in
// order, as UTF-16LE with the mark FF FE, by a durable replace. Comments, blank lines and the
// loaded encoding are not kept. A value that begins as a password's hash string ("$argon2id$...")
// runs to the end of its line: its base64 may hold "//".
//
// A key that occurs on several lines gives several pairs, in the order of the lines; lookups and
// setters use the first of them, and every pair is kept and saved.

#include "foundation/files/ProgramFlavor.h"
#include "platform/text/WideString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One line of the file: key and value, each trimmed of white space at both ends.
struct CKeyPair {
    WString key;
    WString value;
};

class CConfigFile {
public:
    // An empty object: no pairs, empty path, not changed.
    explicit CConfigFile(ProgramFlavor flavor = ProgramFlavor::Main);
    // Loads the file at a full path at once (the Updater's form); Pairs() is empty when the
    // load failed.
    CConfigFile(const WString& path, ProgramFlavor flavor);

    // Reads BuildFolderPath(folder, fileName) (main program).
    [[nodiscard]] bool Load(int folder, WStringView fileName);
    // Reads the file at a full path. Drops all pairs and clears the changed flag first. True when
    // the file was read; false when it cannot be opened, is shorter than 3 bytes or holds no
    // text: the object is then empty but keeps the path, so that a later Save after a setter
    // creates the file.
    [[nodiscard]] bool Load(const WString& path);

    // A non-empty path replaces the stored one. Writes the file only when the changed flag is
    // set. True when nothing needed writing or the file was written (the flag is then cleared);
    // false when the write failed: the flag stays set and the old file is untouched.
    [[nodiscard]] bool Save(const WString& path = {});

    // Getters never create a key. A missing key: false (or the default), outputs untouched.
    bool GetText(WStringView key, WString& out) const;
    WString GetTextDefault(WStringView key, WStringView fallback) const;
    // The value read as a decimal number with an optional sign (leading blanks skipped, reading
    // stops at the first other character, no digits or a number beyond 32 bits give 0), or the
    // default when the key is missing.
    std::int32_t GetIntDefault(WStringView key, std::int32_t fallback) const;
    std::int32_t GetIntValue(WStringView key) const { return GetIntDefault(key, 0); }
    // "%d": true only when the key exists and a number was read.
    bool GetInt(WStringView key, std::int32_t& out) const;
    // "%d,%d,%d,%d" into left, top, right, bottom: true only when all four were read; the
    // numbers read before a failure are stored, the others stay untouched.
    bool GetRectValues(WStringView key, std::int32_t (&ltrb)[4]) const;
    template <class Rect>
    bool GetRect(WStringView key, Rect& rect) const
    {
        std::int32_t v[4] = {std::int32_t(rect.left), std::int32_t(rect.top), std::int32_t(rect.right),
                             std::int32_t(rect.bottom)};
        const bool ok = GetRectValues(key, v);
        rect.left = v[0];
        rect.top = v[1];
        rect.right = v[2];
        rect.bottom = v[3];
        return ok;
    }
    // The value in Windows-1252, cut to fit `size` bytes with its terminator. True when the key
    // exists (also when the value was cut).
    bool GetMultiByte(WStringView key, char* buffer, std::size_t size) const;

    // Set the value ("%d" of the number, or the text trimmed). A missing key is added; a value
    // equal to the stored one without regard to case changes nothing. Never writes the file.
    void SetInt(WStringView key, std::int32_t value);
    void SetText(WStringView key, WStringView text);

    // True when a pair with that key exists.
    bool HasKey(WStringView key) const;
    // Removes the pair that a lookup finds and marks the file changed; false when missing.
    bool RemoveKey(WStringView key);

    bool IsChanged() const { return m_changed; }
    // The platform's error code of the last failed Save; 0 after a good one.
    std::uint32_t LastSaveError() const { return m_lastSaveError; }
    // The platform's error code of the last Load that could not open or read the file (a missing
    // file gives a missing-file code); 0 when the file was read, also when it held no text.
    std::uint32_t LastLoadError() const { return m_lastLoadError; }
    const WString& Path() const { return m_path; }
    const std::vector<CKeyPair>& Pairs() const { return m_pairs; }

    // Loading's line rules applied to a whole text (adds to the pairs; Load uses it).
    void AddLines(const WString& text);
    // The text that Save writes: "key=value\r\n" for every pair in order.
    WString BuildText() const;

    // The value of the first line of the file with that key, trimmed, as it was written: without
    // the comment rule, which would cut a password's hash string at a "//" that its base64 may
    // hold. False when the file cannot be read or has no such line.
    [[nodiscard]] static bool ReadValueAsWritten(const WString& path, WStringView key, WString& out);
    // The same on a file's decoded text.
    [[nodiscard]] static bool FindValueAsWritten(const WString& text, WStringView key, WString& out);

private:
    // The index of the first pair with that key, or -1.
    std::ptrdiff_t Find(WStringView key) const;
    void InsertSorted(CKeyPair pair);
    void SetValue(WStringView key, WStringView value);

    ProgramFlavor m_flavor;
    bool m_changed = false;
    std::uint32_t m_lastSaveError = 0;
    std::uint32_t m_lastLoadError = 0;
    WString m_path;
    std::vector<CKeyPair> m_pairs;
};
