#pragma once

// A small theme database built inside a test: keys with their kinds written in code, compiled by
// the theme compiler, and written where the system looks for it.
//
//     FixtureTheme theme;
//     theme.Rect("Layout.Menu01.Content.Rect", 0, 40, 640, 480)
//          .U32("Layout.Menu01.Title.Text.Color", 0x00FF8000)
//          .Text("Layout.Menu01.Bkgnd.Image.File", "Menu.vod");
//     ASSERT_TRUE(theme.WriteTo(root, u"\\NandFlash\\Brindlewick\\Themes\\Metal\\Cfg.thm"));
//
// A key that the compiler refuses fails the test.

#include "platform/text/WideString.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TempRoot;

class FixtureTheme {
public:
    FixtureTheme& I32(std::string_view key, std::int32_t value);
    FixtureTheme& U32(std::string_view key, std::uint32_t value);
    FixtureTheme& U8(std::string_view key, std::uint8_t value);
    FixtureTheme& Pair(std::string_view key, std::int32_t a, std::int32_t b);
    FixtureTheme& Rect(std::string_view key, std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom);
    // UTF-8 text; an empty text is stored as an empty value.
    FixtureTheme& Text(std::string_view key, std::string_view utf8);

    // The compiled database.
    std::vector<std::uint8_t> Build() const { return Compile(m_source); }
    // The database of a theme source ("key = kind value" lines).
    static std::vector<std::uint8_t> Compile(std::string_view source);
    // Builds it into a file of the storage root (folders made as needed).
    bool WriteTo(const TempRoot& root, WStringView panelPath) const;

private:
    FixtureTheme& Line(std::string_view key, std::string_view kindAndValue);

    std::string m_source;
};
