// The text functions on texts that come from outside (language texts, the scanner's texts): any
// UTF-16 text with optional hyphens, line feeds and tabs, any width, line limit, flags and
// rectangle. Wrapping keeps to its line limit; the caret scroll stays inside the text.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFontTable.h"
#include "platform/gdi/CSurface.h"
#include "ui/gdi/CGdiTextContext.h"
#include "ui/gdi/GdiText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool AddFont()
{
    return platform::CFontTable::Instance().AddFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf") > 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool fonts = AddFont();
    if (!fonts || size < 12)
        return 0;
    std::uint32_t flags = 0;
    std::memcpy(&flags, data, 4);
    const int width = data[4];
    const int limit = std::int8_t(data[5]);
    const RECT rect{std::int8_t(data[6]), std::int8_t(data[7]), std::int8_t(data[6]) + data[8],
                    std::int8_t(data[7]) + data[9]};
    const int caret = data[10];
    const int first = data[11];
    WString text;
    for (std::size_t i = 12; i + 1 < size; i += 2)
        text.push_back(WChar(data[i] | (data[i + 1] << 8)));

    static platform::CSurface surface(64, 32);
    platform::CDC dc(&surface);
    LOGFONT font;
    font.lfHeight = -13 - int(flags >> 28);
    CGdiTextContext context(dc, font, RGB(255, 255, 255));
    if (!context.SelectStyleFont(int(flags >> 26) & 3))
        return 0;

    WString wrapped = text;
    if (WrapText(context, wrapped, width, limit) && limit > 0) {
        const auto lines = 1 + std::count(wrapped.begin(), wrapped.end(), u'\n');
        if (lines > limit)
            std::abort();
    }

    RECT r = rect;
    RECT drawn{};
    DrawTextFitted(context, text, r, flags & 0x00FFFFFFu, flags & 0x00300000u ? 0 : flags >> 8 & 0x30000F, &drawn);

    int scrolled = first;
    int visible = 0;
    (void)ScrollTextToCaret(context, text, width, caret, scrolled, visible, int(flags & 7));
    if (scrolled < 0 || visible < 0 || std::size_t(scrolled + visible) > text.size())
        std::abort();
    return 0;
}
