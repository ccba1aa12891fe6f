/*
 * Turns a PNG into one or two ".vod" images, or a ".vod" image back into a PNG, and reports the
 * outcome as a number. RunVodenc parses the arguments first and then takes exactly one of two
 * paths, chosen by whether a decode target was given. Both paths read the whole input into memory,
 * convert it there and write only at the end, so a bad input leaves existing outputs alone.
 * Helpers hand failures back as an empty optional or false with a text in `error`; Encode and
 * Decode add the "vodenc: " prefix and pick the result.
 */
#include "tools/vodenc/VodencTool.h"

#include "foundation/files/VodImage.h"
#include "tools/source/CSourceText.h"
#include "tools/vodenc/PngPicture.h"
#include "tools/vodenc/VodEncoder.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

constexpr const char* kUsage = "usage: vodenc -o OUT.vod [--mask OUTM.vod] IN.png\n"
                               "       vodenc --decode OUT.png IN.vod\n";

// Large enough for any picture within 8192 x 8192 pixels.
constexpr std::uint64_t kLargestImage = std::uint64_t(vod::kMaxSide) * vod::RowBytes(vod::kMaxSide) + vod::kHeaderBytes;

// An empty string means "not given"; Parse, Encode and RunVodenc test the fields that way instead
// of keeping separate flags.
struct Arguments {
    std::string output;
    std::string mask;
    std::string decodeTo;
    std::string input;
};

int Fail(std::ostream& err, const std::string& message, int result)
{
    err << message;
    return result;
}

// Options and input may come in any order. The empty() tests let each be given once: a second "-o"
// or a second input name falls through to the final branch and refuses the line.
std::optional<Arguments> Parse(const std::vector<std::string>& args)
{
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Without a following argument an option matches no branch, so the ++i below never runs
        // past the end.
        const bool hasValue = i + 1 < args.size();
        if (arg == "-o" && hasValue && parsed.output.empty()) {
            parsed.output = args[++i];
        } else if (arg == "--mask" && hasValue && parsed.mask.empty()) {
            parsed.mask = args[++i];
        } else if (arg == "--decode" && hasValue && parsed.decodeTo.empty()) {
            parsed.decodeTo = args[++i];
        } else if (!arg.empty() && arg.front() != '-' && parsed.input.empty()) {
            parsed.input = arg;
        } else {
            return std::nullopt;
        }
    }
    // Exactly one form must hold: "-o" with "--decode" satisfies neither, and "--mask" fits only
    // encoding.
    const bool encode = !parsed.output.empty() && parsed.decodeTo.empty();
    const bool decode = !parsed.decodeTo.empty() && parsed.output.empty() && parsed.mask.empty();
    if (parsed.input.empty() || (!encode && !decode)) {
        return std::nullopt;
    }
    return parsed;
}

std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open: " + std::strerror(errno);
        return std::nullopt;
    }
    // An empty file gives an empty vector, not a failure; judging the content is left to the
    // decoders.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = path + ": cannot read";
        return std::nullopt;
    }
    return bytes;
}

int Encode(const Arguments& args, std::ostream& err)
{
    std::string error;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadBytes(args.input, error);
    if (!bytes) {
        return Fail(err, "vodenc: " + error + "\n", 2);
    }
    const std::optional<vodenc::RgbaPicture> png = vodenc::DecodePng(*bytes, error);
    if (!png) {
        return Fail(err, "vodenc: " + args.input + ": not a readable PNG: " + error + "\n", 1);
    }
    // EncodeVod leaves the size check to its caller, so this has to come before any encoding.
    if (png->width < 1 || png->width > vod::kMaxSide || png->height < 1 || png->height > vod::kMaxSide) {
        return Fail(err, "vodenc: " + args.input + ": sides must be 1 to 8192 pixels\n", 1);
    }
    const vodenc::ImageAndMask split = vodenc::SplitRgba(png->rgba, !args.mask.empty());
    const std::vector<std::uint8_t> image = vodenc::EncodeVod(png->width, png->height, split.image);
    if (!args.mask.empty()) {
        const std::vector<std::uint8_t> mask = vodenc::EncodeVod(png->width, png->height, split.mask);
        // Both images are encoded by now. The mask is written first, so if that fails the image
        // output has not been touched.
        if (!WriteFileDurably(args.mask, mask, error)) {
            return Fail(err, "vodenc: " + error + "\n", 2);
        }
    }
    if (!WriteFileDurably(args.output, image, error)) {
        return Fail(err, "vodenc: " + error + "\n", 2);
    }
    return 0;
}

int Decode(const Arguments& args, std::ostream& err)
{
    std::string error;
    const std::optional<std::vector<std::uint8_t>> bytes = ReadBytes(args.input, error);
    if (!bytes) {
        return Fail(err, "vodenc: " + error + "\n", 2);
    }
    const std::optional<vod::VodPicture> picture = vod::DecodeVodFile(*bytes, kLargestImage);
    if (!picture) {
        return Fail(err, "vodenc: " + args.input + ": not a readable .vod image\n", 1);
    }
    std::vector<std::uint8_t> png;
    const vod::VodHeader& header = picture->header;
    // The row length is passed in pixels of two bytes, apart from the width, because odd widths
    // carry a padding pixel: a picture 5 wide has rows of 6 pixels, or 12 bytes.
    if (!vodenc::EncodePng(header.width, header.height, header.bytesPerRow / 2, picture->pixels, png, error) ||
        !WriteFileDurably(args.decodeTo, png, error)) {
        return Fail(err, "vodenc: " + error + "\n", 2);
    }
    return 0;
}

}  // namespace

int RunVodenc(const std::vector<std::string>& args, std::ostream& err)
{
    const std::optional<Arguments> parsed = Parse(args);
    if (!parsed) {
        return Fail(err, kUsage, 2);
    }
    return parsed->decodeTo.empty() ? Encode(*parsed, err) : Decode(*parsed, err);
}
