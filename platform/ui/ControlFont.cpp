/*
 * Hands out one shared font, created on demand; a null result from creation is not remembered, so
 * the next call tries again.
 */
#include "platform/ui/ControlFont.h"

#include "platform/gdi/CFont.h"
#include "platform/gdi/CFontTable.h"

#include <memory>

namespace platform {

CFont* GetDefaultGuiFont()
{
    static std::unique_ptr<CFont> font;
    if (!font) {
        LOGFONT logFont;
        logFont.lfHeight = PointSizeToHeight(100);
        logFont.lfWeight = FW_NORMAL;
        font = CreateFontIndirect(logFont);
    }
    return font.get();
}

}  // namespace platform
