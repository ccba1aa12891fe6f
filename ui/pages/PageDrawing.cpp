/*
 * Holds the drawing steps that pages combine when they paint: a background with a blank fallback,
 * styled text, a caption with its trailing image, and the logo. DrawPageCaption relies on the
 * rectangle that DrawStyledText reports to place its image. The functions keep no state of their
 * own; the caller holds the flag that limits the missing-image note to one entry.
 */
#include "ui/pages/PageDrawing.h"

#include "core/CSystem.h"
#include "foundation/util/CMarkedText.h"
#include "foundation/runtime/EventNumbers.h"
#include "ui/gdi/CGdiImageStrip.h"
#include "ui/gdi/CGdiSurface.h"
#include "ui/gdi/CGdiTextContext.h"
#include "ui/gdi/GdiText.h"
#include "ui/theme/CImageRef.h"
#include "ui/theme/CTextStyle.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr std::uint32_t kFormatBits = 0xF;  // DT_CENTER, DT_RIGHT, DT_VCENTER, DT_BOTTOM

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

WString SubImageRef(WStringView imageName, const RECT& rect)
{
    if (imageName.empty()) {
        return {};
    }
    // The marker holds 16-bit coordinates, so the rectangle must lie within 0 to 65535.
    CMarkedText marked;
    marked.SetMarker(std::uint16_t(rect.left), std::uint16_t(rect.top), std::uint16_t(rect.right),
                     std::uint16_t(rect.bottom));
    marked.SetText(imageName);
    return marked.Compose();
}

bool LoadPageBackground(CGdiSurface& surface, WStringView image, SIZE size, const platform::CBrush& brush, bool& noted)
{
    if (surface.Load(image)) {
        return true;
    }
    // An empty name is a page without an image, not a missing one, and is not logged.
    if (!noted && !image.empty()) {
        noted = true;
        if (CSystem* system = CSystem::Instance()) {
            system->EventLog().AddText(LogEvent::SystemNote, u"Background image missing: " + WString(image));
        }
    }
    if (!surface.Create(size.cx, size.cy)) {
        return false;
    }
    (void)surface.DC()->FillRect(RECT{0, 0, size.cx, size.cy}, brush);
    return true;
}

void DrawStyledText(platform::CDC& dc, const CTextStyle& style, WStringView text, const RECT& rect, RECT* drawn)
{
    // Set before the early return, so an empty text reports a rectangle of no size at the top left
    // corner.
    if (drawn != nullptr) {
        *drawn = RECT{rect.left, rect.top, rect.left, rect.top};
    }
    if (text.empty()) {
        return;
    }
    const int previousMode = dc.SetBkMode(TRANSPARENT);
    CGdiTextContext context(dc, style.font.logFont, style.color);
    RECT area = rect;
    // Only the low four bits of the alignment go into the GDI format; the whole value is passed
    // separately. DT_VCENTER and DT_BOTTOM take effect only together with DT_SINGLELINE.
    DrawTextFitted(context, text, area, DT_SINGLELINE | (style.align & kFormatBits), style.align, drawn);
    (void)dc.SetBkMode(previousMode);
}

void DrawPageCaption(platform::CDC& dc, const CTextStyle& style, WStringView caption, const CImageRef& afterImage,
                     POINT afterOffset)
{
    if (IsEmpty(style.rect) || caption.empty()) {
        return;
    }
    RECT drawn{};
    DrawStyledText(dc, style, caption, style.rect, &drawn);
    if (afterImage.HasFile()) {
        CGdiImageStrip strip(afterImage);
        // A caption that ends at x = 200 with an offset of 8 puts the image at 208; its height is
        // measured from the top of the drawn text.
        strip.DrawCell(&dc, 0, drawn.right + afterOffset.x, drawn.top + afterOffset.y, kStripMasked);
    }
}

void DrawThemeLogo(platform::CDC& dc, const RECT& logoRect)
{
    const CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    const POINT at = system->GetLogoPosition(logoRect);
    CGdiImageStrip logo(ThemeLayouts().Logo());
    logo.DrawCell(&dc, 0, at.x, at.y, kStripMasked);
}
