/*
 * Ties four page identifiers to functions that open the page's window; OpenHidden serves three of
 * the pages, and the sensors page goes through OpenModeless.
 */
#include "pages/service/ServicePages.h"

#include "core/ContentIds.h"
#include "pages/common/OpenModeless.h"
#include "pages/service/CPageCfgDlgHardwareConfig.h"
#include "pages/service/CPageCfgDlgSensors.h"
#include "pages/service/CPageCfgDlgTestModeComponent.h"
#include "pages/service/CPageCfgDlgTestModeScan.h"
#include "ui/pages/CPageFactory.h"

namespace {

// The listing pages are made hidden: each shows itself when its listing is complete.
template <class Page>
HWND OpenHidden(HWND parent)
{
    auto* page = new Page;
    // The handle is asked for only after a successful creation; a failed one gives the caller a
    // null handle to test for.
    return page->CreateModeless(parent, false) ? page->GetSafeHwnd() : HWND(0);
}

}  // namespace

void RegisterServicePages(CPageFactory& factory)
{
    (void)factory.Register(Cid::PageHardwareConfig, OpenHidden<CPageCfgDlgHardwareConfig>);
    (void)factory.Register(Cid::PageSensors, OpenModeless<CPageCfgDlgSensors>);
    (void)factory.Register(Cid::PageTestComponent, OpenHidden<CPageCfgDlgTestModeComponent>);
    (void)factory.Register(Cid::PageTestScan, OpenHidden<CPageCfgDlgTestModeScan>);
}
