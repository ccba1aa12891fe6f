/*
 * Converts between text and IPv4 addresses kept in network byte order, using the system's own
 * parser, formatter and resolver. The two lookups from text work on a zero-terminated copy and
 * return nullopt on failure.
 */
#include "platform/io/Ipv4Address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace platform {

std::optional<Ipv4Address> ParseIpv4(std::string_view text)
{
    // inet_pton takes exactly the four-number dotted form, without shorthands or blanks.
    const std::string copy(text);
    in_addr address{};
    if (text.find('\0') != std::string_view::npos || ::inet_pton(AF_INET, copy.c_str(), &address) != 1)
        return std::nullopt;
    return Ipv4Address{address.s_addr};
}

std::string FormatIpv4(Ipv4Address address)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr raw{};
    raw.s_addr = address.networkOrder;
    ::inet_ntop(AF_INET, &raw, text, sizeof text);
    return text;
}

std::optional<Ipv4Address> ResolveHostIpv4(std::string_view name)
{
    const std::string copy(name);
    if (copy.empty() || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the resolver from listing the same address once for each type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(copy.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return std::nullopt;
    std::optional<Ipv4Address> result;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            result = Ipv4Address{reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr};
            break;
        }
    }
    ::freeaddrinfo(found);
    return result;
}

}  // namespace platform
