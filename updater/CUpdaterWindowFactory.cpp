/*
 * Registers the font resource under a fixed name; a missing resource or no added face gives false.
 */
#include "updater/CUpdaterWindowFactory.h"

#include "platform/gdi/CFontTable.h"
#include "platform/sys/Resources.h"

bool AddBuiltInFont()
{
    const auto bytes = platform::FindResource("FONT", 1);
    return bytes && platform::CFontTable::Instance().AddFontMemory(u"Updater", *bytes) > 0;
}
