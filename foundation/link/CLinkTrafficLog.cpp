/*
 * Formats link traffic in memory and appends it to a file one entry at a time, working only while
 * a path is set.
 */
#include "foundation/link/CLinkTrafficLog.h"

#include "platform/fs/Files.h"
#include "platform/sys/Clock.h"

#include <cstdio>
#include <string>

bool CLinkTrafficLog::Open(WStringView path, const platform::IClock* clock)
{
    m_path.clear();
    m_clock = clock;
    if (path.empty() || platform::WriteWholeFile(path, {}) != platform::ERROR_SUCCESS) {
        return false;
    }
    // Set only after the file was written, so a failed open leaves the path empty and AddBytes
    // returns early.
    m_path = WString(path);
    return true;
}

void CLinkTrafficLog::AddBytes(std::span<const std::uint8_t> bytes)
{
    if (!IsOpen()) {
        return;
    }
    const platform::LocalTime now = m_clock != nullptr ? m_clock->Now() : platform::Clock().Now();
    char header[32];
    // Milliseconds are padded to four digits, so 7 ms reads "0007".
    const int length = std::snprintf(header, sizeof header, "\r\n%02d:%02d:%02d:%04d ", now.hour, now.minute,
                                     now.second, now.milliseconds);
    std::string entry(header, static_cast<std::size_t>(length > 0 ? length : 0));
    // A starting size only: an escaped byte takes four characters, as "<0D>" for CR, so the string
    // may still grow.
    entry.reserve(entry.size() + bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "<%02X>", byte);
            entry += escaped;
        } else {
            entry.push_back(static_cast<char>(byte));
        }
    }
    // A failed append loses this entry only; the link goes on.
    (void)platform::AppendToFile(m_path, platform::AsBytes(entry));
}
