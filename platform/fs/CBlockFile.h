#pragma once

// A file of the storage root read and written in blocks at given offsets (the settings archive
// that the scanner reads and writes 1000 bytes at a time). It is opened through the
// platform's path resolution, so it stays inside the storage root and never follows a link.

#include "platform/fs/UniqueFd.h"
#include "platform/text/WideString.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

class CBlockFile {
public:
    enum class Mode : std::uint8_t {
        Read,   // an existing file
        Write,  // read and write, created when missing, never truncated
    };

    // False when the file cannot be opened (missing for Read, a folder, a missing folder on the
    // way, outside the root, permissions).
    [[nodiscard]] bool Open(WStringView path, Mode mode);
    bool IsOpen() const { return m_fd.Valid(); }

    // Reads up to out.size() bytes from `offset`: the number read (fewer at the end of the file),
    // or -1 when the read fails.
    [[nodiscard]] std::int64_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out);
    // Writes every byte at `offset`; false when any could not be written.
    [[nodiscard]] bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);

private:
    CUniqueFd m_fd;
};

}  // namespace platform
