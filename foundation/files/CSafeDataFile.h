#pragma once

// A record kept in two files beside each other, the base path with ".1" and with ".2" appended,
// so that a power cut during a write never loses it. Each save writes the copy that was not read
// last, behind a header with a CRC-32 and a sequence number; loading takes the newest copy whose
// CRC matches. Layout of each copy (32-bit little-endian words):
//
//   offset 0   CRC-32 of every byte from offset 4 to the end of the file
//   offset 4   format version, always 1
//   offset 8   sequence number, 1 or more (0 is invalid)
//   offset 12  payload: the bytes that Serialize produced
//
// A copy is valid when it is longer than 16 bytes, reads whole, its CRC matches and its version
// is 1. The class is abstract: a subclass turns its record into a payload and back.

#include "platform/text/WideString.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CSafeDataFile {
public:
    static constexpr std::uint32_t kFormatVersion = 1;
    static constexpr std::size_t kHeaderSize = 12;

    // A new object writes copy 1 with sequence number 1 until a Load has found a valid copy.
    explicit CSafeDataFile(WString basePath = {});
    // Takes over the next copy, the sequence number and the base path, so that a copy of a
    // record writes on in the same alternation.
    CSafeDataFile(const CSafeDataFile& other) = default;
    CSafeDataFile& operator=(const CSafeDataFile& other) = default;
    // Never writes.
    virtual ~CSafeDataFile() = default;

    // Reads the newest valid copy and hands its payload to Parse. An empty path means the stored
    // base path; a non-empty one is used and, with `replace`, becomes the stored base path.
    // True when a valid copy was found, whatever Parse returned; false when there is no base
    // path, neither copy is valid, or both are valid with the same sequence number. When Parse
    // asks for a write back, the other copy of the files just read is written at once from the
    // record's current state (with `replace` false too, so another record's files are never
    // written).
    // After a false result the next save numbers its copy above every valid copy found, so a
    // stale copy can never win later.
    [[nodiscard]] bool Load(const WString& path = {}, bool replace = true);

    // A non-empty path becomes the stored base path. Serialises the record and writes the next
    // copy, flushed to the storage before it returns. True when the copy was written; false when
    // there is no base path, Serialize failed, its payload is shorter than 5 bytes (a copy that
    // could not be loaded again) or the file could not be written (the next save
    // then tries the same copy again).
    [[nodiscard]] bool Save(const WString& path = {});

    // CRC-32 of ZIP and zlib (reflected polynomial 0xEDB88320); 0 for an empty range.
    static std::uint32_t Crc32(const void* data, std::size_t length);

    // The sequence number of a copy's bytes when the copy is valid, else 0.
    static std::uint32_t CheckCopy(std::span<const std::uint8_t> image);
    // The bytes of a copy holding `payload` under sequence number `sequence`.
    static std::vector<std::uint8_t> BuildCopy(std::span<const std::uint8_t> payload, std::uint32_t sequence);

    const WString& BasePath() const { return m_basePath; }
    // The copy (1 or 2) that the next save writes, and the number it writes into its header.
    int NextCopy() const { return m_nextCopy; }
    std::uint32_t Sequence() const { return m_sequence; }

protected:
    // Reads the record from the payload. Returns true when the record is to be written back at
    // once (an older layout or version), false after reading the current version.
    virtual bool Parse(const std::uint8_t* payload, std::size_t size) = 0;
    // Writes the record's payload into `buffer`; false on failure.
    virtual bool Serialize(std::vector<std::uint8_t>& buffer) = 0;

private:
    // Serialises the record and writes copy m_nextCopy of `base`; on success the sequence number
    // and the copy move on.
    bool WriteNextCopy(const WString& base);

    WString m_basePath;
    int m_nextCopy = 1;
    std::uint32_t m_sequence = 1;
};
