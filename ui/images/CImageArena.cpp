/*
 * Hands out, frees and compacts blocks by rewriting headers that live among the arena's own bytes.
 * A header is copied out, edited and put back with memcpy. Splitting, freeing and moving also
 * correct the back link of the block that follows, which keeps the chain walkable both ways.
 * Create must have succeeded before a call that takes a block offset.
 */
#include "ui/images/CImageArena.h"

#include <cstring>
#include <new>

bool CImageArena::Create(std::uint32_t bytes)
{
    m_bytes.reset();
    m_size = 0;
    if (bytes < 2 * kHeaderBytes) {
        return false;
    }
    m_bytes.reset(new (std::nothrow) std::uint8_t[bytes]);
    if (m_bytes == nullptr) {
        return false;
    }
    m_size = bytes;
    const std::uint32_t end = bytes - kHeaderBytes;
    // With 1,024 bytes the end header sits at 1,008 and the free block at 0 has a payload of 992.
    Put(0, Block{kNone, end, end - kHeaderBytes, kFree});
    Put(end, Block{0, kNone, 0, kEnd});
    return true;
}

CImageArena::Block CImageArena::Header(std::uint32_t block) const
{
    Block header;
    std::memcpy(&header, m_bytes.get() + block, sizeof header);
    return header;
}

void CImageArena::Put(std::uint32_t block, const Block& header)
{
    std::memcpy(m_bytes.get() + block, &header, sizeof header);
}

void CImageArena::SetPrevious(std::uint32_t block, std::uint32_t previous)
{
    Block header = Header(block);
    header.previous = previous;
    Put(block, header);
}

std::uint32_t CImageArena::Allocate(std::uint32_t size, std::int32_t owner)
{
    for (std::uint32_t at = First(); at != kNone;) {
        Block block = Header(at);
        if (block.owner == kFree && block.size >= size) {
            const std::uint32_t slack = block.size - size;
            if (slack < kWholeBelow) {
                block.owner = owner;
                Put(at, block);
                return at;
            }
            if (slack > kSplitAbove) {
                // A 1,000-byte request on a 4,096-byte free block at 0 leaves a slack of 3,096:
                // the rest starts at 1,016 and, after its own header, has 3,080 bytes.
                const std::uint32_t rest = at + kHeaderBytes + size;
                Put(rest, Block{at, block.next, slack - kHeaderBytes, kFree});
                SetPrevious(block.next, rest);
                Put(at, Block{block.previous, rest, size, owner});
                return at;
            }
        }
        at = block.next;
    }
    return kNone;
}

std::uint32_t CImageArena::Free(std::uint32_t block)
{
    std::uint32_t first = block;
    for (Block h = Header(first); h.previous != kNone && Header(h.previous).owner == kFree; h = Header(first)) {
        first = h.previous;
    }
    std::uint32_t after = Header(block).next;
    // The end block is not kFree, so this walk stops there at the latest.
    while (Header(after).owner == kFree) {
        after = Header(after).next;
    }
    Block merged = Header(first);
    merged.owner = kFree;
    merged.next = after;
    // The headers of absorbed blocks become payload.
    merged.size = after - first - kHeaderBytes;
    Put(first, merged);
    SetPrevious(after, first);
    return first;
}

std::uint32_t CImageArena::Move(std::uint32_t free, std::uint32_t used)
{
    // Both headers are read first because the memmove can overwrite the used block's header.
    const Block gap = Header(free);
    const Block moved = Header(used);
    std::memmove(Payload(free), Payload(used), moved.size);
    std::uint32_t after = moved.next;
    while (Header(after).owner == kFree) {
        after = Header(after).next;
    }
    // The space from the moved block's new end up to `after` is at least the old free block's
    // header, so it always holds a free block.
    const std::uint32_t rest = free + kHeaderBytes + moved.size;
    Put(free, Block{gap.previous, rest, moved.size, moved.owner});
    Put(rest, Block{free, after, after - rest - kHeaderBytes, kFree});
    SetPrevious(after, rest);
    return free;
}
