#pragma once

// The IpAddress command: writes the given TCP/IP values of the network adapter "DM9CE1" into its
// registry key "Comm\DM9CE1\Parms\TcpIp" and asks the adapter to rebind. Only values that exist
// and differ (texts compared whole, ignoring case) are written, in the order EnableDHCP,
// IpAddress, DefaultGateway, Subnetmask; values that do not exist are not created. Without
// anything written there is no rebind. A missing adapter key succeeds without changes.

#include "updater/INetworkAdapter.h"
#include "updater/IUpdateHost.h"

#include "platform/text/WideString.h"

inline constexpr WStringView kAdapterKey = u"Comm\\DM9CE1\\Parms\\TcpIp";
inline constexpr WStringView kAdapterName = u"DM9CE1";

// 1 success, 0 failure.
[[nodiscard]] int RunIpAddress(IUpdateHost& host, WStringView commandLine,
                               INetworkAdapter& adapter = DefaultNetworkAdapter());
