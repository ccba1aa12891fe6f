/*
 * Keeps the ids of one content page in a fixed array, with searches, a filter by state and the
 * conversion to and from the stored bytes.
 */
#include "core/profiles/CContentCells.h"

#include "core/ContentIdTable.h"
#include "foundation/files/LittleEndian.h"

CContentCells::CContentCells(std::initializer_list<std::uint32_t> ids)
{
    std::size_t i = 0;
    for (std::uint32_t id : ids) {
        // Ids after the tenth are dropped; with fewer, the remaining cells stay 0.
        if (i == m_ids.size()) {
            break;
        }
        m_ids[i++] = id;
    }
}

// Asking for id 0 tells whether the page has an empty cell.
bool CContentCells::Contains(std::uint32_t id) const
{
    for (std::uint32_t cell : m_ids) {
        if (cell == id) {
            return true;
        }
    }
    return false;
}

bool CContentCells::IsEmpty() const
{
    for (std::uint32_t cell : m_ids) {
        if (cell != 0) {
            return false;
        }
    }
    return true;
}

void CContentCells::FilterForState(std::uint32_t stateBit)
{
    for (std::uint32_t& cell : m_ids) {
        const ContentIdInfo* info = FindContentId(cell);
        if (info == nullptr || (info->allowedStates & stateBit) == 0) {
            // The cell is cleared in place, so the other ids keep their row and column.
            cell = 0;
        }
    }
}

void CContentCells::ToBytes(std::uint8_t (&bytes)[kStoredSize]) const
{
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        // Cell 9 fills bytes 36 to 39, the end of the stored size.
        files_le::WriteU32(&bytes[4 * i], m_ids[i]);
    }
}

void CContentCells::FromBytes(const std::uint8_t (&bytes)[kStoredSize])
{
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        m_ids[i] = files_le::ReadU32(&bytes[4 * i]);
    }
}
