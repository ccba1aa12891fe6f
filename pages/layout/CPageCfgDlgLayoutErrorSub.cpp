/*
 * Edits the content pages of one error layout in place, using the shared cell editor set up by
 * kErrorEditor. The constructor adds an empty page to fill, AfterStore adjusts the empty pages at
 * the end of the list, and OnOk removes the empty ones.
 */
#include "pages/layout/CPageCfgDlgLayoutErrorSub.h"

#include "core/ContentIds.h"

namespace {

const CellEditorDescription kErrorEditor{
    .dialogId = CPageCfgDlgLayoutErrorSub::kDialogId,
    .previewNode = "Layout.PageError01.Content",
    .errorScreen = true,
    .lastId = 4739,
    .chooserTitleKey = u"@CfgDlg.LayoutErrorSub.SelectCid.Title",
    .placesPictures = true,
};

bool IsDoubleFeed(const CErrorLayout& layout)
{
    return layout.MatchCode(CPageCfgDlgLayoutErrorSub::kDoubleFeedCode) == 2;
}

}  // namespace

// The base class is built before m_doubleFeed exists, so the mask has to call IsDoubleFeed itself.
// Codes changed later affect neither the mask nor the OK rule.
CPageCfgDlgLayoutErrorSub::CPageCfgDlgLayoutErrorSub(CErrorLayout& layout, WStringView subtitle)
    : CPageCfgDlgCellEditor(kErrorEditor, IsDoubleFeed(layout) ? kDoubleFeedMask : kErrorMask, subtitle),
      m_layout(layout),
      m_doubleFeed(IsDoubleFeed(layout))
{
    SetSubtitleText(subtitle);  // the layout's title as the error-layout page shows it
    (void)m_layout.m_pages.Append();
}

bool CPageCfgDlgLayoutErrorSub::OkAllowed() const
{
    return !m_doubleFeed || m_layout.HasContentId(Cid::DoublePaperYes) || m_layout.HasContentId(Cid::DoublePaperNo) ||
           m_layout.HasContentId(Cid::DoublePaperCancel);
}

void CPageCfgDlgLayoutErrorSub::AfterStore()
{
    CGrowArray<CContentCells>& pages = m_layout.m_pages;
    // The count is tested first so that an empty list never indexes page -1. A filled last page
    // gets an empty successor. Otherwise pages A, B, empty, empty shrink to A, B, empty, while A,
    // empty, empty stops at two pages.
    if (pages.Count() == 0 || !pages[pages.Count() - 1].IsEmpty()) {
        (void)pages.Append();
    } else {
        // Trailing empty pages go until one ends the list; the first two always stay.
        while (pages.Count() > 2 && pages[pages.Count() - 1].IsEmpty() && pages[pages.Count() - 2].IsEmpty()) {
            pages.RemoveAt(pages.Count() - 1);
        }
    }
    // Comes last because the page being shown may just have been removed.
    KeepPageInRange();
}

int CPageCfgDlgLayoutErrorSub::OnOk()
{
    CGrowArray<CContentCells>& pages = m_layout.m_pages;
    // Runs backwards so that a removal does not shift pages still to be checked: A, empty, B,
    // empty becomes A, B. A layout with no filled page ends with no pages.
    for (std::int32_t i = pages.Count() - 1; i >= 0; --i) {
        if (pages[i].IsEmpty()) {
            pages.RemoveAt(i);
        }
    }
    return 1;
}
