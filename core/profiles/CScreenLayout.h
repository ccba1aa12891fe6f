#pragma once

// The layout of one main screen (pause, scan or idle): its kind, four main buttons, seven state
// displays and its content pages. Only the content pages are stored in a profile; kind, buttons
// and state displays always come from the defaults of the kind.

#include <array>
#include <cstdint>

#include "core/profiles/CContentCells.h"
#include "core/CGrowArray.h"

class CScreenLayout {
public:
    static constexpr int kMainButtonCount = 4;
    static constexpr int kStateDisplayCount = 7;
    static constexpr int kDefaultPageCount = 4;

    // Kind -1, all ids 0, no content pages.
    CScreenLayout() = default;

    // Sets kind, buttons and state displays of the kind (0 pause, 1 scan, 2 idle), makes the
    // content pages exactly four long and writes the default ids into them; ids of existing pages
    // that the defaults do not list stay. Another kind only sets the kind.
    void SetDefaults(std::int32_t kind);
    // Filters every content page for the state bit of the kind's layout mode; nothing happens
    // for a kind without one.
    void FilterCells();
    // Whether the content pages equal (count and every id).
    bool CellsEqual(const CScreenLayout& other) const;
    void Assign(const CScreenLayout& other) { *this = other; }

    std::int32_t m_kind = -1;
    std::array<std::uint32_t, kMainButtonCount> m_mainButtons{};
    std::array<std::uint32_t, kStateDisplayCount> m_stateDisplays{};
    CGrowArray<CContentCells> m_pages{0};
};
