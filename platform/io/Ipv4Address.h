#pragma once

// IPv4 addresses of the UDP link: the dotted text of the settings, and the host lookup of a name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Ipv4Address {
    std::uint32_t networkOrder = 0;  // as in sockaddr_in::sin_addr (0 = any address)

    bool operator==(const Ipv4Address&) const = default;
};

// The address of a dotted text of four decimal numbers ("127.0.0.2"); nullopt for anything else.
[[nodiscard]] std::optional<Ipv4Address> ParseIpv4(std::string_view text);
// "a.b.c.d".
std::string FormatIpv4(Ipv4Address address);
// The first IPv4 address of a host name (or of a dotted text) by the host's resolver; nullopt
// when the name has none or the lookup fails.
[[nodiscard]] std::optional<Ipv4Address> ResolveHostIpv4(std::string_view name);

}  // namespace platform
