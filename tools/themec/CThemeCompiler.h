#pragma once

// The theme compiler: typed "key = kind value" lines in, a theme database ("Cfg.thm") out.
//
//     Layout.CfgDlg.Shutter.Rect = rect 0 0 640 480
//     Layout.CfgDlg.Shutter.Text.Color = u32 0x00FF8000
//     Global.Name = text Metal
//
// Kinds: i32, u32, u8 (one number each), pair (two numbers), rect (four numbers: left, top,
// right, bottom), text (the rest of the line, UTF-8, taken as it stands). Numbers are decimal or
// "0x" hexadecimal; i32 takes -2147483648 to 2147483647 and any 32-bit hexadecimal pattern.
//
// Keys are dotted ASCII names. Refused: duplicates (also across sources), empty segments,
// non-ASCII bytes and every byte below "." other than "." itself, since such bytes would sort a
// node's descendants away from it.
//
// The database holds the values sorted by key, and a node for the root and for every dotted
// prefix of every key, so that a cursor can open "Layout.CfgDlg" as well as
// "Layout.CfgDlg.Shutter.Rect". The byte layout is described in tools/README.md.

#include "tools/source/IDataCompiler.h"
#include "tools/source/CSourceText.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CThemeCompiler final : public IDataCompiler {
public:
    // Reads every line of one source; each wrong line is reported to `diagnostics` and left out.
    // False when this source had an error.
    bool AddSource(const CSourceText& source, CDiagnostics& diagnostics) override;

    std::size_t ValueCount() const { return m_values.size(); }

    // The database of every value added so far. False (with `error` set) only when the image
    // would not fit the format's 32-bit offsets.
    [[nodiscard]] bool Build(std::vector<std::uint8_t>& image, std::string& error) const override;

private:
    struct Value {
        std::vector<std::uint8_t> data;  // as stored, before padding
        std::string source;
        int line = 0;
    };

    // Ordered byte-wise as unsigned characters, the order the reader's binary search expects.
    std::map<std::string, Value> m_values;
};
