#pragma once

// The vodenc command line, callable from tests:
//
//     vodenc -o OUT.vod [--mask OUTM.vod] IN.png
//     vodenc --decode OUT.png IN.vod
//
// The first form encodes a PNG (top five bits of each channel); with --mask the alpha channel
// becomes the mask image as well (see SplitRgba). The second writes a ".vod" picture back as a
// PNG to be looked at. Each output is replaced durably (a temporary file, flushed, renamed), and
// nothing is written unless the input was read and encoded.
// Results: 0 written; 1 the input is no usable picture (not a PNG, a damaged ".vod", a side
// outside 1 to 8192); 2 bad arguments, an unreadable input or a failed write.

#include <ostream>
#include <string>
#include <vector>

int RunVodenc(const std::vector<std::string>& args, std::ostream& err);
