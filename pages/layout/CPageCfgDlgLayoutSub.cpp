#include "pages/layout/CPageCfgDlgLayoutSub.h"

#include <algorithm>

namespace {

const CellEditorDescription kScreenEditor{
    .dialogId = CPageCfgDlgLayoutSub::kDialogId,
    .previewNode = "Layout.PageMain01.Content",
    .errorScreen = false,
    .lastId = 4719,
    .chooserTitleKey = u"@CfgDlg.LayoutSub.SelectCid.Title",
    .placesPictures = false,
};

}  // namespace

CPageCfgDlgLayoutSub::CPageCfgDlgLayoutSub(CScreenLayout& layout, std::uint32_t stateBit, WStringView subtitle)
    : CPageCfgDlgCellEditor(kScreenEditor, stateBit, subtitle), m_layout(layout), m_opening(layout)
{
}

bool CPageCfgDlgLayoutSub::SameCells(const CScreenLayout& a, const CScreenLayout& b)
{
    const std::int32_t count = std::max(a.m_pages.Count(), b.m_pages.Count());
    for (std::int32_t i = 0; i < count; ++i) {
        const CContentCells* left = a.m_pages.At(i);
        const CContentCells* right = b.m_pages.At(i);
        if (!((left != nullptr ? *left : CContentCells{}) == (right != nullptr ? *right : CContentCells{}))) {
            return false;
        }
    }
    return true;
}

int CPageCfgDlgLayoutSub::CycleCount() const
{
    return std::max<int>(m_layout.m_pages.Count(), CScreenLayout::kDefaultPageCount);
}

void CPageCfgDlgLayoutSub::AfterStore()
{
    // Pages added for a cell that is empty again go, down to the count at opening: nothing stored
    // is dropped, and a change taken back leaves the layout as it was.
    CGrowArray<CContentCells>& pages = m_layout.m_pages;
    while (pages.Count() > m_opening.m_pages.Count() && pages[pages.Count() - 1].IsEmpty()) {
        pages.RemoveAt(pages.Count() - 1);
    }
}
