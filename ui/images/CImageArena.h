#pragma once

// The image cache's arena: one block of memory cut into a doubly linked chain of blocks in
// address order. Each block begins with a 16-byte header of four 32-bit words (previous block,
// next block, payload size, owner) followed by its payload. Blocks are named by their offset in
// the arena, so the header keeps its size on every platform. The last block is the end block
// (payload 0, owner kEnd).
//
// Allocation is first fit with a slack rule: a free block whose payload exceeds the request by
// less than 64 bytes is taken whole, by 64 to 1,024 bytes it is passed over (left for a better
// fit), and by more it is split. Freed blocks merge with their free neighbours.
//
// Not thread-safe: the cache holds its lock around every call.

#include <cstdint>
#include <memory>
#include <optional>

class CImageArena {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    static constexpr std::uint32_t kHeaderBytes = 16;
    static constexpr std::int32_t kFree = -1;
    static constexpr std::int32_t kEnd = -2;
    static constexpr std::uint32_t kWholeBelow = 64;    // slack taken with the block
    static constexpr std::uint32_t kSplitAbove = 1024;  // slack split off as a free block

    struct Block {
        std::uint32_t previous = kNone;
        std::uint32_t next = kNone;
        std::uint32_t size = 0;  // payload bytes
        std::int32_t owner = kFree;
    };

    // Makes an arena of `bytes` (at least 32): one free block and the end block. Blocks stay 4-byte
    // aligned while the size and every request are multiples of 4.
    // False, and no arena, when the size is unusable or the memory cannot be had.
    [[nodiscard]] bool Create(std::uint32_t bytes);
    bool IsCreated() const { return m_bytes != nullptr; }
    std::uint32_t Size() const { return m_size; }

    // The offset of a block with `size` payload bytes owned by `owner`, or kNone when no free
    // block suits.
    [[nodiscard]] std::uint32_t Allocate(std::uint32_t size, std::int32_t owner);
    // Frees the block and merges it with the free blocks before and after it; returns the merged
    // block.
    std::uint32_t Free(std::uint32_t block);

    // Compaction: finds the first free block directly followed by a block whose owner `movable`
    // accepts, moves that block (header words and payload) down into the free block's place and
    // makes one free block of the space behind it up to the next used block. Returns the moved
    // block's new offset, or kNone when no such pair is left.
    template <typename Movable>
    std::uint32_t MoveOneDown(Movable movable);

    Block Header(std::uint32_t block) const;
    std::uint8_t* Payload(std::uint32_t block) { return m_bytes.get() + block + kHeaderBytes; }
    const std::uint8_t* Payload(std::uint32_t block) const { return m_bytes.get() + block + kHeaderBytes; }
    std::uint32_t First() const { return m_bytes != nullptr ? 0 : kNone; }

private:
    void Put(std::uint32_t block, const Block& header);
    void SetPrevious(std::uint32_t block, std::uint32_t previous);
    std::uint32_t Move(std::uint32_t free, std::uint32_t used);

    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::uint32_t m_size = 0;
};

template <typename Movable>
std::uint32_t CImageArena::MoveOneDown(Movable movable)
{
    for (std::uint32_t at = First(); at != kNone;) {
        const Block block = Header(at);
        if (block.owner == kFree && block.next != kNone) {
            const Block next = Header(block.next);
            if (next.owner >= 0 && movable(next.owner)) {
                return Move(at, block.next);
            }
        }
        at = block.next;
    }
    return kNone;
}
