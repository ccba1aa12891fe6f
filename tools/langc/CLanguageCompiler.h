#pragma once

// The language compiler: "key = text" lines in, a language database ("Cfg.lng") out.
//
//     Global.Name = English
//     Global.Version = 1.0
//     @MsgBox.Error.Title = Error
//     @Text.Info = First line\nsecond line
//
// Keys are the "@" keys of the texts and "Global.Name" / "Global.Version"; any other key is
// refused (a missing "@" would otherwise go unnoticed), as are duplicates (also across sources)
// and keys with blanks or control characters. The text is UTF-8 and may use three escapes:
// "\n" a line feed, "\s" a blank (for leading or trailing blanks, which are otherwise dropped)
// and "\\" a backslash; any other backslash is an error.
//
// The database holds the entries sorted by key in 16-bit code units; the byte layout is
// described in tools/README.md.

#include "tools/source/IDataCompiler.h"
#include "tools/source/CSourceText.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CLanguageCompiler final : public IDataCompiler {
public:
    // Reads every line of one source; each wrong line is reported to `diagnostics` and left out.
    // False when this source had an error.
    bool AddSource(const CSourceText& source, CDiagnostics& diagnostics) override;

    std::size_t EntryCount() const { return m_entries.size(); }

    // The database of every entry added so far. False (with `error` set) only when the image
    // would not fit the format's 32-bit offsets.
    [[nodiscard]] bool Build(std::vector<std::uint8_t>& image, std::string& error) const override;

private:
    struct Entry {
        std::u16string text;
        std::string source;
        int line = 0;
    };

    // Ordered by 16-bit code unit, the order the reader's binary search expects.
    std::map<std::u16string, Entry> m_entries;
};
