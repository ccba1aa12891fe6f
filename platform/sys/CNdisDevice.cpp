/*
 * Records each adapter rebind request as a time-stamped line in a log under the root's system
 * folder. Opening only checks that the log has a path; each request looks the path up again, so a
 * storage root that is gone by then is noticed.
 */
#include "platform/sys/CNdisDevice.h"

#include "platform/sys/Clock.h"
#include "platform/sys/HostFile.h"
#include "platform/text/Encoding.h"

#include <cstdio>

namespace platform {

bool CNdisDevice::Open()
{
    m_open = !detail::SystemStatePath("NetworkRebind.log").empty();
    return m_open;
}

Win32Error CNdisDevice::RebindAdapter(WStringView adapterName)
{
    if (!m_open || adapterName.empty())
        return ERROR_INVALID_PARAMETER;
    const std::string path = detail::SystemStatePath("NetworkRebind.log");
    if (path.empty())
        return ERROR_INVALID_PARAMETER;
    std::string name = WideToUtf8(adapterName);
    // Multi-byte UTF-8 characters consist of bytes from 0x80 up, so this cannot break one; "a",
    // newline, "b" becomes "a?b".
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';  // one request, one line
    }
    const LocalTime now = GetLocalTime();
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u", unsigned(now.year), unsigned(now.month),
                  unsigned(now.day), unsigned(now.hour), unsigned(now.minute), unsigned(now.second));
    return detail::AppendHostFile(path, std::string(stamp) + " rebind " + name + "\n") ? ERROR_SUCCESS
                                                                                       : ERROR_WRITE_FAULT;
}

}  // namespace platform
