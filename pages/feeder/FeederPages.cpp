/*
 * Binds four content ids to openers, each an OpenModeless instance for one page class. The factory
 * thus needs only the id to open a page, and the concrete classes are named here alone.
 */
#include "pages/feeder/FeederPages.h"

#include "core/ContentIds.h"
#include "pages/common/OpenModeless.h"
#include "pages/feeder/CPageCfgDlgFeederDP.h"
#include "pages/feeder/CPageCfgDlgFeederMode.h"
#include "pages/feeder/CPageCfgDlgFeederPC.h"
#include "pages/feeder/CPageCfgDlgFeederSep.h"
#include "ui/pages/CPageFactory.h"

void RegisterFeederPages(CPageFactory& factory)
{
    (void)factory.Register(Cid::PageFeederMode, OpenModeless<CPageCfgDlgFeederMode>);
    (void)factory.Register(Cid::PageDoublePaper, OpenModeless<CPageCfgDlgFeederDP>);
    (void)factory.Register(Cid::PageSeparation, OpenModeless<CPageCfgDlgFeederSep>);
    (void)factory.Register(Cid::PagePaperClip, OpenModeless<CPageCfgDlgFeederPC>);
}
