#pragma once

// What the panel reads from the scanner's serial (the second text of "RSINFO"): the scanner
// identifier that stands at the start of its last four characters, and the serial's part of a
// log-export file name.

#include "platform/text/WideString.h"

#include <cstdint>

// The decimal number at the start of the last four characters of the serial (a serial of four
// characters or fewer is read whole). Leading blanks and a sign are accepted, the number ends at
// the first character that is not a digit, and a text that does not begin with a number gives 0.
std::int32_t ScannerIdFromSerial(WStringView serial);

// The last four characters of the serial for a log-export file name, each that is not an ASCII
// letter or digit replaced by "x"; "xxxx" when the serial is shorter than four characters or no
// answer came (`serial` null).
WString LogExportSuffix(const WString* serial);
