// Loads any bytes as a language database and, when the load accepts them, runs every lookup and
// walks every entry.

#include "foundation/files/CLanguageDb.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CLanguageDb db;
    if (!db.LoadImage(data, size))
        return 0;
    for (const char16_t* key : {u"", u"@", u"@ErrorCode.", u"@ErrorCode.2", u"@MsgBox.Error.Title", u"Global.Name",
                                u"Global.Version", u"\uFFFF"}) {
        (void)db.GetText(key);
        const std::int32_t index = db.FindPrefix(key);
        (void)db.KeyAt(index);
        (void)db.TextAt(index);
    }
    // Touch every unit of every key and text, as the pages do when they copy them.
    volatile char16_t sink = 0;
    for (std::int32_t i = 0; i < db.Count(); ++i) {
        const WStringView key = *db.KeyAt(i);
        for (const char16_t unit : key)
            sink = sink ^ unit;
        for (const char16_t unit : db.GetText(key))
            sink = sink ^ unit;
    }
    return 0;
}
