/*
 * Ties four settings page identifiers to functions that open their windows; all four use
 * OpenModeless, so none of them needs an opener of its own as a page that starts hidden would.
 */
#include "pages/settings/SettingsPages.h"

#include "core/ContentIds.h"
#include "pages/common/OpenModeless.h"
#include "pages/settings/CPageCfgDlgPedal.h"
#include "pages/settings/CPageCfgDlgPowerDown.h"
#include "pages/settings/CPageCfgDlgScannerID.h"
#include "pages/settings/CPageCfgDlgSystemTime.h"
#include "ui/pages/CPageFactory.h"

void RegisterSettingsPages(CPageFactory& factory)
{
    (void)factory.Register(Cid::PagePedal, OpenModeless<CPageCfgDlgPedal>);
    (void)factory.Register(Cid::PagePowerDown, OpenModeless<CPageCfgDlgPowerDown>);
    (void)factory.Register(Cid::PageScannerId, OpenModeless<CPageCfgDlgScannerID>);
    (void)factory.Register(Cid::PageSystemTime, OpenModeless<CPageCfgDlgSystemTime>);
}
