#pragma once

// Reads the keypads' theme looks for the language texts (CTextResources::SelectLanguage), from
// the keypads' nodes in the language's theme database; the images lie in the language's theme
// folder (folder 12).

#include "core/texts/CTextResources.h"

#include <memory>

class CKeypadLookReader final : public IKeypadLookReader {
public:
    // A fresh CKeypadThemeLook read from the keypad's node.
    std::unique_ptr<CKeypadLook> ReadKeypadLook(int layout, const CThemeNode& node) override;
};
