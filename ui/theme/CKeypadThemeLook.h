#pragma once

// The theme look of one on-screen keypad's keys, read from the keypad's node in the language's
// theme database: the key texts (".Keys.Default.Text", ".Keys.Pressed.Text",
// ".Keys.Disabled.Text") and the key backgrounds (".Bkgnd.Default.Image", ".Bkgnd.Pressed.Image",
// ".Bkgnd.Disabled.Image", images of the language's theme folder). CKeypadLookReader makes them
// for the language texts, which keep one with each keypad layout.

#include "core/texts/CKeypadLayout.h"
#include "ui/theme/ButtonStyles.h"
#include "ui/theme/CImageRef.h"
#include "ui/theme/CTextStyle.h"
#include "ui/theme/ThemeFields.h"

#include <array>
#include <tuple>

class CKeypadThemeLook final : public CKeypadLook {
public:
    const CTextStyle& KeyText(ButtonState state) const { return keyTexts[std::size_t(state)]; }
    const CImageRef& Background(ButtonState state) const { return backgrounds[std::size_t(state)]; }

    static constexpr auto Fields()
    {
        using theme::Field;
        return std::tuple{Field{0, ".Keys.Default.Text", [](auto& r) -> auto& {return r.keyTexts[0];
    }
}, Field{0, ".Keys.Pressed.Text", [](auto& r) -> auto& {return r.keyTexts[1];
}
}
, Field{0, ".Keys.Disabled.Text", [](auto& r) -> auto& {return r.keyTexts[2];
}
}
, Field{0, ".Bkgnd.Default.Image", [](auto& r) -> auto& {return r.backgrounds[0];
}
}
, Field{0, ".Bkgnd.Pressed.Image", [](auto& r) -> auto& {return r.backgrounds[1];
}
}
, Field{0, ".Bkgnd.Disabled.Image", [](auto& r) -> auto& {return r.backgrounds[2];
}
}
,
}
;
}

std::array<CTextStyle, 3> keyTexts{};    // default, pressed, disabled
std::array<CImageRef, 3> backgrounds{};  // default, pressed, disabled
}
;
