/*
 * Makes the patch event page known to the page factory under its content id, with OpenModeless as
 * opener.
 */
#include "pages/patch/PatchPages.h"

#include "core/ContentIds.h"
#include "pages/common/OpenModeless.h"
#include "pages/patch/CPageCfgDlgPatchEvent.h"
#include "ui/pages/CPageFactory.h"

void RegisterPatchPages(CPageFactory& factory)
{
    (void)factory.Register(Cid::PagePatchEvents, OpenModeless<CPageCfgDlgPatchEvent>);
}
