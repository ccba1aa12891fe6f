#pragma once

// The button-style records of the theme: the look of a button in one state, one height variant
// of a style (its size and three state looks) and a whole style ("Button.Btn02" and the others):
// four height variants, the background strip, the frame size and the icon position.

#include "ui/theme/CImageRef.h"
#include "ui/theme/CTextStyle.h"
#include "ui/theme/ThemeFields.h"

#include "platform/gdi/GdiTypes.h"

#include <array>
#include <cstdint>
#include <tuple>

class CThemeNode;

// The look of a button in one state.
class CButtonStateStyle {
public:
    static constexpr std::uint32_t kTextBit = 0x01;      // ".Text": the text the program sets
    static constexpr std::uint32_t kFeedTextBit = 0x02;  // ".Feed.Text": the caption
    static constexpr std::uint32_t kIconBit = 0x04;      // ".Icon.TopLeft"

    void Reset() { *this = CButtonStateStyle(); }
    // Lays the node's keys over the record; a missing node changes nothing. Always true.
    bool Read(const CThemeNode& node, int folder = Folder::Theme);
    void Overlay(const CButtonStateStyle& source);

    static constexpr auto Fields()
    {
        using theme::Field;
        return std::tuple{
            Field{kIconBit, ".Icon.TopLeft", &CButtonStateStyle::iconTopLeft},
            Field{kTextBit, ".Text", &CButtonStateStyle::text},
            Field{kFeedTextBit, ".Feed.Text", &CButtonStateStyle::feedText},
        };
    }

    std::uint32_t setBits = 0;
    POINT iconTopLeft{};
    CTextStyle text;
    CTextStyle feedText;
};

// The states of a height variant, in their order.
enum class ButtonState : int {
    Default = 0,
    Pressed = 1,
    Disabled = 2
};

// One height variant of a button style.
class CButtonHeightStyle {
public:
    static constexpr std::uint32_t kSizeBit = 0x01;
    static constexpr std::uint32_t kDefaultBit = 0x02;
    static constexpr std::uint32_t kPressedBit = 0x04;
    static constexpr std::uint32_t kDisabledBit = 0x08;
    // An unset variant is larger than any control, so it never suits one.
    static constexpr SIZE kUnsetSize{10000, 10000};

    void Reset() { *this = CButtonHeightStyle(); }
    // Lays the node's keys over the record; a missing node changes nothing. Always true.
    bool Read(const CThemeNode& node, int folder = Folder::Theme);
    void Overlay(const CButtonHeightStyle& source);

    CButtonStateStyle& State(ButtonState state) { return states[std::size_t(state)]; }
    const CButtonStateStyle& State(ButtonState state) const { return states[std::size_t(state)]; }

    static constexpr auto Fields()
    {
        using theme::Field;
        return std::tuple{Field{kSizeBit, ".Size", &CButtonHeightStyle::size},
                          Field{kDefaultBit, ".Default", [](auto& r) -> auto& {return r.states[0];
    }
}, Field{kPressedBit, ".Pressed", [](auto& r) -> auto& {return r.states[1];
}
}
, Field{kDisabledBit, ".Disabled", [](auto& r) -> auto& {return r.states[2];
}
}
,
}
;
}

std::uint32_t setBits = 0;
SIZE size = kUnsetSize;
std::array<CButtonStateStyle, 3> states{};
}
;

// One theme button style.
class CButtonStyle : public theme::CLayoutRecord<CButtonStyle> {
public:
    static constexpr int kHeightCount = 4;

    // The highest-numbered variant whose height is at most `height`; variant 0 when none is.
    const CButtonHeightStyle& SelectByHeight(int height) const;

    static constexpr auto Fields()
    {
        using theme::Field;
        using theme::FieldArray;
        return std::tuple{
            Field{0, ".Frame.Size", &CButtonStyle::frameSize},
            Field{0, ".Icon.TopLeft", &CButtonStyle::iconTopLeft},
            FieldArray{".Height.%d", &CButtonStyle::heights, 0},
            Field{0, ".Image", &CButtonStyle::image},
        };
    }

    std::array<CButtonHeightStyle, kHeightCount> heights{};
    CImageRef image;      // the background strip
    SIZE frameSize{};     // the size of a button made from the style alone
    POINT iconTopLeft{};  // where the background strip's cell is drawn inside the button
};
