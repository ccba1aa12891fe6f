/*
 * Fills a main screen's layout from a fixed table and then works on its content pages. SetDefaults
 * records the kind, and FilterCells later uses it to find the layout mode whose state bit goes to
 * each page, so the kind has to be set first. CellsEqual looks at the pages alone: layouts with
 * different kinds or buttons can still compare equal.
 */
#include "core/profiles/CScreenLayout.h"

#include "core/ContentIdTable.h"

namespace {

constexpr std::array<std::uint32_t, CScreenLayout::kStateDisplayCount> kStateDisplays = {4806, 4804, 4801, 4802,
                                                                                         4808, 4807, 4803};

struct ScreenDefaults {
    std::array<std::uint32_t, CScreenLayout::kMainButtonCount> mainButtons;
    CContentCells page0;
    CContentCells page1;
};

// The kind indexes the table unchecked, so it must be 0 to 2; SetDefaults tests that before
// calling.
const ScreenDefaults& DefaultsOf(std::int32_t kind)
{
    static const ScreenDefaults kDefaults[3] = {
        // 0 pause
        {{4005, 4003, 2005, 0},
         {4020, 4703, 4027, 0, 4210, 0, 4602, 0, 4601, 0},
         {4605, 4021, 4604, 4023, 4603, 4025, 4602, 4500, 4601, 4029}},
        // 1 scan
        {{4005, 4004, 2005, 0}, {4605, 4703, 4604, 0, 4603, 0, 4602, 0, 4601, 0}, {}},
        // 2 idle
        {{2006, 2005, 2023, 0},
         {4020, 4003, 4021, 4500, 4023, 4027, 4025, 4026, 4028, 4029},
         {4050, 4121, 4051, 0, 4052, 0, 4053, 4210, 0, 0}},
    };
    return kDefaults[kind];
}

}  // namespace

void CScreenLayout::SetDefaults(std::int32_t kind)
{
    m_kind = kind;
    // The kind is already stored here, but buttons, state displays and pages keep their former
    // content.
    if (kind < 0 || kind > 2) {
        return;
    }
    const ScreenDefaults& defaults = DefaultsOf(kind);
    m_mainButtons = defaults.mainButtons;
    m_stateDisplays = kStateDisplays;
    m_pages.SetCount(kDefaultPageCount);
    // Only the listed pages are written; the pause layout lists two, the scan layout one (its
    // second page is all zero, which counts as listed), the idle layout two.
    m_pages[0] = defaults.page0;
    m_pages[1] = defaults.page1;
}

void CScreenLayout::FilterCells()
{
    const LayoutModeInfo* mode = FindLayoutMode(m_kind);
    if (mode == nullptr) {
        return;
    }
    for (CContentCells& page : m_pages) {
        page.FilterForState(mode->stateBit);
    }
}

bool CScreenLayout::CellsEqual(const CScreenLayout& other) const
{
    // Equal counts let the loop below use one index for both arrays.
    if (m_pages.Count() != other.m_pages.Count()) {
        return false;
    }
    for (std::int32_t i = 0; i < m_pages.Count(); ++i) {
        if (!(m_pages[i] == other.m_pages[i])) {
            return false;
        }
    }
    return true;
}
