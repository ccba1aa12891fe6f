#pragma once

// A memory surface of the panel's 16-bit 5-5-5 pixels (GdiTypes.h). Rows are laid out as on the
// panel: ((width + 1) / 2) x 4 bytes each, so an odd width carries one padding pixel per row. A
// surface has no thread affinity: any thread may use one that it does not share.
//
// CSharedSurface is a surface that several threads draw on (the screen): drawing takes its lock
// and reports the changed area afterwards.

#include "platform/gdi/GdiTypes.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace platform {

class CSurface {
public:
    // Surfaces larger than this in either direction are refused.
    static constexpr int kMaxSide = 8192;

    CSurface() = default;
    CSurface(int width, int height) { (void)Create(width, height); }

    // A blank (black) surface. false, and the surface left empty, for a size outside
    // 1..kMaxSide in either direction.
    [[nodiscard]] bool Create(int width, int height);
    void Release();

    bool IsEmpty() const { return m_width == 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    RECT Bounds() const { return RECT{0, 0, m_width, m_height}; }
    // Bytes per row: ((width + 1) / 2) x 4.
    static constexpr std::size_t RowBytes(int width) { return std::size_t((width + 1) / 2) * 4; }
    std::size_t RowBytes() const { return RowBytes(m_width); }
    int RowPixels() const { return int(RowBytes() / 2); }
    std::size_t SizeBytes() const { return RowBytes() * std::size_t(m_height); }

    Pixel* Row(int y) { return m_pixels.data() + std::size_t(y) * std::size_t(RowPixels()); }
    const Pixel* Row(int y) const { return m_pixels.data() + std::size_t(y) * std::size_t(RowPixels()); }
    Pixel* Data() { return m_pixels.data(); }
    const Pixel* Data() const { return m_pixels.data(); }

    // Out-of-range coordinates read 0 and write nothing.
    Pixel GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Pixel p);
    void Fill(Pixel p);

    // Copies rows in the panel's layout (as the platform's set-bitmap-bits call): at most
    // SizeBytes() bytes, fewer when fewer are given, in whole pixels. Returns the number of bytes
    // copied.
    std::size_t SetBits(const void* bits, std::size_t bytes);
    std::size_t GetBits(void* bits, std::size_t bytes) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Pixel> m_pixels;
};

class CSharedSurface {
public:
    virtual ~CSharedSurface() = default;

    CSurface& Surface() { return m_surface; }
    std::mutex& Mutex() { return m_mutex; }
    // Called after a drawing operation changed `area`, with the lock no longer held.
    virtual void Changed(const RECT& area) {}

protected:
    CSurface m_surface;
    std::mutex m_mutex;
};

}  // namespace platform
