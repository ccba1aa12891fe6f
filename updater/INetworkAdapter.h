#pragma once

// The network driver as the IpAddress command uses it: open the control device, ask the adapter
// to take up its new settings. The default is the platform's NDIS device, which records the
// request and never touches the host's network.

#include "platform/fs/Win32Error.h"
#include "platform/text/WideString.h"

class INetworkAdapter {
public:
    virtual ~INetworkAdapter() = default;
    [[nodiscard]] virtual bool Open() = 0;
    [[nodiscard]] virtual platform::Win32Error Rebind(WStringView adapterName) = 0;
    virtual void Close() = 0;
};

INetworkAdapter& DefaultNetworkAdapter();
