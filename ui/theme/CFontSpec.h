#pragma once

// A font of the theme: the platform's logical-font record and a word of the fields that the
// theme gave (".Name" 0x01, ".Height" 0x02, ".Weight" 0x04, ".Italic" 0x08, ".Pitch" 0x10).
// The face name is kept zero-filled behind its terminator, so that equal fonts have equal
// records and share one entry of the font cache.

#include "ui/theme/ThemeFields.h"

#include "platform/gdi/LogFont.h"

#include <cstdint>
#include <tuple>

class CThemeNode;

class CFontSpec {
public:
    static constexpr std::uint32_t kNameBit = 0x01;
    static constexpr std::uint32_t kHeightBit = 0x02;
    static constexpr std::uint32_t kWeightBit = 0x04;
    static constexpr std::uint32_t kItalicBit = 0x08;
    static constexpr std::uint32_t kPitchBit = 0x10;

    // Character set 1 (the platform's default) and quality 3 (not antialiased); the rest 0.
    CFontSpec()
    {
        logFont.lfCharSet = 1;
        logFont.lfQuality = 3;
    }

    void Reset() { *this = CFontSpec(); }
    // Lays the node's keys over the record; a missing node changes nothing. Always true.
    bool Read(const CThemeNode& node, int folder = 0);
    void Overlay(const CFontSpec& source);

    static constexpr auto Fields()
    {
        using theme::Field;
        return std::tuple{Field{kNameBit, ".Name", [](auto& f) -> auto& {return f.logFont.lfFaceName;
    }
}, Field{kHeightBit, ".Height", [](auto& f) -> auto& {return f.logFont.lfHeight;
}
}
, Field{kWeightBit, ".Weight", [](auto& f) -> auto& {return f.logFont.lfWeight;
}
}
, Field{kItalicBit, ".Italic", [](auto& f) -> auto& {return f.logFont.lfItalic;
}
}
, Field{kPitchBit, ".Pitch", [](auto& f) -> auto& {return f.logFont.lfPitchAndFamily;
}
}
,
}
;
}

std::uint32_t setBits = 0;
LOGFONT logFont;
}
;
