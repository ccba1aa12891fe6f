/*
 * Reads a file into memory and serves little-endian values from it. A read that would pass the end
 * gives 0, so derived classes see zeros in a truncated file.
 */
#include "core/texts/CFileData.h"

#include "foundation/files/LittleEndian.h"
#include "foundation/util/CFolderTable.h"
#include "platform/fs/Files.h"

std::uint32_t CFileData::Word(std::size_t offset) const
{
    if (offset + 4 > m_data.size()) {
        return 0;
    }
    return files_le::ReadU32(&m_data[offset]);
}

std::uint16_t CFileData::Half(std::size_t offset) const
{
    if (offset + 2 > m_data.size()) {
        return 0;
    }
    return static_cast<std::uint16_t>(m_data[offset] | (m_data[offset + 1] << 8));
}

bool CFileData::LoadFile(int folder, WStringView name)
{
    // Freed before the read, so that a failed load cannot leave the former file's bytes behind.
    Free();
    platform::FsResult<std::vector<std::uint8_t>> file = platform::ReadWholeFile(BuildFolderPath(folder, name));
    if (!file.Ok()) {
        return false;
    }
    m_data = std::move(file.value);
    return true;
}
