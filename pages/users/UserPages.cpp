/*
 * Registers the user pages with the page factory, two of them to open modeless and the user choice
 * to run modally.
 */
#include "pages/users/UserPages.h"

#include "core/ContentIds.h"
#include "pages/common/OpenModeless.h"
#include "pages/users/CPageCfgDlgUserAdministration.h"
#include "pages/users/CPageCfgDlgUserLogIn.h"
#include "pages/users/CPageCfgDlgUserSelect.h"
#include "ui/pages/CPageFactory.h"

void RegisterUserPages(CPageFactory& factory)
{
    (void)factory.Register(Cid::PageUserAdministration, OpenModeless<CPageCfgDlgUserAdministration>);
    (void)factory.Register(CPageCfgDlgUserLogIn::kDialogId, OpenModeless<CPageCfgDlgUserLogIn>);
    (void)factory.RegisterModal(CPageCfgDlgUserSelect::kDialogId, [](HWND parent, int mode, std::uint32_t filter) {
        // The page lives only for this call, so the caller gets the modal result but not the
        // chosen name or slot.
        CPageCfgDlgUserSelect choice(mode, filter, u"");
        return choice.RunModal(parent);
    });
}
