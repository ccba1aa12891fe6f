#include "foundation/files/CSafeDataFile.h"

#include "foundation/files/LittleEndian.h"
#include "platform/fs/Files.h"

#include <zlib.h>

#include <algorithm>
#include <utility>

namespace {

// The sequence number after `n`; 0 marks an invalid copy and is skipped when the number wraps.
std::uint32_t NextSequence(std::uint32_t n) { return n == UINT32_MAX ? 1 : n + 1; }

WString CopyPath(const WString& base, int copy) { return base + (copy == 1 ? u".1" : u".2"); }

}  // namespace

CSafeDataFile::CSafeDataFile(WString basePath) : m_basePath(std::move(basePath)) {}

std::uint32_t CSafeDataFile::Crc32(const void* data, std::size_t length)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* bytes = static_cast<const Bytef*>(data);
    // zlib takes 32-bit lengths; feed larger ranges in pieces.
    while (length > 0) {
        const uInt piece = length > 0x40000000u ? 0x40000000u : uInt(length);
        crc = crc32(crc, bytes, piece);
        bytes += piece;
        length -= piece;
    }
    return std::uint32_t(crc);
}

std::uint32_t CSafeDataFile::CheckCopy(std::span<const std::uint8_t> image)
{
    if (image.size() <= 16)
        return 0;
    if (files_le::ReadU32(image.data()) != Crc32(image.data() + 4, image.size() - 4))
        return 0;
    if (files_le::ReadU32(image.data() + 4) != kFormatVersion)
        return 0;
    return files_le::ReadU32(image.data() + 8);
}

std::vector<std::uint8_t> CSafeDataFile::BuildCopy(std::span<const std::uint8_t> payload, std::uint32_t sequence)
{
    std::vector<std::uint8_t> image(kHeaderSize + payload.size());
    files_le::WriteU32(image.data() + 4, kFormatVersion);
    files_le::WriteU32(image.data() + 8, sequence);
    std::copy(payload.begin(), payload.end(), image.begin() + kHeaderSize);
    files_le::WriteU32(image.data(), Crc32(image.data() + 4, image.size() - 4));
    return image;
}

bool CSafeDataFile::Load(const WString& path, bool replace)
{
    if (!path.empty() && replace)
        m_basePath = path;
    const WString base = path.empty() ? m_basePath : path;
    if (base.empty())
        return false;

    std::vector<std::uint8_t> images[2];
    std::uint32_t sequences[2] = {0, 0};
    for (int copy = 0; copy < 2; ++copy) {
        auto bytes = platform::ReadWholeFile(CopyPath(base, copy + 1));
        if (!bytes)
            continue;
        images[copy] = std::move(bytes.value);
        sequences[copy] = CheckCopy(images[copy]);
    }

    int chosen = 0;
    if (sequences[0] != 0 && sequences[0] > sequences[1])
        chosen = 1;
    else if (sequences[1] != 0 && sequences[1] > sequences[0])
        chosen = 2;
    if (chosen == 0) {
        // Both copies invalid, or both valid with the same number: nothing is parsed. The next
        // save still numbers its copy above every valid one, so neither can win over it later.
        if (sequences[0] != 0)
            m_sequence = NextSequence(sequences[0]);
        return false;
    }

    m_nextCopy = chosen == 1 ? 2 : 1;
    m_sequence = NextSequence(sequences[chosen - 1]);
    const std::vector<std::uint8_t>& image = images[chosen - 1];
    // A write back renews the files just read, also when they were read without taking their
    // path over: the other copy of that pair gets the record in its current form.
    if (Parse(image.data() + kHeaderSize, image.size() - kHeaderSize))
        (void)WriteNextCopy(base);
    return true;
}

bool CSafeDataFile::Save(const WString& path)
{
    if (!path.empty())
        m_basePath = path;
    return WriteNextCopy(m_basePath);
}

bool CSafeDataFile::WriteNextCopy(const WString& base)
{
    if (base.empty())
        return false;
    std::vector<std::uint8_t> payload;
    // A copy of 16 bytes or fewer could never be loaded again: saving one is a failure.
    if (!Serialize(payload) || kHeaderSize + payload.size() <= 16)
        return false;
    const std::vector<std::uint8_t> image = BuildCopy(payload, m_sequence);
    // The durable replace flushes the copy before it reports success.
    if (platform::ReplaceFileDurably(CopyPath(base, m_nextCopy), image) != platform::ERROR_SUCCESS)
        return false;
    m_sequence = NextSequence(m_sequence);
    m_nextCopy = m_nextCopy == 1 ? 2 : 1;
    return true;
}
