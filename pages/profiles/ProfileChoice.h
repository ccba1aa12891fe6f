#pragma once

// What the profile pages share: how many profiles the logged-on account sees, the list page from
// which one of them is chosen, and their command buttons at the points of the page's node.
//
// User-interface thread only.

#include "platform/text/WideString.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <initializer_list>
#include <optional>

class CGdiButton;
class CPageCfgDlgBase;
class CSystem;
class CThemeNode;

// A command button and the key of its top-left point below the page's node.
struct ButtonPlace {
    CGdiButton& button;
    const char* pointKey;
    UINT id;
};

// Ten for the default user and the accounts created on the panel (each has its own pair 8 and 9),
// eight for the built-in accounts, which have no pair of their own.
std::int32_t VisibleProfileCount(CSystem& system);

// The list page (style 0) titled with the text of `titleKey`: one entry per profile below
// `count` except `except` (-1: none), with its symbol and its display text, `selected`
// preselected. The chosen number; nothing on Cancel or without a choice.
std::optional<std::int32_t> ChooseProfile(CPageCfgDlgBase& page, WStringView titleKey, std::int32_t count,
                                          std::int32_t except, std::int32_t selected);

// Creates each button at its point, with the caption and picture of its identifier.
void CreateButtonsAt(CPageCfgDlgBase& page, const CThemeNode& node, std::initializer_list<ButtonPlace> buttons);
