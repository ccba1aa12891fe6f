#pragma once

// Drawing steps that the pages share: the sub-image reference of a background image, a text in
// a theme text style, a page caption with the image that follows it, and the theme logo.

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/text/WideString.h"

class CGdiSurface;
class CImageRef;
class CTextStyle;

// Loads a page's background image into `surface`. An image that cannot be loaded gives a blank
// surface of `size` filled with `brush` instead, so that a page never lies invisible over the
// screen; a named image that is missing is noted in the event log once (`noted` remembers it).
// False only when no surface could be made at all.
[[nodiscard]] bool LoadPageBackground(CGdiSurface& surface, WStringView image, SIZE size, const platform::CBrush& brush,
                                      bool& noted);

// The image cache's name of the part `rect` of an image: the rectangle marker, then the name.
// Empty for an empty name.
WString SubImageRef(WStringView imageName, const RECT& rect);

// Draws `text` fitted into `rect` in the style's font, colour and alignment; `drawn` receives the
// rectangle the text took.
void DrawStyledText(platform::CDC& dc, const CTextStyle& style, WStringView text, const RECT& rect,
                    RECT* drawn = nullptr);

// The caption of a page in its style's rectangle (nothing when that or the caption is empty),
// then the first cell of `afterImage` (when it has a file) right after the caption's end, moved
// by `afterOffset`.
void DrawPageCaption(platform::CDC& dc, const CTextStyle& style, WStringView caption, const CImageRef& afterImage,
                     POINT afterOffset);

// The theme logo at the place the system derives from the layout's logo rectangle.
void DrawThemeLogo(platform::CDC& dc, const RECT& logoRect);
