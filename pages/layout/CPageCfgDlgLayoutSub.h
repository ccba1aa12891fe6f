#pragma once

// The cell editor of one main-screen layout: the content pages of the caller's copy of the
// layout, stepped through by the switch over the layout's count of pages (at least four; a page
// past the stored ones reads empty and is added only when something is placed on it). OK is
// enabled while the cells differ from those at opening.

#include "core/profiles/CScreenLayout.h"
#include "pages/layout/CPageCfgDlgCellEditor.h"

class CPageCfgDlgLayoutSub final : public CPageCfgDlgCellEditor {
public:
    static constexpr int kDialogId = 2505;

    // `layout` is the caller's copy (borrowed, edited in place); `stateBit` the screen's bit of
    // the allowed states; `subtitle` a language key.
    CPageCfgDlgLayoutSub(CScreenLayout& layout, std::uint32_t stateBit, WStringView subtitle);

    // Whether two layouts hold the same cells, a page missing in one reading as empty.
    static bool SameCells(const CScreenLayout& a, const CScreenLayout& b);

protected:
    CGrowArray<CContentCells>& Pages() override { return m_layout.m_pages; }
    int CycleCount() const override;
    bool OkAllowed() const override { return !SameCells(m_layout, m_opening); }
    void AfterStore() override;

private:
    CScreenLayout& m_layout;
    CScreenLayout m_opening;
};
