#pragma once

// The Updater's command table: the seven firmware commands, looked up without regard to case.
// Every row delivers its answer and its failures (time-out, fields that do not match) to the
// CFirmwareAnswerState behind the link's handler host; the table has no request handler, so
// every request of the scanner is answered 501 while the Updater runs.

#include "foundation/link/ScanCommand.h"

const ScanCommandTable& UpdaterScanCommandTable();
