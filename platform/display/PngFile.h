#pragma once

// PNG images of the panel's surfaces: each 5-bit channel widened to 8 bits (PixelToColor).

#include "platform/gdi/CSurface.h"

#include <string>

namespace platform {

// Writes the surface as an 8-bit RGB PNG file; false when the file cannot be written.
[[nodiscard]] bool WritePngFile(const CSurface& surface, const std::string& hostPath);

}  // namespace platform
