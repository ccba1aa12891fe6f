#include "pages/PageRegistry.h"

#include "ui/pages/CPageFactory.h"

void RegisterConfigurationPages(CPageFactory& factory)
{
    // Each configuration page family registers its identifiers here.
    (void)factory;
}
