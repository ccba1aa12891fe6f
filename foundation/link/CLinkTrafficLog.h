#pragma once

// The UDP link's optional traffic log ("UDP.log" of the Updater's "-ludp"): one entry per
// received datagram and per frame sent, each a new line "\r\nhh:mm:ss:mmmm " with the local time
// followed by the bytes, a byte below 0x20 written as "<%02X>". The file is created empty when
// the log is opened and is extended at its end for each entry. Used by the link thread only.

#include "platform/text/WideString.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {
class IClock;
}

class CLinkTrafficLog {
public:
    // Creates the file empty (a panel path). False, and no log is kept, when that fails.
    bool Open(WStringView path, const platform::IClock* clock = nullptr);
    void Close() { m_path.clear(); }
    bool IsOpen() const { return !m_path.empty(); }
    const WString& Path() const { return m_path; }

    void AddBytes(std::span<const std::uint8_t> bytes);
    void AddBytes(std::string_view bytes)
    {
        AddBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }

private:
    WString m_path;
    const platform::IClock* m_clock = nullptr;
};
