/*
 * Ties two content ids to the OpenModeless instances of their pages; what Register returns is
 * ignored for both.
 */
#include "pages/info/InfoPages.h"

#include "core/ContentIds.h"
#include "pages/common/OpenModeless.h"
#include "pages/info/CPageCfgDlgInfo.h"
#include "pages/info/CPageCfgDlgMaintenance.h"
#include "ui/pages/CPageFactory.h"

void RegisterInfoPages(CPageFactory& factory)
{
    (void)factory.Register(Cid::PageInfo, OpenModeless<CPageCfgDlgInfo>);
    (void)factory.Register(Cid::PageMaintenance, OpenModeless<CPageCfgDlgMaintenance>);
}
