/*
 * Passes one page factory through the registration function of each configuration page family, so
 * that the factory learns their page identifiers in a single call.
 */
#include "pages/PageRegistry.h"

#include "pages/calibration/CalibrationPages.h"
#include "pages/feeder/FeederPages.h"
#include "pages/info/InfoPages.h"
#include "pages/layout/LayoutPages.h"
#include "pages/patch/PatchPages.h"
#include "pages/profiles/ProfilePages.h"
#include "pages/service/ServicePages.h"
#include "pages/settings/SettingsPages.h"
#include "pages/shutter/ShutterPages.h"
#include "pages/system/SystemPages.h"
#include "pages/users/UserPages.h"
#include "ui/pages/CPageFactory.h"

// A new family needs its header above and its call here; with the call left out the program still
// compiles, but this function no longer enters that family's pages.
void RegisterConfigurationPages(CPageFactory& factory)
{
    // Each configuration page family registers its identifiers here.
    RegisterCalibrationPages(factory);
    RegisterFeederPages(factory);
    RegisterInfoPages(factory);
    RegisterLayoutPages(factory);
    RegisterPatchPages(factory);
    RegisterProfilePages(factory);
    RegisterSettingsPages(factory);
    RegisterShutterPages(factory);
    RegisterSystemPages(factory);
    RegisterServicePages(factory);
    RegisterUserPages(factory);
}
