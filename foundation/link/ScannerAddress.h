#pragma once

// The scanner controller's UDP address, as both programs choose it: the default of this build,
// replaced by the "UdpHostIp" and "UdpHostName" keys of "\NandFlash\Development.cfg".

#include "foundation/files/CConfigFile.h"
#include "platform/io/Ipv4Address.h"
#include "platform/text/WideString.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The scanner address of this build when "Development.cfg" names none: on the panel's own host,
// so a panel started without the file never sends to another machine.
inline constexpr std::string_view kDefaultScannerAddress = "127.0.0.2";
// The UDP peer address field holds at most this many characters.
inline constexpr std::size_t kPeerAddressMaxLength = 19;

// How the host name of "Development.cfg" is looked up (tests give their own).
using HostResolver = std::optional<platform::Ipv4Address> (*)(std::string_view name);

// Applies the keys of a loaded "Development.cfg" to `address`: a non-empty "UdpHostIp" that is a
// dotted IPv4 address of at most kPeerAddressMaxLength characters replaces it, any other
// non-empty value is ignored and a note saying so is appended to `notes`; then a non-empty
// "UdpHostName" that `resolve` (null: the host's resolver) finds replaces it with its first
// address in dotted form. A name that does not resolve leaves the address.
void ApplyScannerHostConfig(const CConfigFile& config, std::string& address, HostResolver resolve,
                            std::vector<WString>& notes);
