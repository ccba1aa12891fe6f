#include "updater/FlashScannerFirmware.h"

// The firmware transfer is not part of this build yet: it reports that and fails, so nothing is
// taken for flashed.
bool FlashScannerFirmware(IUpdateHost& host, const ScannerFlashRequest& /*request*/)
{
    host.PostLine(u"Firmware Scanner: the firmware transfer is not supported yet.");
    return false;
}
