/*
 * Registers two font files with the shared font table and creates fonts on first request, keeping
 * them by height and weight until destruction.
 */
#include "tools/artgen/CArtFonts.h"

#include "platform/gdi/CFontTable.h"

bool CArtFonts::Open(const std::string& folder, std::string& error)
{
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        const std::string path = folder + "/" + name;
        if (platform::CFontTable::Instance().AddFontFile(path) == 0) {
            error = "cannot read the font " + path;
            return false;
        }
        m_files.push_back(path);
    }
    return true;
}

CArtFonts::~CArtFonts()
{
    // The fonts go before the files they were made from leave the table.
    m_fonts.clear();
    for (const std::string& file : m_files)
        (void)platform::CFontTable::Instance().RemoveFontFile(file);
}

platform::CFont* CArtFonts::Get(int height, bool bold)
{
    // A first request inserts a null entry; if creation fails it stays null and the next call
    // tries again.
    auto& font = m_fonts[{height, bold}];
    if (font == nullptr) {
        LOGFONT logFont;
        logFont.lfHeight = -height;
        logFont.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        const std::u16string face = u"DejaVu Sans";
        std::copy(face.begin(), face.end(), logFont.lfFaceName);
        font = platform::CFontTable::Instance().CreateFont(logFont);
    }
    return font.get();
}
