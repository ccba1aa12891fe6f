#pragma once

// The options of the UpdateScanner command ("CommandLine"): "-f" flashes without comparing the
// image with the scanner's firmware and without asking, "-q" always compares and asks, even when
// both are equal. Only parameters that begin with "-" or "/" count; plain words are ignored, any
// other option makes the options invalid. The scanner's identity texts are filled in from its
// "FVERSION" answer.

#include "foundation/util/CCommandLineInfo.h"
#include "platform/text/WideString.h"

#include <string>

class CUpdateScannerOptions : public CCommandLineInfo {
public:
    void ParseParam(WStringView parameter, bool isOption, bool isLast) override;

    bool valid = true;
    bool force = false;  // "f"
    bool query = false;  // "q"
    WString errorText;

    // The scanner's vendor, product and version texts, as it sent them.
    std::string vendor;
    std::string product;
    std::string version;
    // The "Source" value, for messages.
    WString source;

    // Whether the identity is compared and the operator asked: unless "f" is given without "q".
    bool CompareAndAsk() const { return !force || query; }
};
