#pragma once

// The scanner firmware update over the serial link (COM1) or the UDP link to the scanner's
// address on port 5100, whichever answers.

#include "updater/IUpdateHost.h"

#include "platform/text/WideString.h"

#include <string>

struct ScannerFlashRequest {
    WString baseFolder;   // the script's folder, for relative items of the source list
    WString sourceList;   // "Source": comma-separated image files or ".tavo" packages
    WString options;      // "CommandLine": "-f", "-q"
    std::string scannerHost;  // the scanner's UDP address
    bool linkLog = false;     // "-ludp": the link logs to "UDP.log" in the base folder
};

// True when the scanner is up to date afterwards or the operator declined (as a run without a
// window always does), false otherwise.
[[nodiscard]] bool FlashScannerFirmware(IUpdateHost& host, const ScannerFlashRequest& request);
