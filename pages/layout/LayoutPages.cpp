/*
 * Makes the layout main page known to the page factory under its content id, with OpenModeless as
 * opener.
 */
#include "pages/layout/LayoutPages.h"

#include "core/ContentIds.h"
#include "pages/common/OpenModeless.h"
#include "pages/layout/CPageCfgDlgLayoutMain.h"
#include "ui/pages/CPageFactory.h"

void RegisterLayoutPages(CPageFactory& factory)
{
    (void)factory.Register(Cid::PageLayoutMain, OpenModeless<CPageCfgDlgLayoutMain>);
}
