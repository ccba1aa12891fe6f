// The image cache's drawing straight onto the screen ("Z_DISPLAYIMAGE" from a link thread).

#include "ui/images/CImageCache.h"
#include "ui/images/CScreenImage.h"

#include "platform/gdi/CDC.h"
#include "platform/ui/WindowApi.h"

namespace {

// Copies a locked image's pixels into a surface of its size.
bool CopyToSurface(const CImageHandle& handle, platform::CSurface& surface)
{
    if (!surface.Create(handle.Width(), handle.Height())) {
        return false;
    }
    (void)surface.SetBits(handle.Pixels(), std::size_t(handle.BytesPerRow()) * std::size_t(handle.Height()));
    return true;
}

}  // namespace

std::unique_ptr<IScreenImage> CImageCache::LoadScreenImage(WStringView path)
{
    auto image = std::make_unique<CScreenImage>();
    CImageHandle handle;
    const WString name = WString(path) + u".vod";
    if (!LoadVod(name, handle)) {
        return nullptr;
    }
    const bool copied = CopyToSurface(handle, image->Image());
    Release(handle);
    if (!copied) {
        return nullptr;
    }
    if (LoadVod(WString(path) + u"M.vod", handle)) {
        if (!CopyToSurface(handle, image->Mask())) {
            image->Mask().Release();
        }
        Release(handle);
    }
    return image;
}

void CImageCache::DrawOnScreen(const IScreenImage& image, int left, int top, std::span<const ScreenBlit> blits)
{
    const auto* surfaces = dynamic_cast<const CScreenImage*>(&image);
    if (surfaces == nullptr) {
        return;
    }
    const int width = surfaces->Width();
    const int height = surfaces->Height();
    // Straight onto the screen under one hold of its lock, with no copy of the screen put back
    // afterwards: a paint of the user-interface thread lands before or after the whole image, and
    // stays wherever the image is transparent.
    (void)platform::DrawOnScreenAtOnce(RECT{left, top, left + width, top + height}, [&](platform::CDC& screen) {
        for (const ScreenBlit& blit : blits) {
            // The parts are only read; CDC takes a mutable surface.
            platform::CDC part(const_cast<platform::CSurface*>(&surfaces->Part(blit.part)));
            (void)screen.BitBlt(left, top, width, height, part, 0, 0, std::uint32_t(blit.rop));
        }
    });
}
