/*
 * Compresses 15-bit pixels into a stream of 16-bit words behind a file header. At each position
 * EncodeTokens compares the best run or pattern starting there with the longest earlier match,
 * takes the one that saves more words, writes it, and then enters the covered positions in the
 * match finder. The choice is greedy: a token is never revisited. EncodeVod pads rows and
 * serialises the words, while SplitRgba prepares pixels from RGBA input, optionally with a
 * separate mask.
 */
#include "tools/vodenc/VodEncoder.h"

#include "foundation/files/VodImage.h"

#include <algorithm>
#include <array>

namespace vodenc {

namespace {

// The limits follow from the word layout in Emit: ten bits of repeat count, fourteen bits of copy
// length and a full word of distance. With a copy of at most 0x3FFE pixels, its first word never
// exceeds 0xFFFE.
constexpr std::size_t kMaxRepeat = 0x03FF;
constexpr std::size_t kMaxCopy = 0x3FFE;
constexpr std::size_t kMaxDistance = 0xFFFF;
constexpr std::size_t kMaxPattern = 16;
constexpr std::size_t kHashBits = 15;
constexpr int kChainDepth = 24;

struct Token {
    std::size_t pixels = 1;  // pixels covered
    std::size_t words = 1;   // words written
    enum class Kind : std::uint8_t {
        Literal,
        Run,
        Pattern,
        Copy
    } kind = Kind::Literal;
    std::size_t arg = 0;  // pattern length or copy distance

    // A literal saves 0; a run of three pixels in two words saves 1. Signed, because an empty
    // match gives -2.
    std::ptrdiff_t Saving() const { return std::ptrdiff_t(pixels) - std::ptrdiff_t(words); }
};

// Positions by a hash of the three pixels that begin there, newest first.
class CMatchFinder {
public:
    explicit CMatchFinder(std::span<const Pixel> pixels)
        : m_pixels(pixels), m_head(std::size_t(1) << kHashBits, kNone), m_previous(pixels.size(), kNone)
    {
    }

    void Insert(std::size_t at)
    {
        if (at + 3 > m_pixels.size()) {
            return;
        }
        const std::size_t h = Hash(at);
        m_previous[at] = m_head[h];
        m_head[h] = at;
    }

    // The longest earlier match within reach at `at` (length 0 when none).
    Token Longest(std::size_t at) const
    {
        Token best{0, 2, Token::Kind::Copy, 0};
        if (at + 3 > m_pixels.size()) {
            return best;
        }
        const std::size_t limit = std::min(kMaxCopy, m_pixels.size() - at);
        std::size_t candidate = m_head[Hash(at)];
        for (int depth = 0; depth < kChainDepth && candidate != kNone; ++depth) {
            const std::size_t distance = at - candidate;
            // Positions are inserted in ascending order, so older candidates in the chain are only
            // farther away.
            if (distance > kMaxDistance) {
                break;
            }
            std::size_t length = 0;
            // The match may run past at into the pixels it covers: distance 2 and length 10
            // repeats two pixels five times, which requires copying forward pixel by pixel.
            while (length < limit && m_pixels[candidate + length] == m_pixels[at + length]) {
                ++length;
            }
            if (length > best.pixels) {
                best.pixels = length;
                best.arg = distance;
                if (length == limit) {
                    break;
                }
            }
            candidate = m_previous[candidate];
        }
        return best;
    }

private:
    static constexpr std::size_t kNone = ~std::size_t(0);

    std::size_t Hash(std::size_t at) const
    {
        const std::uint64_t key = std::uint64_t(m_pixels[at]) | (std::uint64_t(m_pixels[at + 1]) << 15) |
                                  (std::uint64_t(m_pixels[at + 2]) << 30);
        return std::size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kHashBits));
    }

    std::span<const Pixel> m_pixels;
    std::vector<std::size_t> m_head;
    std::vector<std::size_t> m_previous;
};

Token BestRepeat(std::span<const Pixel> px, std::size_t at)
{
    Token best;
    const std::size_t left = px.size() - at;
    std::size_t run = 1;
    while (run < std::min(left, kMaxRepeat) && px[at + run] == px[at]) {
        ++run;
    }
    if (run >= 3) {
        best = Token{run, 2, Token::Kind::Run, 0};
    }
    // A pattern of one value is a run, so patterns start beyond the run.
    for (std::size_t period = std::max<std::size_t>(2, run + 1); period <= kMaxPattern && 2 * period <= left;
         ++period) {
        if (px[at + period] != px[at]) {
            continue;
        }
        // How far the pixels repeat with this period, in whole patterns.
        std::size_t same = period;
        const std::size_t reach = std::min(left, kMaxRepeat * period);
        while (same < reach && px[at + same] == px[at + same - period]) {
            ++same;
        }
        // For A B A B A, period 2 gives same = 5, so two whole patterns: 4 pixels in 3 words,
        // saving 1. The odd pixel is left for the next token.
        const Token pattern{(same / period) * period, period + 1, Token::Kind::Pattern, period};
        if (same / period >= 2 && pattern.Saving() > best.Saving()) {
            best = pattern;
        }
    }
    return best;
}

void Emit(std::vector<std::uint16_t>& words, std::span<const Pixel> px, std::size_t at, const Token& token)
{
    switch (token.kind) {
    case Token::Kind::Literal:
        words.push_back(px[at]);
        break;
    case Token::Kind::Run:
        words.push_back(std::uint16_t(0x8000 | token.pixels));
        words.push_back(px[at]);
        break;
    case Token::Kind::Pattern:
        // A period of 3 repeated 5 times gives 0x8805. Periods reach 16, so the first word stays
        // below 0xC000, where copies begin.
        words.push_back(std::uint16_t(0x8000 | ((token.arg - 1) << 10) | (token.pixels / token.arg)));
        words.insert(words.end(), px.begin() + std::ptrdiff_t(at), px.begin() + std::ptrdiff_t(at + token.arg));
        break;
    case Token::Kind::Copy:
        words.push_back(std::uint16_t(0xC000 | token.pixels));
        words.push_back(std::uint16_t(token.arg));
        break;
    }
}

}  // namespace

std::vector<std::uint16_t> EncodeTokens(std::span<const Pixel> pixels)
{
    std::vector<Pixel> px(pixels.begin(), pixels.end());
    for (Pixel& p : px) {
        // Bit 15 marks control words, so a literal must have it clear.
        p &= 0x7FFF;
    }
    CMatchFinder finder(px);
    std::vector<std::uint16_t> words;
    words.reserve(px.size() / 4 + 16);
    std::size_t at = 0;
    while (at < px.size()) {
        Token token = BestRepeat(px, at);
        const Token copy = finder.Longest(at);
        if (copy.pixels >= 3 && copy.Saving() > token.Saving()) {
            token = copy;
        }
        Emit(words, px, at, token);
        // Every covered position is entered, so later matches can start inside a token. This comes
        // after the search, or a position would match itself at distance 0.
        for (std::size_t i = 0; i < token.pixels; ++i) {
            finder.Insert(at + i);
        }
        at += token.pixels;
    }
    words.push_back(vod::kEndWord);
    return words;
}

std::vector<std::uint8_t> EncodeVod(std::uint32_t width, std::uint32_t height, std::span<const Pixel> pixels)
{
    const std::size_t rowPixels = vod::RowBytes(width) / 2;
    // Pixels behind width in each row stay 0 and are compressed with the rest, so tokens may cross
    // row ends.
    std::vector<Pixel> padded(rowPixels * height, Pixel(0));
    for (std::size_t y = 0; y < height; ++y) {
        std::copy_n(pixels.begin() + std::ptrdiff_t(y * width), width, padded.begin() + std::ptrdiff_t(y * rowPixels));
    }
    const std::vector<std::uint16_t> words = EncodeTokens(padded);
    std::vector<std::uint8_t> file(vod::kHeaderBytes + 2 * words.size());
    vod::WriteVodHeader(vod::MakeVodHeader(width, height),
                        std::span<std::uint8_t, vod::kHeaderBytes>(file.data(), vod::kHeaderBytes));
    std::uint8_t* out = file.data() + vod::kHeaderBytes;
    for (const std::uint16_t word : words) {
        *out++ = std::uint8_t(word);
        *out++ = std::uint8_t(word >> 8);
    }
    return file;
}

ImageAndMask SplitRgba(std::span<const std::uint8_t> rgba, bool withMask)
{
    ImageAndMask result;
    const std::size_t count = rgba.size() / 4;
    result.image.reserve(count);
    if (withMask) {
        result.mask.reserve(count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = rgba.data() + 4 * i;
        // Each channel loses its low three bits and red lands lowest: red 255, green 0, blue 8
        // gives 0x041F.
        const Pixel colour = Pixel(((p[2] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[0] >> 3));
        // Without a mask, alpha is ignored and the mask stays empty; with one, alpha below 128
        // gives image 0 and mask 0x7FFF.
        if (!withMask) {
            result.image.push_back(colour);
        } else if (p[3] >= 128) {
            result.image.push_back(colour);
            result.mask.push_back(0);
        } else {
            result.image.push_back(0);
            result.mask.push_back(0x7FFF);
        }
    }
    return result;
}

}  // namespace vodenc
