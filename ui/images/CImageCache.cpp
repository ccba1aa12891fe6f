/*
 * Keeps 16-bit images in one arena and names them by entry index, so a block can be evicted or
 * moved while its name and index stay valid. LoadVod finds or creates the entry, Acquire locks or
 * allocates its block, and a fill step writes header and pixels; if that fails, Discard gives the
 * block up. Release puts an image without holders on the oldest-to-newest list, from which
 * AllocateBlock and CompactStep evict. A lock count above 0 counts holders, -1 means resident but
 * unheld, and 0 means no block. Methods that hold m_lock call others that take it, so it must be
 * recursive.
 */
#include "ui/images/CImageCache.h"

#include "foundation/util/CMarkedText.h"
#include "foundation/util/IMessagePoster.h"
#include "platform/fs/CBlockFile.h"
#include "ui/images/VodStreamReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr std::uint32_t kNameIndexBuckets = 907;
constexpr std::size_t kEntryGrowth = 1024;

// The comparison is case-sensitive, so a name ending in ".VOD" does not match.
bool EndsWithVod(WStringView name) { return name.size() >= 4 && name.substr(name.size() - 4) == u".vod"; }

}  // namespace

// The one read buffer serves every file load, so FillFromFile must run with m_lock held.
CImageCache::CImageCache() : m_names(kNameIndexBuckets), m_readBuffer(kReadBufferBytes) {}

CImageCache::~CImageCache() = default;

// The arena size is rounded down to a multiple of 4, so 1,003 becomes 1,000. Once an arena exists,
// further calls change nothing. If it could not be created, AllocateBlock keeps answering kNone
// and loads fail until a later call succeeds.
void CImageCache::Start(std::uint32_t arenaSize, std::uint32_t evictionTarget, std::uint32_t warningLevel,
                        std::uint32_t entries)
{
    std::lock_guard lock(m_lock);
    if (m_arena.IsCreated()) {
        return;
    }
    (void)m_arena.Create(arenaSize & ~3u);
    m_evictionTarget = evictionTarget;
    m_warningLevel = warningLevel;
    m_entries.reserve(entries + kEntryGrowth);
}

// ---- Blocks and locks ----

std::uint32_t CImageCache::AllocateBlock(std::uint32_t size, int owner)
{
    if (!m_arena.IsCreated()) {
        return CImageArena::kNone;
    }
    std::uint32_t block = m_arena.Allocate(size, owner);
    // Nothing would repaint a control left blank until idle compaction, so make room now.
    while (block == CImageArena::kNone && m_oldest >= 0) {
        FreeEntry(m_oldest);
        block = m_arena.Allocate(size, owner);
    }
    if (block == CImageArena::kNone) {
        return block;
    }
    // The charge is the requested size plus the header, without any slack the arena adds.
    // FreeEntry subtracts the same sum taken from entry.size, so the entry must record exactly the
    // size requested here.
    m_allocated += size + CImageArena::kHeaderBytes;
    // The flag limits this to one kick until CompactStep clears it, however many allocations
    // follow above the level.
    if (m_allocated > m_warningLevel && !m_compactionWanted) {
        m_compactionWanted = true;
        (void)MessagePoster().PostMessage(0, kIdleKick, 0, 0);
    }
    return block;
}

// Gives up the block but keeps the entry, its size and its name, so the image can be loaded again
// under the same index. The entry must have a block. Only an unheld entry is on the eviction list
// and needs unlinking; Discard comes here with a count of 1.
void CImageCache::FreeEntry(int index)
{
    Entry& entry = m_entries[std::size_t(index)];
    if (entry.lockCount == -1) {
        Unlink(index);
    }
    (void)m_arena.Free(entry.block);
    m_allocated -= entry.size + CImageArena::kHeaderBytes;
    entry.lockCount = 0;
    entry.block = CImageArena::kNone;
}

// Each side's link is bridged, or the list end is moved when there is no neighbour. With 3, 5, 8
// from oldest to newest, unlinking 3 makes 5 the oldest and sets its older link to -1.
void CImageCache::Unlink(int index)
{
    Entry& entry = m_entries[std::size_t(index)];
    (entry.older >= 0 ? m_entries[std::size_t(entry.older)].newer : m_oldest) = entry.newer;
    (entry.newer >= 0 ? m_entries[std::size_t(entry.newer)].older : m_newest) = entry.older;
    entry.older = entry.newer = -1;
}

// The entry must not be on the list already. On an empty list it becomes both oldest and newest.
void CImageCache::AppendNewest(int index)
{
    Entry& entry = m_entries[std::size_t(index)];
    entry.older = m_newest;
    entry.newer = -1;
    (m_newest >= 0 ? m_entries[std::size_t(m_newest)].newer : m_oldest) = index;
    m_newest = index;
}

// For the first holder only: m_locked counts a block once, and further holders just raise the
// count.
void CImageCache::Lock(Entry& entry)
{
    entry.lockCount = 1;
    m_locked += entry.size + CImageArena::kHeaderBytes;
}

CImageCache::AcquireResult CImageCache::Acquire(CImageHandle& handle)
{
    std::lock_guard lock(m_lock);
    // A size of 0 or below makes no demand: a known entry then keeps its recorded size, which is
    // how an evicted image gets a block again.
    const std::uint32_t size = std::uint32_t(std::max(handle.size, 0));
    const int index = handle.index;
    if (index >= 0 && std::size_t(index) < m_entries.size()) {
        Entry& entry = m_entries[std::size_t(index)];
        if (entry.block != CImageArena::kNone && entry.size < size) {
            // Another holder's pixel pointer must stay valid.
            if (entry.lockCount > 0) {
                return AcquireResult::NoMemory;
            }
            FreeEntry(index);
        }
        if (entry.block != CImageArena::kNone) {
            if (entry.lockCount > 0) {
                ++entry.lockCount;
            } else {
                // A held entry must leave the eviction list, or AllocateBlock could free it under
                // its holder.
                Unlink(index);
                Lock(entry);
            }
            handle.payload = m_arena.Payload(entry.block);
            return AcquireResult::Existing;
        }
        // Set before the allocation so that the recorded size and the charged size agree.
        if (size > 0) {
            entry.size = size;
        }
        const std::uint32_t block = AllocateBlock(entry.size, index);
        if (block == CImageArena::kNone) {
            return AcquireResult::NoMemory;
        }
        // The allocation may have evicted entries but never adds any, so `entry` still stands.
        entry.block = block;
        Lock(entry);
        handle.payload = m_arena.Payload(block);
        return AcquireResult::NewBlock;
    }
    // Growing before the block is taken means the push_back below cannot reallocate, so it cannot
    // fail and strand an allocated block.
    if (m_entries.size() == m_entries.capacity()) {
        m_entries.reserve(m_entries.size() + kEntryGrowth);
    }
    // The index goes into the block's header as owner before the entry exists. The entry is added
    // only on success, so a failed allocation leaves no empty slot behind.
    const int fresh = int(m_entries.size());
    const std::uint32_t block = AllocateBlock(size, fresh);
    if (block == CImageArena::kNone) {
        return AcquireResult::NoMemory;
    }
    m_entries.push_back(Entry{0, size, block});
    Lock(m_entries.back());
    handle.index = fresh;
    handle.payload = m_arena.Payload(block);
    return AcquireResult::NewBlock;
}

// Refreshes the payload pointer without adding a lock. The pointer holds only while someone has
// the image locked, since an unheld block may be evicted or moved by compaction.
bool CImageCache::GetPointer(CImageHandle& handle)
{
    std::lock_guard lock(m_lock);
    if (handle.index < 0 || std::size_t(handle.index) >= m_entries.size() ||
        m_entries[std::size_t(handle.index)].block == CImageArena::kNone) {
        return false;
    }
    handle.payload = m_arena.Payload(m_entries[std::size_t(handle.index)].block);
    return true;
}

void CImageCache::Release(CImageHandle& handle)
{
    std::lock_guard lock(m_lock);
    if (handle.index < 0 || std::size_t(handle.index) >= m_entries.size()) {
        return;
    }
    Entry& entry = m_entries[std::size_t(handle.index)];
    // A release without a matching lock is ignored, which keeps the entry from being listed twice.
    if (entry.lockCount <= 0) {
        return;
    }
    handle.payload = nullptr;
    if (--entry.lockCount == 0) {
        // The count skips 0, which stands for an entry without a block. Eviction order therefore
        // follows the last release, not the load.
        entry.lockCount = -1;
        AppendNewest(handle.index);
        m_locked -= entry.size + CImageArena::kHeaderBytes;
    }
}

// Ends a failed fill. It takes no lock and checks no index, so the caller must hold m_lock and
// have just acquired the handle. The name stays registered, and a later LoadVod of a file image
// tries the fill again.
void CImageCache::Discard(CImageHandle& handle)
{
    Entry& entry = m_entries[std::size_t(handle.index)];
    if (entry.lockCount == 1) {
        m_locked -= entry.size + CImageArena::kHeaderBytes;
        FreeEntry(handle.index);
    } else if (entry.lockCount > 1) {
        --entry.lockCount;  // another holder keeps the block
    }
    handle.payload = nullptr;
}

// ---- Loading ----

std::uint64_t CImageCache::ImageBytes(WStringView name, bool& subImage)
{
    CMarkedText marked;
    subImage = marked.Parse(name) != 0 && marked.HasMarker();
    if (subImage) {
        const std::array<std::uint16_t, 4>& r = marked.Values();
        // The values are left, top, right and bottom. An empty or reversed rectangle is refused
        // here, before the subtractions below could go negative.
        if (r[2] <= r[0] || r[3] <= r[1]) {
            return 0;
        }
        // The sum is made in 64 bits so that a large rectangle cannot wrap around and pass the
        // arena check. For (10, 20, 42, 60) it is 40 rows of 32 pixels plus the header.
        const std::uint64_t bytes = std::uint64_t(vod::RowBytes(r[2] - r[0])) * (r[3] - r[1]) + vod::kHeaderBytes;
        return bytes <= m_arena.Size() ? bytes : 0;
    }
    std::array<std::uint8_t, 24> info{};
    if (!GetImageInfo(name, info)) {
        return 0;
    }
    const std::optional<vod::VodHeader> header = vod::ReadVodHeader(info);
    return vod::VodImageBytes(*header, m_arena.Size());
}

// On success the image is locked and the caller owes a Release. A resident image is returned
// without touching the file; otherwise the block is allocated first and then filled.
bool CImageCache::LoadVod(WStringView name, CImageHandle& handle)
{
    std::lock_guard lock(m_lock);
    ++m_loads;
    if (name.empty()) {
        return false;
    }
    handle = CImageHandle{};
    bool subImage = false;
    const auto known = m_names.find(WString(name));
    if (known != m_names.end()) {
        const Entry& entry = m_entries[std::size_t(known->second)];
        // A scanned image has no file to come back from.
        if (entry.kind == Kind::Jpeg && entry.block == CImageArena::kNone) {
            return false;
        }
        subImage = entry.kind == Kind::SubImage;
        handle.index = known->second;
    } else {
        // Applies to names not yet registered, marked sub-image names included.
        if (!EndsWithVod(name)) {
            return false;
        }
        const std::uint64_t bytes = ImageBytes(name, subImage);
        if (bytes == 0) {
            return false;
        }
        handle.size = int(bytes);
    }
    const AcquireResult result = Acquire(handle);
    if (result == AcquireResult::NoMemory) {
        return false;
    }
    // Registered only after Acquire succeeded, so every name maps to an existing entry.
    if (known == m_names.end()) {
        m_names.emplace(WString(name), handle.index);
        m_entries[std::size_t(handle.index)].kind = subImage ? Kind::SubImage : Kind::Vod;
    }
    if (result == AcquireResult::Existing) {
        ++m_hits;
        return true;
    }
    bool filled = false;
    if (subImage) {
        CMarkedText marked;
        (void)marked.Parse(name);
        filled = FillSubImage(marked.Text(), marked.Values(), handle);
    } else {
        filled = FillFromFile(name, handle);
    }
    // The block holds no usable image, and keeping it would make the next load count as a hit.
    if (!filled) {
        Discard(handle);
    }
    return filled;
}

bool CImageCache::FillFromFile(WStringView path, CImageHandle& handle)
{
    platform::CBlockFile file;
    if (!file.Open(path, platform::CBlockFile::Mode::Read)) {
        return false;
    }
    // The limit is the size recorded for the entry, which for a reloaded image dates from its
    // first load.
    const std::uint32_t capacity = m_entries[std::size_t(handle.index)].size;
    // The block's header is the file's header; it must describe no more than the block holds
    // (the file may have changed since its size was taken).
    if (file.ReadAt(0, std::span<std::uint8_t>(handle.payload, vod::kHeaderBytes)) != std::int64_t(vod::kHeaderBytes)) {
        return false;
    }
    const std::optional<vod::VodHeader> header = vod::ReadVodHeader({handle.payload, vod::kHeaderBytes});
    const std::uint64_t bytes = vod::VodImageBytes(*header, capacity);
    if (bytes == 0) {
        return false;
    }
    // The source continues where its last read ended. A failed read returns a negative count,
    // which must not move the offset back.
    std::uint64_t offset = vod::kHeaderBytes;
    const VodChunkSource source = [&](std::span<std::uint8_t> out) {
        const std::int64_t read = file.ReadAt(offset, out);
        offset += std::uint64_t(std::max<std::int64_t>(read, 0));
        return read;
    };
    vod::Pixel* pixels = handle.Pixels();
    (void)ReadVodStream(source, m_readBuffer, vod::VodOutput{pixels, pixels, pixels + (bytes - vod::kHeaderBytes) / 2});
    return true;
}

// Cuts the rectangle out of the base image, loading that image if needed. The target block is
// already locked, so room made for the base cannot come from it.
bool CImageCache::FillSubImage(WStringView baseName, const std::array<std::uint16_t, 4>& rect, CImageHandle& handle)
{
    CImageHandle base;
    if (!LoadVod(baseName, base)) {
        return false;
    }
    const int width = rect[2] - rect[0];
    const int height = rect[3] - rect[1];
    const vod::VodHeader header = vod::MakeVodHeader(std::uint32_t(width), std::uint32_t(height));
    vod::WriteVodHeader(header, std::span<std::uint8_t, vod::kHeaderBytes>(handle.payload, vod::kHeaderBytes));
    // The row stride can exceed the width, so rows are stepped by bytesPerRow and not by the
    // rectangle's width.
    const int rowPixels = int(header.bytesPerRow / 2);
    vod::Pixel* out = handle.Pixels();
    std::fill_n(out, std::size_t(rowPixels) * std::size_t(height), vod::Pixel(0));
    // Only the part of the rectangle inside the base image is copied; the rest stays 0.
    const int left = std::min<int>(rect[0], base.Width());
    // With a base 100 wide and a rectangle from 80 to 120, left is 80 and right 100: 20 pixels are
    // copied per row and the last 20 stay 0. A rectangle wholly to the right gives left equal to
    // right and copies nothing.
    const int right = std::min<int>(rect[2], base.Width());
    const int baseRowPixels = base.BytesPerRow() / 2;
    for (int y = 0; y < height && rect[1] + y < base.Height(); ++y) {
        const vod::Pixel* from =
            base.Pixels() + std::size_t(rect[1] + y) * std::size_t(baseRowPixels) + std::size_t(left);
        std::copy_n(from, right - left, out + std::size_t(y) * std::size_t(rowPixels));
    }
    // The base stays resident but unheld, ready for other cuts from it until it is evicted.
    Release(base);
    return true;
}

// Copies the first 24 bytes of the resident block, or of the file when there is none. No lock is
// added and nothing is loaded. A file shorter than 24 bytes gives false.
bool CImageCache::GetImageInfo(WStringView name, std::span<std::uint8_t, 24> info)
{
    std::lock_guard lock(m_lock);
    const auto known = m_names.find(WString(name));
    if (known != m_names.end() && m_entries[std::size_t(known->second)].block != CImageArena::kNone) {
        std::memcpy(info.data(), m_arena.Payload(m_entries[std::size_t(known->second)].block), info.size());
        return true;
    }
    platform::CBlockFile file;
    return file.Open(name, platform::CBlockFile::Mode::Read) && file.ReadAt(0, info) == std::int64_t(info.size());
}

// Decodes a scanned image into the cache under a name, from which LoadVod can then fetch it as
// long as it stays resident.
bool CImageCache::AddJpeg(WStringView name, std::span<const std::uint8_t> jpeg)
{
    std::lock_guard lock(m_lock);
    CJpegDecoder::Header header;
    if (name.empty() || jpeg.empty() || !m_jpeg.ReadHeader(jpeg, header)) {
        return false;
    }
    const std::uint64_t bytes =
        std::uint64_t(vod::RowBytes(std::uint32_t(header.width))) * std::uint64_t(header.height) + vod::kHeaderBytes;
    if (bytes > m_arena.Size()) {
        return false;
    }
    const auto known = m_names.find(WString(name));
    // A known name reuses its entry. Acquire replaces the block if it is too small and no one
    // holds it.
    CImageHandle handle{known != m_names.end() ? known->second : -1, int(bytes), nullptr};
    if (Acquire(handle) == AcquireResult::NoMemory) {
        return false;
    }
    if (known == m_names.end()) {
        m_names.emplace(WString(name), handle.index);
    }
    m_entries[std::size_t(handle.index)].kind = Kind::Jpeg;
    const vod::VodHeader vodHeader = vod::MakeVodHeader(std::uint32_t(header.width), std::uint32_t(header.height));
    vod::WriteVodHeader(vodHeader, std::span<std::uint8_t, vod::kHeaderBytes>(handle.payload, vod::kHeaderBytes));
    const bool decoded = m_jpeg.Decode16(jpeg.subspan(header.scanOffset),
                                         std::span<std::uint16_t>(handle.Pixels(), (bytes - vod::kHeaderBytes) / 2));
    if (decoded) {
        // Nobody holds the image after this call, so it joins the eviction list as the newest.
        Release(handle);
    } else {
        Discard(handle);
    }
    return decoded;
}

// ---- Housekeeping ----

bool CImageCache::CompactStep()
{
    std::lock_guard lock(m_lock);
    // One small step per call, so the lock is held briefly: state 0 waits, 1 evicts, and 2 moves
    // blocks together. True asks for another call. Other calls may change the cache between steps,
    // so each step looks at it afresh.
    switch (m_compactState) {
    case 0:
        // A pass starts only after an allocation asked for one, so images that stay locked above
        // the warning level do not keep idle processing busy for ever.
        if (!m_compactionWanted || m_allocated <= m_warningLevel) {
            m_compactionWanted = false;
            return false;
        }
        // Cleared at the start of the pass, so an allocation above the level during it can ask for
        // another.
        m_compactionWanted = false;
        m_compactState = 1;
        return true;
    case 1:
        if (m_oldest >= 0) {
            FreeEntry(m_oldest);
            // With 900 bytes allocated, a target of 500 and entries charged at 300 each, the first
            // eviction leaves 600 and stays in this state; the second leaves 300 and goes on to
            // moving.
            m_compactState = m_allocated > m_evictionTarget ? 1 : 2;
        } else {
            m_compactState = 2;
        }
        return true;
    // Only unheld blocks may move, because holders keep raw pointers into theirs.
    default: {
        const std::uint32_t moved =
            m_arena.MoveOneDown([this](std::int32_t owner) { return m_entries[std::size_t(owner)].lockCount == -1; });
        if (moved == CImageArena::kNone) {
            m_compactState = 0;
            return false;
        }
        // The owner index travelled with the header and leads back to the entry, whose old offset
        // no longer names its block.
        m_entries[std::size_t(m_arena.Header(moved).owner)].block = moved;
        return true;
    }
    }
}

std::string CImageCache::DumpText()
{
    std::lock_guard lock(m_lock);
    std::string text = "DataHead Dump -----------------------------------\n";
    char line[128];
    std::snprintf(line, sizeof line, "Alloc      %d\nCommited   %d\n", int(m_allocated), int(m_locked));
    text += line;
    // Walks the blocks in address order; without an arena, First gives kNone and only the totals
    // are printed.
    for (std::uint32_t at = m_arena.First(); at != CImageArena::kNone;) {
        const CImageArena::Block block = m_arena.Header(at);
        const unsigned next = block.next != CImageArena::kNone ? block.next : 0;
        // Free and end blocks have negative owners, which must not be used to index the entries.
        if (block.owner >= 0) {
            std::snprintf(line, sizeof line, "Heap Block: %08X Offset=%8d [%08X] Index=%3d Demand=%4d\n", at,
                          int(block.size), next, int(block.owner), m_entries[std::size_t(block.owner)].lockCount);
        } else {
            std::snprintf(line, sizeof line, "Heap Block: %08X Offset=%8d [%08X] Index=%3d            \n", at,
                          int(block.size), next, int(block.owner));
        }
        text += line;
        at = block.next;
    }
    return text;
}

void CImageCache::Dump()
{
    const std::string text = DumpText();
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

// ---- Observers ----

std::uint32_t CImageCache::AllocatedBytes()
{
    std::lock_guard lock(m_lock);
    return m_allocated;
}

std::uint32_t CImageCache::LockedBytes()
{
    std::lock_guard lock(m_lock);
    return m_locked;
}

// Nothing is returned for an unknown name, while a known image without a block gives 0.
std::optional<int> CImageCache::LockCount(WStringView name)
{
    std::lock_guard lock(m_lock);
    const auto known = m_names.find(WString(name));
    if (known == m_names.end()) {
        return std::nullopt;
    }
    return m_entries[std::size_t(known->second)].lockCount;
}

CImageCache::LoadCounts CImageCache::Loads()
{
    std::lock_guard lock(m_lock);
    // The second number is every load that was not a hit, so failed loads count there too, as do
    // base images loaded for a cut.
    return LoadCounts{m_hits, m_loads - m_hits};
}

std::size_t CImageCache::EntryCapacity()
{
    std::lock_guard lock(m_lock);
    // Counts reserved slots, not entries in use.
    return m_entries.capacity();
}
