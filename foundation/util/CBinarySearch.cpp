/*
 * Halves a range one comparison at a time until the probe matches or the bound to be moved already
 * lies on it.
 */
#include "foundation/util/CBinarySearch.h"

void CBinarySearch::InitRange(std::int32_t low, std::int32_t high)
{
    m_low = low;
    m_high = high;
    // Halving the distance avoids the overflow that adding two large bounds could cause.
    m_probe = low + (high - low) / 2;
    m_found = false;
}

int CBinarySearch::Next(int comparison)
{
    if (comparison == 0) {
        m_found = true;
        return 0;
    }
    if (comparison < 0) {
        if (m_probe == m_high)
            return 0;
        m_high = m_probe;
    } else {
        if (m_probe == m_low)
            return 0;
        m_low = m_probe;
    }
    m_probe = m_low + (m_high - m_low) / 2;
    return 1;
}
