#pragma once

// The cache of every decoded image of the main program (".vod" pictures, sub-images cut from
// them, and the scanner's JPEG images) in one fixed arena (CImageArena), under the image's name.
// Users lock an image while they use it; unlocked images stay cached in the order of their
// release until memory runs short. When an allocation lifts the allocated bytes above the warning
// level the cache posts the idle kick (0x036A) to the user-interface thread once, and the idle
// steps (CompactStep) then evict the oldest unlocked images down to the eviction target and move
// the unlocked blocks down one per step. An allocation that finds no block evicts unlocked images
// oldest-first (moving nothing) before it gives up.
//
// Names: a file path ending in ".vod" (exactly, lower case), or a sub-image: the rectangle marker
// of CMarkedText (left, top, right, bottom) followed by the base image's name.
//
// Every operation runs under the cache's own (recursive) lock, so any thread may call it.

#include "core/IImageCache.h"
#include "platform/sync/CCriticalSection.h"
#include "ui/images/CImageArena.h"
#include "ui/images/CImageHandle.h"
#include "ui/images/CJpegDecoder.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CImageCache final : public IImageCache {
public:
    static constexpr std::uint32_t kReadBufferBytes = 65280;
    static constexpr UINT kIdleKick = 0x036A;

    enum class AcquireResult : int {
        NoMemory = 0,
        NewBlock = 1,
        Existing = 2
    };

    CImageCache();
    ~CImageCache() override;
    CImageCache(const CImageCache&) = delete;
    CImageCache& operator=(const CImageCache&) = delete;

    // Creates the arena and makes room for `entries` entries (and 1,024 more). Without an arena
    // (too small, or no memory) every load fails. A second call changes nothing.
    void Start(std::uint32_t arenaSize, std::uint32_t evictionTarget, std::uint32_t warningLevel,
               std::uint32_t entries) override;

    // Loads the image (see the names above) and locks it for the caller: true with the handle's
    // payload set. False for an empty name, a name not ending in ".vod", a file whose header
    // cannot be read or is unsound, a sub-image rectangle that is empty or inverted, a base image
    // that cannot be loaded, an evicted JPEG (it has no file), or no memory. A failed load
    // leaves no block behind. The caller releases the handle when done.
    [[nodiscard]] bool LoadVod(WStringView name, CImageHandle& handle);

    // Decodes a JPEG image into the entry of that name (created, reused in place when its block is
    // large enough, else given a new block). False for an empty name or data, a header that the
    // decoder refuses, an image larger than the arena, a locked entry whose block is too small,
    // and no memory.
    [[nodiscard]] bool AddJpeg(WStringView name, std::span<const std::uint8_t> jpeg) override;

    // The first 24 bytes of the cached image's payload, else of the file of that name. False
    // when neither can be had.
    [[nodiscard]] bool GetImageInfo(WStringView name, std::span<std::uint8_t, 24> info) override;

    // With the handle's index and size: a new locked block that the caller fills, the existing
    // image locked, or no memory. A locked entry's smaller block is never replaced.
    [[nodiscard]] AcquireResult Acquire(CImageHandle& handle);
    // The payload of a cached image without locking it; false when it has no block.
    [[nodiscard]] bool GetPointer(CImageHandle& handle);
    // Drops one lock; the last makes the image the newest unlocked one. The handle's payload
    // pointer is cleared. An index below 0 or an unlocked entry is left alone.
    void Release(CImageHandle& handle);

    // One bounded step of housekeeping (one eviction or one block moved); true while there is
    // more to do.
    bool CompactStep();

    // The arena's report, one line per block, as Dump writes it.
    std::string DumpText();
    // Writes DumpText to standard error.
    void Dump() override;

    // "<path>.vod" and, when it loads, "<path>M.vod" copied into surfaces of their own.
    std::unique_ptr<IScreenImage> LoadScreenImage(WStringView path) override;
    // Draws the blits in order straight onto the screen, holding the screen's lock across all of
    // them: no other drawing lands between them and the display shows the image only when whole.
    void DrawOnScreen(const IScreenImage& image, int left, int top, std::span<const ScreenBlit> blits) override;

    // Observers for tests and the report.
    std::uint32_t AllocatedBytes();
    std::uint32_t LockedBytes();
    // The lock count of the named image (n locked, -1 cached, 0 no block), or nothing unknown.
    std::optional<int> LockCount(WStringView name);
    std::size_t EntryCapacity();

    // Every LoadVod since the cache was made: a hit found the image cached, a miss is every other
    // load (read from its file, cut from its base, or failed). A sub-image that misses also counts
    // the load of its base. Kept under the cache's lock, which each load holds anyway.
    struct LoadCounts {
        std::uint64_t hits = 0;
        std::uint64_t misses = 0;
        bool operator==(const LoadCounts&) const = default;
    };
    LoadCounts Loads();

private:
    enum class Kind : std::uint8_t {
        Vod,
        SubImage,
        Jpeg
    };

    struct Entry {
        int lockCount = 0;
        std::uint32_t size = 0;
        std::uint32_t block = CImageArena::kNone;
        int older = -1;  // recency links while unlocked and cached
        int newer = -1;
        Kind kind = Kind::Vod;
    };

    std::uint32_t AllocateBlock(std::uint32_t size, int owner);
    void FreeEntry(int index);
    void Unlink(int index);
    void AppendNewest(int index);
    // Drops the caller's lock on a block that could not be filled and frees it.
    void Discard(CImageHandle& handle);
    void Lock(Entry& entry);

    bool FillFromFile(WStringView path, CImageHandle& handle);
    bool FillSubImage(WStringView baseName, const std::array<std::uint16_t, 4>& rect, CImageHandle& handle);
    // VodImageSize: the bytes a name's image needs with its header; 0 when unknown or unsound.
    std::uint64_t ImageBytes(WStringView name, bool& subImage);

    mutable platform::CCriticalSection m_lock;
    CImageArena m_arena;
    std::vector<Entry> m_entries;
    std::unordered_map<std::u16string, int> m_names;
    int m_oldest = -1;
    int m_newest = -1;
    std::uint32_t m_allocated = CImageArena::kHeaderBytes;
    std::uint32_t m_locked = CImageArena::kHeaderBytes;
    std::uint32_t m_evictionTarget = 0;
    std::uint32_t m_warningLevel = 0;
    bool m_compactionWanted = false;
    int m_compactState = 0;
    std::uint64_t m_loads = 0;
    std::uint64_t m_hits = 0;
    std::vector<std::uint8_t> m_readBuffer;
    CJpegDecoder m_jpeg;
};
