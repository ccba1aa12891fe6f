/*
 * Owns a 16-bit pixel buffer with padded rows, giving bounds-checked access to single pixels and
 * bulk copies in and out that include the padding.
 */
#include "platform/gdi/CSurface.h"

#include <cstring>

namespace platform {

bool CSurface::Create(int width, int height)
{
    Release();
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return false;
    m_width = width;
    m_height = height;
    // Width and height must be set first, as SizeBytes reads them: 5 x 2 gives 12 bytes a row, 24
    // in all, so 12 pixels.
    m_pixels.assign(SizeBytes() / 2, Pixel(0));
    return true;
}

void CSurface::Release()
{
    m_width = 0;
    m_height = 0;
    m_pixels.clear();
    m_pixels.shrink_to_fit();
}

Pixel CSurface::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return Row(y)[x];
}

void CSurface::SetPixel(int x, int y, Pixel p)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    Row(y)[x] = p;
}

void CSurface::Fill(Pixel p) { std::fill(m_pixels.begin(), m_pixels.end(), p); }

std::size_t CSurface::SetBits(const void* bits, std::size_t bytes)
{
    if (bits == nullptr)
        return 0;
    // Clearing the lowest bit drops half a pixel: 7 bytes become 6.
    const std::size_t n = std::min(bytes, SizeBytes()) & ~std::size_t(1);
    std::memcpy(m_pixels.data(), bits, n);
    return n;
}

std::size_t CSurface::GetBits(void* bits, std::size_t bytes) const
{
    if (bits == nullptr)
        return 0;
    const std::size_t n = std::min(bytes, SizeBytes()) & ~std::size_t(1);
    std::memcpy(bits, m_pixels.data(), n);
    return n;
}

}  // namespace platform
