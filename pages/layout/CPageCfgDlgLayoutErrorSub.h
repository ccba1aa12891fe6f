#pragma once

// The cell editor of one error layout: its content pages on the error page's geometry, with the
// error picture; the pages grow as they fill (one empty page always ends the list) and OK drops
// every empty page. A layout serving the double-feed question (code 220) offers the functions of
// that question (state mask 64) and needs one of its answers (4212, 4213 or 4214) placed for OK.

#include "core/profiles/CErrorLayout.h"
#include "pages/layout/CPageCfgDlgCellEditor.h"

class CPageCfgDlgLayoutErrorSub final : public CPageCfgDlgCellEditor {
public:
    static constexpr int kDialogId = 2510;
    static constexpr std::uint32_t kDoubleFeedCode = 220;
    static constexpr std::uint32_t kErrorMask = 32;
    static constexpr std::uint32_t kDoubleFeedMask = 64;

    // `layout` is the caller's copy (borrowed, edited in place; one empty page is appended now);
    // `subtitle` a text or language key.
    CPageCfgDlgLayoutErrorSub(CErrorLayout& layout, WStringView subtitle);

    bool IsDoubleFeedLayout() const { return m_doubleFeed; }

protected:
    CGrowArray<CContentCells>& Pages() override { return m_layout.m_pages; }
    bool OkAllowed() const override;
    void AfterStore() override;
    int OnOk() override;

private:
    CErrorLayout& m_layout;
    bool m_doubleFeed;
};
