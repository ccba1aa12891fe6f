/*
 * Chooses the scanner address from two configuration keys in a fixed order, so a "UdpHostName"
 * that resolves wins even over a valid "UdpHostIp".
 */
#include "foundation/link/ScannerAddress.h"

#include "platform/text/Encoding.h"

void ApplyScannerHostConfig(const CConfigFile& config, std::string& address, HostResolver resolve,
                            std::vector<WString>& notes)
{
    WString ip;
    if (config.GetText(u"UdpHostIp", ip) && !ip.empty()) {
        const std::string text = platform::WideToCp1252(ip);
        if (text.size() <= kPeerAddressMaxLength && platform::ParseIpv4(text)) {
            address = text;
        } else {
            notes.push_back(u"Development.cfg: UdpHostIp \"" + ip +
                            u"\" is no dotted IPv4 address; the scanner address stays " +
                            platform::Cp1252ToWide(address));
        }
    }
    WString name;
    if (config.GetText(u"UdpHostName", name) && !name.empty()) {
        if (resolve == nullptr)
            resolve = &platform::ResolveHostIpv4;
        // A failed lookup leaves no note, unlike a bad "UdpHostIp".
        if (const std::optional<platform::Ipv4Address> found = resolve(platform::WideToUtf8(name)))
            address = platform::FormatIpv4(*found);
    }
}
