/*
 * Ties five content ids to functions made from the OpenModeless template, one for each page class,
 * so that the factory can open a page by its id without knowing the class; this has to run before
 * one of these ids is asked for.
 */
#include "pages/system/SystemPages.h"

#include "core/ContentIds.h"
#include "pages/common/OpenModeless.h"
#include "pages/system/CPageCfgDlgConnect.h"
#include "pages/system/CPageCfgDlgInkLevel.h"
#include "pages/system/CPageCfgDlgKennung.h"
#include "pages/system/CPageCfgDlgLanguage.h"
#include "pages/system/CPageCfgDlgMeasurement.h"
#include "ui/pages/CPageFactory.h"

void RegisterSystemPages(CPageFactory& factory)
{
    (void)factory.Register(Cid::PageConnection, OpenModeless<CPageCfgDlgConnect>);
    (void)factory.Register(Cid::PageIdentification, OpenModeless<CPageCfgDlgKennung>);
    (void)factory.Register(Cid::PageLanguage, OpenModeless<CPageCfgDlgLanguage>);
    (void)factory.Register(Cid::PageMeasurement, OpenModeless<CPageCfgDlgMeasurement>);
    (void)factory.Register(Cid::PageInkLevel, OpenModeless<CPageCfgDlgInkLevel>);
}
