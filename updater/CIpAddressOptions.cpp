/*
 * Reads the IpAddress options one word at a time, told apart by a two-character prefix: "d:1"
 * hands "1" to ReadSigned for dhcp. An error clears valid and keeps its first message, and parsing
 * goes on.
 */
#include "updater/CIpAddressOptions.h"

#include "platform/io/Ipv4Address.h"
#include "platform/text/Encoding.h"

void CIpAddressOptions::Fail(WString text)
{
    if (valid != 0)
        errorText = std::move(text);
    valid = 0;
}

// An empty text passes the check and leaves the field empty. A refused text is stored too, so the
// fields count only while valid is non-zero.
void CIpAddressOptions::TakeAddress(WStringView text, WString& field)
{
    // Only a dotted address reaches the adapter's settings.
    if (!text.empty() && !platform::ParseIpv4(platform::WideToCp1252(text)))
        Fail(u"IpAddress Error: Invalid address: " + WString(text));
    field = text;
}

void CIpAddressOptions::ParseParam(WStringView parameter, bool isOption, bool /*isLast*/)
{
    if (isOption && parameter.starts_with(u"i:"))
        TakeAddress(parameter.substr(2), address);
    else if (isOption && parameter.starts_with(u"s:"))
        TakeAddress(parameter.substr(2), subnetMask);
    else if (isOption && parameter.starts_with(u"g:"))
        TakeAddress(parameter.substr(2), gateway);
    else if (isOption && parameter.starts_with(u"d:"))
        ReadSigned(parameter.substr(2), dhcp);
    else
        Fail(u"IpAddress Error: Unknown parameter: " + WString(parameter));
}
