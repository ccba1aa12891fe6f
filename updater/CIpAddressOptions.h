#pragma once

// The options of the IpAddress command: "-i:" address, "-s:" subnet mask, "-g:" gateway (each a
// dotted IPv4 address; empty leaves the value), "-d:" DHCP (a decimal number, 0 or above to set
// it).

#include "foundation/util/CCommandLineInfo.h"
#include "platform/text/WideString.h"

#include <cstdint>

class CIpAddressOptions : public CCommandLineInfo {
public:
    void ParseParam(WStringView parameter, bool isOption, bool isLast) override;

    int valid = 1;
    std::int32_t dhcp = -1;  // -1: leave unchanged
    WString address;
    WString gateway;
    WString subnetMask;
    WString errorText;

private:
    void Fail(WString text);
    void TakeAddress(WStringView text, WString& field);
};
