#pragma once

// The framework's command-line information: a list of parameters is handed to ParseParam one by
// one, each without its leading "-" or "/" when it has one, with whether it was such an option
// and whether it is the last. Subclasses keep what their options set.

#include "platform/text/WideString.h"

#include <cstdint>
#include <span>

class CCommandLineInfo {
public:
    virtual ~CCommandLineInfo() = default;

    // Feeds every argument in turn to ParseParam.
    void ParseArguments(std::span<const WString> arguments);

    virtual void ParseParam(WStringView parameter, bool isOption, bool isLast) = 0;

protected:
    // Reads the unsigned decimal digits at the start of `digits` into `out`; leaves `out` as it is
    // when there are none or the number does not fit 32 bits.
    static void ReadUnsigned(WStringView digits, std::uint32_t& out);
    // The same for a decimal number with an optional sign.
    static void ReadSigned(WStringView digits, std::int32_t& out);
};
