#pragma once

// The process's fonts by description: one font per distinct 92-byte logical-font record, made on
// first use and kept until the program ends. Entries are kept sorted by the raw bytes of their
// descriptions, so bytes behind the face name's terminator count: descriptions the program builds
// are zero-filled there, so that equal fonts share one entry. User-interface thread only.

#include "platform/gdi/CFont.h"
#include "platform/gdi/LogFont.h"

#include <cstddef>
#include <memory>
#include <vector>

class CFontCache {
public:
    // The one cache of the process.
    static CFontCache& Instance();

    CFontCache() = default;
    CFontCache(const CFontCache&) = delete;
    CFontCache& operator=(const CFontCache&) = delete;

    // The font of the description, made on first use; null while the font table has no face at
    // all (a later call tries again).
    platform::CFont* GetFont(const LOGFONT& description);
    // The number of descriptions the cache holds.
    std::size_t Size() const { return m_entries.size(); }

private:
    struct Entry {
        LOGFONT description;
        std::unique_ptr<platform::CFont> font;
    };

    std::vector<std::unique_ptr<Entry>> m_entries;
};

// CFontCache::Instance().GetFont(description).
platform::CFont* GetCachedFont(const LOGFONT& description);
