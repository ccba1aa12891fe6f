/*
 * Decodes three-component sequential JPEG data into 16-bit pixels with five bits per channel.
 * ReadHeader must succeed first: it walks the marker segments, fills the tables and frame size
 * held in the object, and reports where the entropy-coded data begin. Decode16 takes the data from
 * there and works MCU by MCU: DecodeBlock pulls codes through BitReader, dequantises and
 * transforms each block into a small sample buffer, and StoreMcu turns that buffer into pixels.
 * The range and colour tables are built once by the constructor. As the header state lives in
 * members, a new ReadHeader replaces the previous image's state, so two images cannot be
 * interleaved on one decoder.
 */
#include "ui/images/CJpegDecoder.h"

#include <algorithm>
#include <cstring>

namespace {

// Markers.
constexpr std::uint8_t kSoi = 0xD8;
// Both sequential frame types go to ReadFrame; ReadHeader refuses a progressive frame as it
// refuses an unknown marker.
constexpr std::uint8_t kSof0 = 0xC0;
constexpr std::uint8_t kSof1 = 0xC1;
constexpr std::uint8_t kDht = 0xC4;
constexpr std::uint8_t kDqt = 0xDB;
constexpr std::uint8_t kDri = 0xDD;
constexpr std::uint8_t kSos = 0xDA;
constexpr std::uint8_t kApp0 = 0xE0;
constexpr std::uint8_t kApp15 = 0xEF;
constexpr std::uint8_t kCom = 0xFE;
// The eight restart markers are consecutive, so number n is kRst0 + n.
constexpr std::uint8_t kRst0 = 0xD0;

// Position of the n-th coefficient of the zig-zag order in the natural (row by row) order.
constexpr std::uint8_t kZigZag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                      12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                      35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                      58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The fixed-point inverse DCT (Loeffler, Ligtenberg and Moschytz), 13-bit constants.
constexpr int kConstBits = 13;
// The column pass leaves two extra fraction bits in its results to lose less to rounding; the row
// pass shifts them out at the end.
constexpr int kPass1Bits = 2;
// Each constant is the number in its name times 8192, rounded: 0.541196100 gives 4433.
constexpr std::int32_t kFix0_298631336 = 2446;
constexpr std::int32_t kFix0_390180644 = 3196;
constexpr std::int32_t kFix0_541196100 = 4433;
constexpr std::int32_t kFix0_765366865 = 6270;
constexpr std::int32_t kFix0_899976223 = 7373;
constexpr std::int32_t kFix1_175875602 = 9633;
constexpr std::int32_t kFix1_501321110 = 12299;
constexpr std::int32_t kFix1_847759065 = 15137;
constexpr std::int32_t kFix1_961570560 = 16069;
constexpr std::int32_t kFix2_053119869 = 16819;
constexpr std::int32_t kFix2_562915447 = 20995;
constexpr std::int32_t kFix3_072711026 = 25172;

// The inverse DCT works in unsigned 32-bit arithmetic: for real data every intermediate value
// fits a signed 32-bit word and the results are exact, while damaged data wrap around instead of
// overflowing (their pixels are garbage, but stay inside the range-limit table).
using Wrapping = std::uint32_t;

// Negative constants convert modulo 2^32, so a product has the same low 32 bits as the signed
// product would.
constexpr Wrapping W(std::int32_t constant) { return Wrapping(constant); }

struct IdctOut {
    Wrapping out[8];
};

// One 1-D pass over eight values.
inline IdctOut Idct1d(Wrapping i0, Wrapping i1, Wrapping i2, Wrapping i3, Wrapping i4, Wrapping i5, Wrapping i6,
                      Wrapping i7)
{
    // Even half: inputs 2 and 6 are rotated with three multiplications by sharing z1. Inputs 0 and
    // 4 have a factor of one, so they are just shifted to the 13-bit scale of the products.
    Wrapping z1 = (i2 + i6) * W(kFix0_541196100);
    const Wrapping t2 = z1 - i6 * W(kFix1_847759065);
    const Wrapping t3 = z1 + i2 * W(kFix0_765366865);
    const Wrapping t0 = (i0 + i4) << kConstBits;
    const Wrapping t1 = (i0 - i4) << kConstBits;
    const Wrapping e10 = t0 + t3;
    const Wrapping e13 = t0 - t3;
    const Wrapping e11 = t1 + t2;
    const Wrapping e12 = t1 - t2;

    // Odd half: the four odd inputs are combined through shared sums z1 to z5, which saves
    // multiplications. The sums must be taken before o0 to o3 are scaled in place below.
    Wrapping o0 = i7, o1 = i5, o2 = i3, o3 = i1;
    z1 = o0 + o3;
    Wrapping z2 = o1 + o2;
    Wrapping z3 = o0 + o2;
    Wrapping z4 = o1 + o3;
    const Wrapping z5 = (z3 + z4) * W(kFix1_175875602);
    o0 *= W(kFix0_298631336);
    o1 *= W(kFix2_053119869);
    o2 *= W(kFix3_072711026);
    o3 *= W(kFix1_501321110);
    z1 *= W(-kFix0_899976223);
    z2 *= W(-kFix2_562915447);
    z3 = z3 * W(-kFix1_961570560) + z5;
    z4 = z4 * W(-kFix0_390180644) + z5;
    o0 += z1 + z3;
    o1 += z2 + z4;
    o2 += z2 + z3;
    o3 += z1 + z4;
    // Outputs n and 7 - n use the same even term and differ in the sign of the odd term. The
    // results still carry 13 fraction bits, which the caller removes with Descale.
    return IdctOut{{e10 + o3, e11 + o2, e12 + o1, e13 + o0, e13 - o0, e12 - o1, e11 - o2, e10 - o3}};
}

// x / 2^n rounded, as a signed value.
inline std::int32_t Descale(Wrapping x, int n) { return std::int32_t(x + (Wrapping(1) << (n - 1))) >> n; }

// One row of an MCU to pixels: luma plus each channel's chroma offset, limited to 0-255, top
// five bits of each. Fixed trip counts and plain arithmetic, so that the compiler vectorises it.
template <int N>
inline void ConvertRow(const std::uint8_t* luma, const std::int16_t* red, const std::int16_t* green,
                       const std::int16_t* blue, std::uint16_t* out)
{
    for (int x = 0; x < N; ++x) {
        // Sixteen bits are enough: the largest sum is 255 + 225, for blue, and the clamp follows
        // before the value is narrowed.
        const std::int16_t l = luma[x];
        const std::int16_t r = std::min<std::int16_t>(std::max<std::int16_t>(std::int16_t(l + red[x]), 0), 255);
        const std::int16_t g = std::min<std::int16_t>(std::max<std::int16_t>(std::int16_t(l + green[x]), 0), 255);
        const std::int16_t b = std::min<std::int16_t>(std::max<std::int16_t>(std::int16_t(l + blue[x]), 0), 255);
        // Blue takes the high bits and red the low ones: red 255, green 128, blue 0 gives (16 <<
        // 5) | 31 = 543.
        out[x] = std::uint16_t(((b >> 3) << 10) | ((g >> 3) << 5) | (r >> 3));
    }
}

}  // namespace

// The entropy-coded data, read bit by bit: 0xFF 0x00 is a data byte 0xFF, further 0xFF bytes are
// fill, and any other marker stops the data (zero bits follow) and is kept as pending.
struct CJpegDecoder::BitReader {
    const std::uint8_t* pos;
    const std::uint8_t* end;
    // The low `count` bits are still unread, the next one at the top of them. Bits above that are
    // already used and are masked away by the readers.
    std::uint64_t bits = 0;
    int count = 0;
    // Once set, Fill supplies zero bits without moving `pos`, until TakeRestart accepts the
    // expected marker.
    bool stopped = false;
    int marker = -1;

    void Fill()
    {
        // Leaves 57 to 64 bits buffered, so one call is enough for a 16-bit code or a 15-bit
        // value.
        while (count <= 56) {
            std::uint32_t byte = 0;
            if (!stopped && pos < end) {
                byte = *pos++;
                if (byte == 0xFF) {
                    while (pos < end && *pos == 0xFF) {
                        ++pos;
                    }
                    if (pos < end && *pos == 0x00) {
                        ++pos;
                    } else {
                        // `pos` ends up behind the marker, where the next segment starts if this
                        // is a restart. A 0xFF as the very last byte stops the data too, but
                        // leaves no marker.
                        if (pos < end) {
                            marker = *pos++;
                        }
                        stopped = true;
                        byte = 0;
                    }
                }
            } else {
                stopped = true;
            }
            bits = (bits << 8) | byte;
            count += 8;
        }
    }

    // Needs n of at least 1: with n = 0 and a full buffer the shift would be by 64, which is
    // undefined. Receive therefore handles zero itself.
    std::uint32_t Peek(int n)
    {
        if (count < n) {
            Fill();
        }
        return std::uint32_t(bits >> (count - n)) & ((1u << n) - 1);
    }
    void Skip(int n) { count -= n; }
    // Values whose top bit is clear are negative: with n = 3, bits 101 give 5, while 010 gives 2 -
    // 8 + 1 = -5.
    std::int32_t Receive(int n)
    {
        if (n == 0) {
            return 0;
        }
        const std::int32_t v = std::int32_t(Peek(n));
        Skip(n);
        // Extends a value of n bits to its signed magnitude.
        return v < (1 << (n - 1)) ? v - (1 << n) + 1 : v;
    }

    // Codes of up to 8 bits are resolved by one table look-up on the next byte; longer ones are
    // searched length by length.
    int Decode(const Huffman& table)
    {
        if (count < 16) {
            Fill();
        }
        const std::uint32_t look = std::uint32_t(bits >> (count - 8)) & 0xFF;
        if (const int length = table.lookLength[look]; length != 0) {
            count -= length;
            return table.lookValue[look];
        }
        // A look-up length of 0 means that no code of 8 bits or fewer matches, so the search can
        // start at 9.
        for (int length = 9; length <= 16; ++length) {
            const std::int32_t code = std::int32_t(bits >> (count - length)) & ((1 << length) - 1);
            // Canonical codes of one length are consecutive, so comparing with the largest is
            // enough once shorter lengths are ruled out. A length without codes has -1 here and
            // never matches.
            if (code <= table.maxCode[std::size_t(length)]) {
                count -= length;
                // The offset turns the code into its index in the value list; the mask keeps that
                // index within 256 entries.
                return table.values[std::size_t(table.valueOffset[std::size_t(length)] + code) & 0xFF];
            }
        }
        count -= 16;  // no code this long: decodes as 0
        return 0;
    }

    // At a restart point: an expected RSTn ends the data segment. True when it was found.
    bool TakeRestart(int expected)
    {
        // Fill may not have reached the marker yet, because it reads only when bits run low. This
        // looks ahead without consuming anything unless a restart marker is found.
        if (!stopped) {
            // The bits left belong to this segment's padding; look for the marker behind them.
            const std::uint8_t* p = pos;
            while (p < end && *p == 0xFF) {
                ++p;
            }
            if (p > pos && p < end && *p >= kRst0 && *p <= kRst0 + 7) {
                marker = *p;
                pos = p + 1;
                stopped = true;
            }
        }
        // A restart with another number stays pending and the reader stays stopped. If RST2 turns
        // up when 1 is expected, the next interval decodes from zero bits, and the following call,
        // expecting 2, resumes behind the marker.
        if (!stopped || marker != kRst0 + expected) {
            return false;  // a different marker stays pending
        }
        // Whatever is buffered is padding or unread remains of the old segment; the new one starts
        // on a byte boundary at `pos`.
        bits = 0;
        count = 0;
        stopped = false;
        marker = -1;
        return true;
    }
};

CJpegDecoder::CJpegDecoder()
{
    // Index (value + 128) mod 1024: 0-255 as they are, 256-639 above the range, 640-1023
    // below it.
    for (int i = 0; i < int(m_rangeLimit.size()); ++i) {
        // A value of 200 gives index 328 and so 255; -200 gives -72 mod 1024 = 952 and so 0.
        m_rangeLimit[std::size_t(i)] = std::uint8_t(i < 256 ? i : i < 640 ? 255 : 0);
    }
    constexpr int kScale = 16;
    constexpr std::int32_t kHalf = 1 << (kScale - 1);
    const auto fix = [](double f) { return std::int32_t(f * (1 << kScale) + 0.5); };
    for (int i = 0; i < 256; ++i) {
        // Chroma is stored with 128 as neutral, so a sample of 128 gives an offset of zero in
        // every channel.
        const std::int32_t x = i - 128;
        m_crToR[std::size_t(i)] = (fix(1.40200) * x + kHalf) >> kScale;
        m_cbToB[std::size_t(i)] = (fix(1.77200) * x + kHalf) >> kScale;
        // The two green parts keep their 16 fraction bits. StoreMcu adds them and shifts once, so
        // the rounding half is put into just one of them.
        m_crToG[std::size_t(i)] = -fix(0.71414) * x;
        m_cbToG[std::size_t(i)] = -fix(0.34414) * x + kHalf;
    }
}

// Accepts 8-bit, three-component frames with luma sampled 1x1 or 2x2 and both chroma components
// 1x1. The members change only after every check has passed.
bool CJpegDecoder::ReadFrame(const std::uint8_t* p, std::size_t length)
{
    if (length < 6 || p[0] != 8) {
        return false;
    }
    const int height = (p[1] << 8) | p[2];
    const int width = (p[3] << 8) | p[4];
    const int components = p[5];
    // The exact length of 15 bytes also makes the reads of p[7], p[10] and p[13] below valid.
    if (components != 3 || length != 6 + 3 * std::size_t(components) || width == 0 || height == 0) {
        return false;
    }
    const std::uint8_t ySampling = p[7];
    if ((ySampling != 0x11 && ySampling != 0x22) || p[10] != 0x11 || p[13] != 0x11) {
        return false;
    }
    m_width = width;
    m_height = height;
    // With 1x1 luma an MCU is 8x8 pixels in three blocks; with 2x2 it is 16x16 pixels in four luma
    // and two chroma blocks.
    m_mcuSize = ySampling == 0x11 ? 8 : 16;
    m_blocksPerMcu = ySampling == 0x11 ? 3 : 6;
    m_frameRead = true;
    return true;
}

// One segment may hold several tables, each an id byte and 64 entries.
bool CJpegDecoder::ReadQuantisation(const std::uint8_t* p, std::size_t length)
{
    while (length > 0) {
        if (length < 65 || (p[0] >> 4) != 0) {
            return false;  // short, or 16-bit entries
        }
        const std::size_t table = (p[0] & 0x0F) == 0 ? 0 : 1;
        for (int k = 0; k < 64; ++k) {
            // Entries arrive in zig-zag order and are stored in natural order, so DecodeBlock
            // indexes coefficient and divisor alike.
            m_quant[table][kZigZag[k]] = p[1 + k];
        }
        m_quantDefined[table] = true;
        p += 65;
        length -= 65;
    }
    return true;
}

// Builds the decoding tables from the count of codes per length and the values in code order. One
// segment may define several tables.
bool CJpegDecoder::ReadHuffman(const std::uint8_t* p, std::size_t length)
{
    while (length > 0) {
        if (length < 17) {
            return false;
        }
        std::size_t total = 0;
        for (int i = 1; i <= 16; ++i) {
            total += p[i];
        }
        // The value list has room for 256 entries, and the values must lie wholly inside the
        // segment.
        if (total > 256 || length < 17 + total) {
            return false;
        }
        const int tableClass = p[0] >> 4;
        const int id = p[0] & 0x0F;
        if (tableClass <= 1 && id <= 1) {
            // Slots are 0 luma DC, 1 luma AC, 2 chroma DC, 3 chroma AC, the order Decode16 relies
            // on. Tables with a higher id or class are skipped, but their bytes are still stepped
            // over.
            Huffman& table = m_huffman[std::size_t(2 * id + tableClass)];
            table = Huffman{};
            std::int32_t code = 0;
            std::size_t index = 0;
            for (int l = 1; l <= 16; ++l) {
                const int n = p[l];
                // With two codes of length 2 (00 and 01), length 3 starts at code 4 and index 2;
                // the offset is -2, and code 4 finds values[2].
                table.valueOffset[std::size_t(l)] = std::int32_t(index) - code;
                for (int j = 0; j < n; ++j, ++code, ++index) {
                    // This check also keeps the look-up indices below within 0 to 255.
                    if (code >= (1 << l)) {
                        return false;  // more codes than lengths up to l allow
                    }
                    const std::uint8_t value = p[17 + index];
                    table.values[index] = value;
                    if (l <= 8) {
                        // Every byte that begins with the code gets its entry: the 3-bit code 100
                        // fills 128 to 159.
                        const int first = code << (8 - l);
                        for (int k = 0; k < (1 << (8 - l)); ++k) {
                            table.lookLength[std::size_t(first + k)] = std::uint8_t(l);
                            table.lookValue[std::size_t(first + k)] = value;
                        }
                    }
                }
                table.maxCode[std::size_t(l)] = n > 0 ? code - 1 : -1;
                code <<= 1;
            }
            if (tableClass == 1) {
                FillLookAc(table);
            }
            table.defined = true;
        }
        p += 17 + total;
        length -= 17 + total;
    }
    return true;
}

// Precomputes the case where an AC code and its value bits fit into one byte together, so that
// DecodeBlock handles both with a single look-up. Needs lookLength and lookValue filled first.
void CJpegDecoder::FillLookAc(Huffman& table)
{
    for (int look = 0; look < 256; ++look) {
        table.lookAc[std::size_t(look)] = 0;
        const int length = table.lookLength[std::size_t(look)];
        const int rs = table.lookValue[std::size_t(look)];
        const int s = rs & 0x0F;
        // Skips long codes, the end-of-block and zero-run symbols, which have no value bits, and
        // pairs longer than a byte. They keep 0, which sends DecodeBlock down the general path.
        if (length == 0 || s == 0 || length + s > 8) {
            continue;
        }
        const int magnitude = (look >> (8 - length - s)) & ((1 << s) - 1);
        const int value = magnitude < (1 << (s - 1)) ? magnitude - (1 << s) + 1 : magnitude;
        // Packs value, run and total bits: a 3-bit code for run 1, size 2, followed by bits 10,
        // gives 2 * 256 + 16 + 5 = 533. Size is at most 7 here, so the value fits the upper byte,
        // and a packed entry is never 0.
        table.lookAc[std::size_t(look)] = std::int16_t(value * 256 + ((rs >> 4) << 4) + length + s);
    }
}

// An interval of 0 means that the scan has no restart markers.
bool CJpegDecoder::ReadRestart(const std::uint8_t* p, std::size_t length)
{
    if (length != 2) {
        return false;
    }
    m_restartInterval = (p[0] << 8) | p[1];
    return true;
}

// Parses up to and including the scan header, and fails on the first unsound or unsupported
// segment. Decode16 stays disabled unless this succeeds.
bool CJpegDecoder::ReadHeader(std::span<const std::uint8_t> data, Header& header)
{
    m_headerRead = false;
    m_frameRead = false;
    m_restartInterval = 0;
    // Tables must come from this image's own data, so those of an earlier image no longer count as
    // defined.
    m_quantDefined = {};
    for (Huffman& table : m_huffman) {
        table.defined = false;
    }
    std::size_t at = 0;
    const std::size_t size = data.size();
    if (size < 2 || data[0] != 0xFF || data[1] != kSoi) {
        return false;
    }
    at = 2;
    for (;;) {
        if (at + 2 > size || data[at] != 0xFF) {
            return false;
        }
        const std::uint8_t marker = data[at + 1];
        at += 2;
        // A repeated start marker has no length field and is passed over.
        if (marker == kSoi) {
            continue;
        }
        if (at + 2 > size) {
            return false;
        }
        // The length includes its own two bytes; anything below 2 would make bodyLength wrap
        // around.
        const std::size_t length = std::size_t((data[at] << 8) | data[at + 1]);
        if (length < 2 || at + length > size) {
            return false;
        }
        const std::uint8_t* body = data.data() + at + 2;
        const std::size_t bodyLength = length - 2;
        at += length;
        bool ok = true;
        if (marker == kSof0 || marker == kSof1) {
            ok = ReadFrame(body, bodyLength);
        } else if (marker == kDht) {
            ok = ReadHuffman(body, bodyLength);
        } else if (marker == kDqt) {
            ok = ReadQuantisation(body, bodyLength);
        } else if (marker == kDri) {
            ok = ReadRestart(body, bodyLength);
        } else if ((marker >= kApp0 && marker <= kApp15) || marker == kCom) {
            ok = true;
        } else if (marker == kSos) {
            // Decode16 uses both quantisation tables and all four Huffman tables without further
            // checks, so each must be defined by now.
            const bool tables =
                m_quantDefined[0] && m_quantDefined[1] &&
                std::all_of(m_huffman.begin(), m_huffman.end(), [](const Huffman& h) { return h.defined; });
            if (!m_frameRead || !tables || bodyLength < 1 || bodyLength != 1 + 2 * std::size_t(body[0]) + 3) {
                return false;
            }
            // `at` is already behind the scan header, so it is the offset of the first
            // entropy-coded byte.
            header = Header{m_width, m_height, at};
            m_headerRead = true;
            return true;
        } else {
            ok = false;
        }
        if (!ok) {
            return false;
        }
    }
}

// Decodes one 8x8 block into `out`, whose rows are `stride` bytes apart. `prediction` holds the
// component's last DC value and is updated for its next block.
void CJpegDecoder::DecodeBlock(BitReader& bits, const Huffman& dc, const Huffman& ac, const std::int32_t* quant,
                               std::int32_t& prediction, std::uint8_t* out, int stride)
{
    std::int32_t coef[64] = {};
    const int dcSize = bits.Decode(dc);
    // Real predictions stay far inside 16 bits; damaged data must not overflow them.
    prediction = std::clamp(prediction + bits.Receive(dcSize & 0x0F), -32768, 32767);
    coef[0] = prediction * quant[0];
    bool acZero = true;
    for (int k = 1; k < 64;) {
        if (bits.count < 16) {
            bits.Fill();
        }
        // The byte shown holds a whole code and its value: the fields give the run of zeros, the
        // bits to consume and the signed value.
        if (const int fast = ac.lookAc[std::uint32_t(bits.bits >> (bits.count - 8)) & 0xFF]; fast != 0) {
            k += (fast >> 4) & 0x0F;
            bits.count -= fast & 0x0F;
            if (k > 63) {
                break;
            }
            const int natural = kZigZag[k];
            coef[natural] = (fast >> 8) * quant[natural];
            acZero = false;
            ++k;
            continue;
        }
        const int rs = bits.Decode(ac);
        const int run = rs >> 4;
        const int s = rs & 0x0F;
        // Without value bits, run 15 stands for sixteen zeros and any other run ends the block,
        // leaving the remaining coefficients zero.
        if (s == 0) {
            if (run != 15) {
                break;
            }
            k += 16;
            continue;
        }
        k += run;
        // Damaged data can run past the last coefficient; stopping here keeps kZigZag and coef
        // within bounds.
        if (k > 63) {
            break;
        }
        const int natural = kZigZag[k];
        coef[natural] = bits.Receive(s) * quant[natural];
        acZero = false;
        ++k;
    }

    // The range limit, indexed by (value + 128) mod 1024.
    const std::uint8_t* limit = m_rangeLimit.data();
    const auto sample = [limit](std::int32_t value) { return limit[std::size_t(value + 128) & 1023]; };
    // A block with just a DC value is flat, so both passes are skipped: a coefficient of 80 gives
    // 10, plus 128 makes 138 for all 64 samples.
    if (acZero) {
        const std::uint8_t v = sample(Descale(Wrapping(coef[0]), 3));
        for (int y = 0; y < 8; ++y) {
            std::memset(out + y * stride, v, 8);
        }
        return;
    }
    Wrapping work[64];
    for (int x = 0; x < 8; ++x) {
        const std::int32_t* c = coef + x;
        // A column with just its first coefficient is constant. The shift by two puts it on the
        // scale of the full pass, which multiplies by 2^13 and descales by 11 bits.
        if ((c[8] | c[16] | c[24] | c[32] | c[40] | c[48] | c[56]) == 0) {
            const Wrapping dcValue = Wrapping(c[0]) << kPass1Bits;
            for (int y = 0; y < 8; ++y) {
                work[y * 8 + x] = dcValue;
            }
            continue;
        }
        const IdctOut r = Idct1d(Wrapping(c[0]), Wrapping(c[8]), Wrapping(c[16]), Wrapping(c[24]), Wrapping(c[32]),
                                 Wrapping(c[40]), Wrapping(c[48]), Wrapping(c[56]));
        for (int y = 0; y < 8; ++y) {
            work[y * 8 + x] = Wrapping(Descale(r.out[y], kConstBits - kPass1Bits));
        }
    }
    for (int y = 0; y < 8; ++y) {
        const Wrapping* w = work + y * 8;
        std::uint8_t* row = out + y * stride;
        if ((w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) == 0) {
            std::memset(row, sample(Descale(w[0], kPass1Bits + 3)), 8);
            continue;
        }
        const IdctOut r = Idct1d(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
        for (int x = 0; x < 8; ++x) {
            // Removes the 13 constant bits, the two bits kept by the column pass, and the factor
            // of 8 of the two-dimensional transform.
            row[x] = sample(Descale(r.out[x], kConstBits + kPass1Bits + 3));
        }
    }
}

// Expects luma first, size * size samples, then 64 Cb and 64 Cr samples. Writes just the part of
// the MCU that lies inside the image.
void CJpegDecoder::StoreMcu(const std::uint8_t* samples, int mcuX, int mcuY, std::span<std::uint16_t> pixels) const
{
    const int size = m_mcuSize;
    const int shift = size == 16 ? 1 : 0;
    const std::uint8_t* luma = samples;
    const std::uint8_t* cb = samples + size * size;
    const std::uint8_t* cr = cb + 64;
    // Rows are padded to an even number of pixels: a width of 5 takes 6.
    const int rowPixels = ((m_width + 1) / 2) * 2;
    const int left = mcuX * size;
    const int top = mcuY * size;
    // At width 20 with 16-pixel MCUs, the second MCU starts at 16 and keeps 4 columns.
    const int columns = std::min(size, m_width - left);
    const int rows = std::min(size, m_height - top);
    // Rounds up, so an odd last row still gets its chroma: 5 rows at 2x2 sampling need 3 chroma
    // rows, the last serving one luma row.
    for (int cy = 0; cy < (rows + shift) >> shift; ++cy) {
        // The colour offsets of one row of chroma samples, spread over the luma pixels they
        // cover, so that the pixel loop below is plain arithmetic the compiler can vectorise.
        std::int16_t redOffset[16], greenOffset[16], blueOffset[16];
        for (int x = 0; x < size; ++x) {
            const int b = cb[cy * 8 + (x >> shift)];
            const int r = cr[cy * 8 + (x >> shift)];
            redOffset[x] = std::int16_t(m_crToR[std::size_t(r)]);
            greenOffset[x] = std::int16_t((m_cbToG[std::size_t(b)] + m_crToG[std::size_t(r)]) >> 16);
            blueOffset[x] = std::int16_t(m_cbToB[std::size_t(b)]);
        }
        for (int y = cy << shift; y < std::min(rows, (cy + 1) << shift); ++y) {
            const std::uint8_t* ys = luma + y * size;
            // A full row is converted here first, so the conversion keeps its fixed width and the
            // copy alone is clipped at the right edge.
            std::uint16_t row[16];
            if (size == 16) {
                ConvertRow<16>(ys, redOffset, greenOffset, blueOffset, row);
            } else {
                ConvertRow<8>(ys, redOffset, greenOffset, blueOffset, row);
            }
            std::uint16_t* to = pixels.data() + std::size_t(top + y) * std::size_t(rowPixels) + std::size_t(left);
            if (columns == 16) {
                std::memcpy(to, row, 16 * sizeof(std::uint16_t));
            } else {
                std::memcpy(to, row, std::size_t(columns) * sizeof(std::uint16_t));
            }
        }
    }
}

// Needs a successful ReadHeader and the data from its reported offset on. False for a missing
// header or too small a pixel buffer; damaged or short scan data still give true, with zero bits
// in place of what is absent.
bool CJpegDecoder::Decode16(std::span<const std::uint8_t> scan, std::span<std::uint16_t> pixels)
{
    if (!m_headerRead) {
        return false;
    }
    const std::size_t rowPixels = std::size_t((m_width + 1) / 2) * 2;
    if (pixels.size() < rowPixels * std::size_t(m_height)) {
        return false;
    }
    // StoreMcu clips at the true width and never writes this column.
    if (rowPixels != std::size_t(m_width)) {
        for (int y = 0; y < m_height; ++y) {
            pixels[std::size_t(y) * rowPixels + rowPixels - 1] = 0;  // the padding pixel
        }
    }
    BitReader bits{scan.data(), scan.data() + scan.size()};
    const int size = m_mcuSize;
    // Rounded up so that partial MCUs at the right and bottom edges are decoded as well.
    const int mcusX = (m_width + size - 1) / size;
    const int mcusY = (m_height + size - 1) / size;
    std::uint8_t samples[16 * 16 + 2 * 64];
    std::int32_t prediction[3] = {};
    // Starts at the full interval, as no marker precedes the first MCU.
    int untilRestart = m_restartInterval;
    int nextRestart = 0;
    const Huffman& dcY = m_huffman[0];
    const Huffman& acY = m_huffman[1];
    const Huffman& dcC = m_huffman[2];
    const Huffman& acC = m_huffman[3];
    for (int my = 0; my < mcusY; ++my) {
        for (int mx = 0; mx < mcusX; ++mx) {
            if (m_restartInterval != 0) {
                if (untilRestart == 0) {
                    // Encoders restart DC prediction at each marker, so it is reset when the
                    // marker is found. Otherwise decoding goes on with the old predictions.
                    if (bits.TakeRestart(nextRestart)) {
                        prediction[0] = prediction[1] = prediction[2] = 0;
                    }
                    // Advances even when the marker was not found, so that a later one can match
                    // its number again.
                    nextRestart = (nextRestart + 1) & 7;
                    untilRestart = m_restartInterval;
                }
                --untilRestart;
            }
            std::uint8_t* chroma = samples + size * size;
            if (size == 16) {
                // The four luma blocks come left to right, then top to bottom; 128 is eight rows
                // of 16 samples. They share one running prediction, so their order matters.
                DecodeBlock(bits, dcY, acY, m_quant[0].data(), prediction[0], samples, 16);
                DecodeBlock(bits, dcY, acY, m_quant[0].data(), prediction[0], samples + 8, 16);
                DecodeBlock(bits, dcY, acY, m_quant[0].data(), prediction[0], samples + 128, 16);
                DecodeBlock(bits, dcY, acY, m_quant[0].data(), prediction[0], samples + 136, 16);
            } else {
                DecodeBlock(bits, dcY, acY, m_quant[0].data(), prediction[0], samples, 8);
            }
            // Both chroma components share tables, but each keeps its own prediction.
            DecodeBlock(bits, dcC, acC, m_quant[1].data(), prediction[1], chroma, 8);
            DecodeBlock(bits, dcC, acC, m_quant[1].data(), prediction[2], chroma + 64, 8);
            StoreMcu(samples, mx, my, pixels);
        }
    }
    return true;
}
