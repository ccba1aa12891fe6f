/*
 * Finds a font by binary search over the sorted descriptions and inserts an entry where the search
 * ends when there is none. Entry and font are made in separate steps, so an entry can exist
 * without a font until a later call succeeds.
 */
#include "ui/gdi/CFontCache.h"

#include "foundation/util/CBinarySearch.h"
#include "platform/gdi/CFontTable.h"

#include <cstring>

namespace {

int CompareDescriptions(const LOGFONT& a, const LOGFONT& b) { return std::memcmp(&a, &b, sizeof(LOGFONT)); }

}  // namespace

CFontCache& CFontCache::Instance()
{
    static CFontCache cache;
    return cache;
}

platform::CFont* CFontCache::GetFont(const LOGFONT& description)
{
    const auto count = std::int32_t(m_entries.size());
    CBinarySearch search;
    search.Init(count);
    int last = -1;
    if (count > 0) {
        // A positive result means the description sorts behind the probed entry; the sign of the
        // last one also decides the insert position below.
        while (
            search.Next(last = CompareDescriptions(description, m_entries[std::size_t(search.Probe())]->description))) {
        }
    }
    Entry* entry = nullptr;
    if (search.Found()) {
        entry = m_entries[std::size_t(search.Probe())].get();
    } else {
        auto fresh = std::make_unique<Entry>();
        fresh->description = description;
        // The entry lives on the heap, so this pointer stays valid when the vector takes ownership
        // and shifts its elements.
        entry = fresh.get();
        // The search ends next to the place of the new entry: behind the last entry it compared
        // above.
        const std::int32_t at = search.Probe() + (last > 0 ? 1 : 0);
        m_entries.insert(m_entries.begin() + at, std::move(fresh));
    }
    if (entry->font == nullptr)
        entry->font = platform::CreateFontIndirect(entry->description);
    return entry->font.get();
}

platform::CFont* GetCachedFont(const LOGFONT& description) { return CFontCache::Instance().GetFont(description); }
