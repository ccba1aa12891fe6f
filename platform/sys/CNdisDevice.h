#pragma once

// The network driver's control device ("NDS0:") as far as the system uses it: asking an adapter
// to take up the TCP/IP settings that were written into its registry key. This build never
// touches the host's network: every rebind request is recorded instead, one line each
// ("YYYY-MM-DD hh:mm:ss rebind <adapter>" in local time), in "<root>/.system/NetworkRebind.log".

#include "platform/fs/Win32Error.h"
#include "platform/text/WideString.h"

namespace platform {

class CNdisDevice {
public:
    // Opens the device: false without a storage root, where nothing could be recorded.
    [[nodiscard]] bool Open();
    bool IsOpen() const { return m_open; }
    void Close() { m_open = false; }

    // Asks the adapter to rebind. ERROR_INVALID_PARAMETER for an empty name or a device that
    // is not open, ERROR_WRITE_FAULT when the request could not be recorded.
    [[nodiscard]] Win32Error RebindAdapter(WStringView adapterName);

private:
    bool m_open = false;
};

}  // namespace platform
