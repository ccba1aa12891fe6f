/*
 * Both positions advance modulo eight, from 7 back to 0. Pop also answers 0 when empty, so 0
 * cannot serve as an identifier.
 */
#include "ui/shell/CIdRing.h"

int CIdRing::PushUnique(std::uint32_t id)
{
    if (IsFull()) {
        return 0;
    }
    for (std::uint32_t i = m_read; i != m_write; i = (i + 1) % kSlots) {
        if (m_ids[i] == id) {
            return 0;
        }
    }
    m_ids[m_write] = id;
    m_write = (m_write + 1) % kSlots;
    return 1;
}

std::uint32_t CIdRing::Pop()
{
    if (IsEmpty()) {
        return 0;
    }
    const std::uint32_t id = m_ids[m_read];
    m_read = (m_read + 1) % kSlots;
    return id;
}
