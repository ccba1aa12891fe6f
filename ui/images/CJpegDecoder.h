#pragma once

// The decoder of the scanner's JPEG images: baseline sequential DCT with Huffman coding, three
// components (Y, Cb, Cr) sampled 4:4:4 or 4:2:0, to 16-bit 5-5-5 pixels.
//
// Decisions: the Y blocks use the tables with identifier 0 and the chroma blocks the others,
// whatever the frame and scan select; the scan is one interleaved scan; with a restart interval
// the expected RST marker is consumed and resets the bit buffer and the DC predictions, while any
// other marker stays pending without resynchronisation; an invalid Huffman code decodes as 0;
// the inverse DCT is the fixed-point one with the level shift folded into the range limiting;
// colours use the JFIF factors in 16.16 fixed point; 4:2:0 chroma is replicated over its 2 x 2
// pixels.
//
// The decoder keeps its state in the object and is not re-entrant.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class CJpegDecoder {
public:
    struct Header {
        int width = 0;
        int height = 0;
        std::size_t scanOffset = 0;  // where the entropy-coded data begin
    };

    CJpegDecoder();

    // Reads the markers up to the start of the scan and prepares the tables. False for: a byte
    // other than 0xFF where a marker must begin; a marker length beyond the data; a marker other
    // than SOI, SOF0, SOF1, DHT, DQT, DRI, APPn, COM and SOS (so progressive, lossless and
    // arithmetic frames and EOI); a precision other than 8 bits; a component count other than
    // 3; a sampling other than Y 1x1 or 2x2 with chroma 1x1; a width or height of 0; 16-bit
    // quantisation tables; Huffman tables with more than 256 values or more codes than their
    // lengths allow; a scan without a frame or without the tables it uses.
    [[nodiscard]] bool ReadHeader(std::span<const std::uint8_t> data, Header& header);

    // Decodes the scan (the data from the header's scan offset to their end) as rows of
    // ((width + 1) / 2) x 2 pixels into `pixels`. False, with nothing written, when no header was
    // read or `pixels` is too small; damaged data decode as far as they go. Nothing outside the
    // data or the pixels is read or written.
    [[nodiscard]] bool Decode16(std::span<const std::uint8_t> scan, std::span<std::uint16_t> pixels);

private:
    struct Huffman {
        // Canonical code tables: for each length, the largest code (or -1) and the index of its
        // first value.
        std::array<std::int32_t, 18> maxCode{};
        std::array<std::int32_t, 17> valueOffset{};
        std::array<std::uint8_t, 256> values{};
        // 8-bit look-ahead: code length (0: longer than 8 bits) and value.
        std::array<std::uint8_t, 256> lookLength{};
        std::array<std::uint8_t, 256> lookValue{};
        // For AC tables: a run and its value decoded at once when the code and the value's bits
        // together fit in the 8 bits looked at: (value << 8) | (run << 4) | bits used; 0 when not.
        std::array<std::int16_t, 256> lookAc{};
        bool defined = false;
    };

    struct BitReader;

    [[nodiscard]] bool ReadFrame(const std::uint8_t* p, std::size_t length);
    [[nodiscard]] bool ReadQuantisation(const std::uint8_t* p, std::size_t length);
    [[nodiscard]] bool ReadHuffman(const std::uint8_t* p, std::size_t length);
    [[nodiscard]] bool ReadRestart(const std::uint8_t* p, std::size_t length);
    static void FillLookAc(Huffman& table);

    void DecodeBlock(BitReader& bits, const Huffman& dc, const Huffman& ac, const std::int32_t* quant,
                     std::int32_t& prediction, std::uint8_t* out, int stride);
    void StoreMcu(const std::uint8_t* samples, int mcuX, int mcuY, std::span<std::uint16_t> pixels) const;

    std::array<std::uint8_t, 1024> m_rangeLimit{};
    std::array<std::int32_t, 256> m_crToR{};
    std::array<std::int32_t, 256> m_cbToB{};
    std::array<std::int32_t, 256> m_crToG{};
    std::array<std::int32_t, 256> m_cbToG{};

    std::array<std::array<std::int32_t, 64>, 2> m_quant{};  // luminance, chrominance; pre-scaled
    std::array<bool, 2> m_quantDefined{};
    std::array<Huffman, 4> m_huffman{};  // DC Y, AC Y, DC C, AC C

    int m_width = 0;
    int m_height = 0;
    int m_mcuSize = 8;
    int m_blocksPerMcu = 3;
    int m_restartInterval = 0;
    bool m_frameRead = false;
    bool m_headerRead = false;
};
