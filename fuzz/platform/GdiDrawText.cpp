// DrawText on texts that come from outside (the scanner's texts are shown as they come): any
// UTF-16 text, format flags and rectangle, drawn on a small surface and measured.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CFontTable.h"
#include "platform/gdi/CSurface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

using namespace platform;

namespace {

CFont* Font()
{
    static std::unique_ptr<CFont> font = [] {
        CFontTable::Instance().AddFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        LOGFONT logFont;
        logFont.lfHeight = -13;
        return CreateFontIndirect(logFont);
    }();
    return font.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8)
        return 0;
    std::uint32_t format = 0;
    std::memcpy(&format, data, 4);
    const RECT rect{std::int8_t(data[4]), std::int8_t(data[5]), std::int8_t(data[4]) + data[6],
                    std::int8_t(data[5]) + data[7]};
    WString text;
    for (std::size_t i = 8; i + 1 < size; i += 2)
        text.push_back(WChar(data[i] | (data[i + 1] << 8)));

    static CSurface surface(64, 32);
    CDC dc(&surface);
    dc.SelectFont(Font());
    dc.SetBkMode((format & 0x80000000u) ? OPAQUE : TRANSPARENT);
    RECT r = rect;
    dc.DrawText(text, r, format & 0x000FFFFFu);
    r = rect;
    dc.DrawText(text, r, (format & 0x000FFFFFu) | DT_CALCRECT);
    std::vector<int> prefix;
    SIZE extent;
    dc.GetTextExtentExPoint(text, &prefix, extent);
    return 0;
}
