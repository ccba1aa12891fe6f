#pragma once

class CPageFactory;

// The shutter and sort-run settings (4116, 4120) and the sort process page (2536, opened when
// the scanner reports a sort start).
void RegisterShutterPages(CPageFactory& factory);
