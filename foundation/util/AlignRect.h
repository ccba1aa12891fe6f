#pragma once

// Moves a rectangle, keeping its width and height, inside a container by the theme's alignment
// flags. Only the bits 0x30000F count: 1 centre horizontally, 2 right, 0x100000 left; 4 centre
// vertically, 8 bottom, 0x200000 top. One horizontal and one vertical flag combine; an axis
// without a flag keeps its position; two flags on one axis (3, 12, 0x100001, ...) leave the
// rectangle where it is. Works on any rectangle type with left, top, right and bottom members.

#include <cstdint>

inline constexpr std::uint32_t AlignCenter = 0x1;
inline constexpr std::uint32_t AlignRight = 0x2;
inline constexpr std::uint32_t AlignVCenter = 0x4;
inline constexpr std::uint32_t AlignBottom = 0x8;
inline constexpr std::uint32_t AlignLeft = 0x100000;
inline constexpr std::uint32_t AlignTop = 0x200000;

template <class Rect>
concept AlignableRect = requires(Rect r)
{
    r.left;
    r.top;
    r.right;
    r.bottom;
};

template <AlignableRect Rect>
constexpr void AlignRect(const Rect& container, Rect& rect, std::uint32_t flags)
{
    const std::uint32_t h = flags & (AlignCenter | AlignRight | AlignLeft);
    const std::uint32_t v = flags & (AlignVCenter | AlignBottom | AlignTop);
    const auto single = [](std::uint32_t bits) { return (bits & (bits - 1)) == 0; };
    if (!single(h) || !single(v))
        return;

    long dx = 0;
    if (h == AlignCenter)
        dx = (long(container.left) + long(container.right) - long(rect.left) - long(rect.right)) / 2;
    else if (h == AlignRight)
        dx = long(container.right) - long(rect.right);
    else if (h == AlignLeft)
        dx = long(container.left) - long(rect.left);

    long dy = 0;
    if (v == AlignVCenter)
        dy = (long(container.top) + long(container.bottom) - long(rect.top) - long(rect.bottom)) / 2;
    else if (v == AlignBottom)
        dy = long(container.bottom) - long(rect.bottom);
    else if (v == AlignTop)
        dy = long(container.top) - long(rect.top);

    using X = decltype(rect.left);
    using Y = decltype(rect.top);
    rect.left = X(long(rect.left) + dx);
    rect.right = X(long(rect.right) + dx);
    rect.top = Y(long(rect.top) + dy);
    rect.bottom = Y(long(rect.bottom) + dy);
}
