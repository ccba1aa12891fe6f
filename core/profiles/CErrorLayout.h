#pragma once

// Which buttons and content pages the error screen shows for which error codes: two menu
// buttons, seven state displays, the operator's title and information text, the error codes it
// serves (none: any code) and its content pages.

#include <array>
#include <cstdint>

#include "core/profiles/CContentCells.h"
#include "core/CGrowArray.h"
#include "platform/text/WideString.h"

class CErrorLayout {
public:
    static constexpr int kMenuButtonCount = 2;
    static constexpr int kStateDisplayCount = 7;

    // Menu buttons 2004 and 2005, the main screens' state displays with the profile display left
    // empty, empty texts, no codes, no content pages.
    CErrorLayout();

    // 1 when the layout has no codes (any code), 2 when the code is in its list, else 0.
    int MatchCode(std::uint32_t code) const;
    bool HasContentId(std::uint32_t id) const;
    // Its own title; else the first non-empty "@ErrorCode.%d.Title" of its codes; else the text
    // of "@ErrorCode.Default.Title".
    WString GetTitle() const;
    // Its own title, else "@ErrorCode.%d.Title" of the code, else the default title; then
    // "%s: %d.%d" with code and sub-code, or "%s: %d" when the sub-code is 0.
    WString FormatCodeTitle(std::uint32_t code, std::uint32_t subCode) const;
    // Its own information text; else "@ErrorCode.%d.%d.Info" (sub-code 0 read as 1) with line
    // feeds kept; else the default text.
    WString GetInfoText(std::uint32_t code, std::uint32_t subCode, WStringView defaultText) const;
    // "Errors\%d_%d.vod", the picture of the error page.
    static WString FormatErrorImageName(std::uint32_t code, std::uint32_t subCode);

    // Whether title, information text, codes or content pages differ.
    bool Differs(const CErrorLayout& other) const;
    void Assign(const CErrorLayout& other) { *this = other; }

    std::array<std::uint32_t, kMenuButtonCount> m_menuButtons;
    std::array<std::uint32_t, kStateDisplayCount> m_stateDisplays;
    WString m_title;
    WString m_infoText;
    CGrowArray<std::uint32_t> m_codes{0};
    CGrowArray<CContentCells> m_pages{0};
};
