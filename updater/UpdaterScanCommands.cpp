#include "updater/UpdaterScanCommands.h"

#include "updater/CFirmwareAnswerState.h"

#include "foundation/link/CScanMessage.h"

#include <array>

namespace {

// Stores the answer's result (field 1) and fields for the awaited request.
HandlerResult OnFirmwareAnswer(const ScanCall& call)
{
    if (const CFirmwareLinkHost* host = HandlerHostAs<CFirmwareLinkHost>(call.host))
        host->State().OnAnswer(host->Link(), call.message);
    return HandlerResult::Success();
}

// The name of a request text ("FBLOCK:12,{130}..." -> "FBLOCK").
std::string_view RequestName(std::string_view text) { return text.substr(0, text.find(':')); }

// Stores the failure's kind (1 time-out, 2 fields that do not match) as the result.
void OnFirmwareError(const ScanFailure& failure)
{
    const CFirmwareLinkHost* host = HandlerHostAs<CFirmwareLinkHost>(failure.host);
    if (host == nullptr)
        return;
    const std::string_view name =
        failure.message != nullptr ? failure.message->Name() : RequestName(failure.requestText);
    host->State().OnFailure(host->Link(), failure.kind, name);
}

// Sorted by name; the answer names are the names in lower case.
constexpr std::array<ScanCommand, 7> kRows = {{
    // name, request fields, request handler, answer name, answer fields, answer handler,
    // error callback, warning ms, time-out ms, flags
    {"FBLOCK", "#T", nullptr, "fblock", "#", OnFirmwareAnswer, OnFirmwareError, 100, 1000, 0},
    {"FFLASH", "", nullptr, "fflash", "#", OnFirmwareAnswer, OnFirmwareError, 100, 1000, 0},
    {"FRESET", "", nullptr, "freset", "#", OnFirmwareAnswer, OnFirmwareError, 100, 1000, 0},
    {"FSTART", "", nullptr, "fstart", "#", OnFirmwareAnswer, OnFirmwareError, 100, 1000, 0},
    {"FSTATUS", "", nullptr, "fstatus", "###", OnFirmwareAnswer, OnFirmwareError, 1000, 10000, 0},
    {"FVERSION", "", nullptr, "fversion", "#TTT", OnFirmwareAnswer, OnFirmwareError, 100, 1000, 0},
    {"XVERSION", "#", nullptr, "xversion", "####", OnFirmwareAnswer, OnFirmwareError, 100, 1000, 0},
}};

constexpr ScanCommandTable kTable{kRows, NameMatch::IgnoreCase};

}  // namespace

const ScanCommandTable& UpdaterScanCommandTable() { return kTable; }
