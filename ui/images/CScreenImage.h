#pragma once

// An image and its optional mask copied out of the image cache into surfaces of their own, for a
// drawing straight onto the screen from any thread.

#include "foundation/link/IScanHost.h"
#include "platform/gdi/CSurface.h"

class CScreenImage final : public IScreenImage {
public:
    int Width() const override { return m_image.Width(); }
    int Height() const override { return m_image.Height(); }
    bool HasMask() const override { return !m_mask.IsEmpty(); }

    platform::CSurface& Image() { return m_image; }
    platform::CSurface& Mask() { return m_mask; }
    const platform::CSurface& Part(ScreenImagePart part) const
    {
        return part == ScreenImagePart::Mask ? m_mask : m_image;
    }

private:
    platform::CSurface m_image;
    platform::CSurface m_mask;
};
