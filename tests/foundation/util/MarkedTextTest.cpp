/*
 * Checks that a text with an embedded marker splits into four values and a visible text, and that
 * composing joins them again. Stored builds the expected raw form independently of CMarkedText, so
 * both directions are measured against the same layout.
 */
#include "foundation/util/CMarkedText.h"

#include <gtest/gtest.h>

namespace {

// Builds the marker character, four value characters and then the text. Values must fit in 12
// bits, since higher bits would mix with the 0x6000 prefix: 4095 becomes 0x6FFF.
WString Stored(std::uint16_t l, std::uint16_t t, std::uint16_t r, std::uint16_t b, WStringView text)
{
    WString s;
    s += char16_t(0x2801);
    for (std::uint16_t v : {l, t, r, b})
        s += char16_t(0x6000 | v);
    s += text;
    return s;
}

TEST(MarkedText, ParseReadsTheMarkerAndTheVisibleText)
{
    struct Case {
        WString text;
        // 1 as soon as a U+28xx character was met, even without a complete marker, so it differs
        // from the marker flag in the last three cases.
        int result;
        bool marker;
        std::array<std::uint16_t, 4> values;
        WString visible;
    };
    const Case cases[] = {
        {u"Logo", 0, false, {}, u"Logo"},
        {u"", 0, false, {}, u""},
        {Stored(1, 2, 3, 4, u"Logo"), 1, true, {1, 2, 3, 4}, u"Logo"},
        {Stored(0, 0, 4095, 4095, u""), 1, true, {0, 0, 4095, 4095}, u""},
        // Only the low 12 bits of each value character count.
        {WString(u"\x2801\xF00A\x1014\x601E\xA028") + u"x", 1, true, {10, 20, 30, 40}, u"x"},
        // Other U+28xx characters are skipped, before and after the marker.
        {WString(u"\x2800\x28FF") + Stored(5, 6, 7, 8, u"\x2802Name"), 1, true, {5, 6, 7, 8}, u"Name"},
        {u"\x2805Name", 1, false, {}, u"Name"},
        // An incomplete marker reads nothing past the text's end.
        {u"\x2801\x6001\x6002\x6003", 1, false, {}, u""},
        {u"\x2801", 1, false, {}, u""},
    };
    for (const Case& c : cases) {
        CMarkedText m;
        EXPECT_EQ(m.Parse(c.text), c.result) << &c - cases;
        EXPECT_EQ(m.HasMarker(), c.marker) << &c - cases;
        EXPECT_EQ(m.Values(), c.values) << &c - cases;
        EXPECT_EQ(m.Text(), c.visible) << &c - cases;
    }
}

TEST(MarkedText, ComposeGivesBackTheStoredForm)
{
    for (const WString& stored : {Stored(1, 2, 3, 4, u"Logo"), Stored(4095, 0, 17, 300, u""), WString(u"Plain")}) {
        CMarkedText m;
        (void)m.Parse(stored);
        EXPECT_EQ(m.Compose(), stored);
    }
    CMarkedText m;
    m.SetText(u"Img");
    // 0x1FFF exceeds 12 bits and is cut to 0xFFF, so it cannot spill into the prefix bits.
    m.SetMarker(10, 20, 0x1FFF, 40);
    EXPECT_EQ(m.Compose(), Stored(10, 20, 0xFFF, 40, u"Img"));
    m.ClearMarker();
    EXPECT_EQ(m.Compose(), u"Img");
}

}  // namespace
