#pragma once

// The scanner firmware update over the serial link (COM1) or the UDP link to the scanner's
// address on port 5100, whichever answers "FVERSION" first (serial is asked first). The image
// (a raw file, or the first entry of a ".tavo" archive) must have the size of that link's
// images; it is compared with the scanner's firmware, the operator is asked, and the image is
// sent in blocks of 128 bytes (FirmwareImage.h). Every command waits for its answer, bounded by
// its row's time-out; a link that did not open answers nothing at once.

#include "updater/IUpdateHost.h"

#include "platform/text/WideString.h"

#include <cstdint>
#include <string>

// The fixed pauses and bounds of the operation; the defaults are the real ones. Tests leave out
// the pauses of the scanner's restart (15 s serial, 40 s UDP) with initializationStepMs 0.
struct FirmwareTimings {
    std::uint32_t retryPauseMs = 500;          // between the tries of a command
    std::uint32_t statusPollMs = 500;          // before each "FSTATUS"
    std::uint32_t initializationStepMs = 100;  // between the steps of the restart's progress
    std::uint32_t busyLimitMs = 300'000;       // "FSTATUS" may answer busy this long
};

struct ScannerFlashRequest {
    WString baseFolder;       // the script's folder, for relative items of the source list
    WString sourceList;       // "Source": comma-separated image files or ".tavo" packages
    WString options;          // "CommandLine": "-f", "-q"
    std::string scannerHost;  // the scanner's UDP address
    bool linkLog = false;     // "-ludp": the link logs to "UDP.log" in the base folder
    FirmwareTimings timings;
};

// True when the scanner is up to date afterwards or the operator declined (as a run without a
// window always does), false otherwise.
[[nodiscard]] bool FlashScannerFirmware(IUpdateHost& host, const ScannerFlashRequest& request);

// The UDP port of the scanner's link.
inline constexpr std::uint16_t kScannerUdpPort = 5100;
