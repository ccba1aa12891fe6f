#pragma once

// The DejaVu faces that artgen draws with, by pixel height and weight, made once each.

#include "platform/gdi/CFont.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

class CArtFonts {
public:
    // Adds DejaVuSans.ttf and DejaVuSans-Bold.ttf of the folder; false with `error` set when
    // either is missing.
    [[nodiscard]] bool Open(const std::string& folder, std::string& error);
    ~CArtFonts();

    // DejaVu Sans of `height` pixels (em height), bold or not; null when no face was added.
    platform::CFont* Get(int height, bool bold);

private:
    std::vector<std::string> m_files;
    std::map<std::pair<int, bool>, std::unique_ptr<platform::CFont>> m_fonts;
};
