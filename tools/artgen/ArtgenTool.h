#pragma once

// The artgen command line, callable from tests:
//
//     artgen --fonts FONTDIR ARTWORK [NAME...]
//
// draws every picture that ARTWORK (data/images/artwork.txt) lists, or only those whose names
// begin with one of the NAMEs, into "<name>.png" beside ARTWORK. One picture a line:
//
//     Themes/Metal/CidBtn_Start = tile 56 ▶
//
// the name (its folder below ARTWORK's, without ".png"), then the kind and its words
// (ArtPainters.h). FONTDIR holds DejaVuSans.ttf and DejaVuSans-Bold.ttf. A wrong line is reported
// as "artwork:line: message" and the run goes on to the next one.
// Results: 0 all drawn; 1 a line was wrong or a picture could not be written; 2 bad arguments,
// an unreadable ARTWORK or missing fonts.

#include <ostream>
#include <string>
#include <vector>

int RunArtgen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
