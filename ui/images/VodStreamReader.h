#pragma once

// The streamed reader of ".vod" pixel streams: reads the stream in chunks into a buffer and
// decodes each chunk's whole tokens with DecodeVodRle, carrying the words of a token cut by the
// chunk's end over to the next chunk. Reading stops at the end word, a damaged token, a failed
// read or the end of the data; every pixel the stream did not reach is then zero-filled, so an
// image never shows what its block held before.

#include "foundation/files/VodImage.h"

#include <cstdint>
#include <functional>
#include <span>

// Reads up to `out.size()` bytes into `out`: the number read, 0 at the end, below 0 on failure.
using VodChunkSource = std::function<std::int64_t(std::span<std::uint8_t> out)>;

// Decodes the stream from `source` into `out` (its whole range is written) using `buffer`,
// which must hold at least 64 bytes, for the chunks. Returns the pixels the stream produced.
std::size_t ReadVodStream(const VodChunkSource& source, std::span<std::uint8_t> buffer, vod::VodOutput out);
