/*
 * Makes the actual-profile page known to the page factory under its content id, with OpenModeless
 * as opener.
 */
#include "pages/profiles/ProfilePages.h"

#include "core/ContentIds.h"
#include "pages/common/OpenModeless.h"
#include "pages/profiles/CPageCfgDlgProfile.h"
#include "ui/pages/CPageFactory.h"

void RegisterProfilePages(CPageFactory& factory)
{
    (void)factory.Register(Cid::PageProfiles, OpenModeless<CPageCfgDlgProfile>);
}
