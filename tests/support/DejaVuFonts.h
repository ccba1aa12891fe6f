#pragma once

// Debian's DejaVu faces for tests that measure or draw text: DejaVu Sans and DejaVu Sans Mono
// (the latter where widths are counted by hand), loaded alone into the process's font table.

#include "platform/gdi/CFontTable.h"

#include <gtest/gtest.h>

#include <string>

namespace testfonts {

inline const std::string kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

// Empties the font table and adds the two faces; fails the test when a face is missing.
inline void LoadDejaVuSansAndMono()
{
    platform::CFontTable& table = platform::CFontTable::Instance();
    table.RemoveAll();
    ASSERT_EQ(table.AddFontFile(kDejaVuFolder + "DejaVuSans.ttf"), 1) << "fonts-dejavu-core is needed";
    ASSERT_EQ(table.AddFontFile(kDejaVuFolder + "DejaVuSansMono.ttf"), 1);
}

inline void UnloadFonts() { platform::CFontTable::Instance().RemoveAll(); }

}  // namespace testfonts
