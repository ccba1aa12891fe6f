/*
 * Ties three page ids to the functions that open their pages; both settings pages share one dialog
 * class and differ only in the block it edits.
 */
#include "pages/shutter/ShutterPages.h"

#include "core/ContentIds.h"
#include "pages/shutter/CPageCfgDlgShutter.h"
#include "pages/shutter/CPageCfgDlgSortProcess.h"
#include "ui/pages/CPageFactory.h"

namespace {

// The block is a template argument, so each instance takes just the parent window, like
// OpenOnSortStart.
template <CPageCfgDlgShutter::Block block>
HWND OpenShutter(HWND parent)
{
    return CPageCfgDlgBase::OpenModeless(new CPageCfgDlgShutter(block), parent);
}

}  // namespace

void RegisterShutterPages(CPageFactory& factory)
{
    (void)factory.Register(Cid::PageShutter, OpenShutter<CPageCfgDlgShutter::Block::Shutter>);
    (void)factory.Register(Cid::PageSortRun, OpenShutter<CPageCfgDlgShutter::Block::SortRun>);
    (void)factory.Register(CPageCfgDlgSortProcess::kDialogId, CPageCfgDlgSortProcess::OpenOnSortStart);
}
