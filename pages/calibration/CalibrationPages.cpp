/*
 * Connects two content ids with functions that open their pages; the info box and process page are
 * missing here because the start page creates them.
 */
#include "pages/calibration/CalibrationPages.h"

#include "core/ContentIds.h"
#include "pages/calibration/CPageCfgDlgCalPaper.h"
#include "pages/calibration/CPageCfgDlgWhiteFaderStart.h"
#include "pages/common/OpenModeless.h"
#include "ui/pages/CPageFactory.h"

void RegisterCalibrationPages(CPageFactory& factory)
{
    (void)factory.Register(Cid::PageCalPaper, OpenModeless<CPageCfgDlgCalPaper>);
    (void)factory.Register(Cid::PageWhiteFader, OpenModeless<CPageCfgDlgWhiteFaderStart>);
}
