/*
 * Collects theme source text through chained setters and compiles it on demand. Each typed setter
 * formats its value behind a kind word and passes it to Line, which appends to the one source
 * string. Building leaves that string as it is, so more keys can be added and the theme built
 * again.
 */
#include "support/FixtureTheme.h"

#include "support/CompileSource.h"
#include "support/TempRoot.h"
#include "tools/source/CSourceText.h"
#include "tools/themec/CThemeCompiler.h"

#include <gtest/gtest.h>

FixtureTheme& FixtureTheme::Line(std::string_view key, std::string_view kindAndValue)
{
    // I32("A.B", -5) appends "A.B = i32 -5" and a line end; keys stay in call order.
    m_source.append(key).append(" = ").append(kindAndValue).append("\n");
    return *this;
}

FixtureTheme& FixtureTheme::I32(std::string_view key, std::int32_t value)
{
    return Line(key, "i32 " + std::to_string(value));
}

FixtureTheme& FixtureTheme::U32(std::string_view key, std::uint32_t value)
{
    return Line(key, "u32 " + std::to_string(value));
}

FixtureTheme& FixtureTheme::U8(std::string_view key, std::uint8_t value)
{
    // to_string widens the byte to int, so 65 is written as "65" and not as the letter A.
    return Line(key, "u8 " + std::to_string(value));
}

FixtureTheme& FixtureTheme::Pair(std::string_view key, std::int32_t a, std::int32_t b)
{
    return Line(key, "pair " + std::to_string(a) + " " + std::to_string(b));
}

FixtureTheme& FixtureTheme::Rect(std::string_view key, std::int32_t left, std::int32_t top, std::int32_t right,
                                 std::int32_t bottom)
{
    return Line(key, "rect " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " +
                         std::to_string(bottom));
}

FixtureTheme& FixtureTheme::Text(std::string_view key, std::string_view utf8)
{
    return Line(key, "text " + std::string(utf8));
}

std::vector<std::uint8_t> FixtureTheme::Compile(std::string_view source)
{
    return CompileSource<CThemeCompiler>("theme.src", source);
}

bool FixtureTheme::WriteTo(const TempRoot& root, WStringView panelPath) const
{
    const std::vector<std::uint8_t> image = Build();
    // The view carries its length, so zero bytes in the image do not cut it short.
    return root.MakeFile(panelPath, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}
