/*
 * Supplies the main menu's content tables and its closing work, leaving drawing and input to
 * CMenuBase. Open creates the menu on the heap and keeps no pointer to it.
 */
#include "ui/shell/CMenuMain.h"

#include "core/CSystem.h"

namespace {

// Column, row: content identifier.
constexpr MenuItemDef kPaper[] = {{0, 0, 4111}, {1, 0, 4113}, {2, 0, 4112}, {0, 1, 4116}, {1, 1, 4120}, {2, 1, 4138}};
constexpr MenuItemDef kManagement[] = {{0, 0, 4107}, {1, 0, 4131}, {2, 0, 4132}, {0, 1, 4109}, {1, 1, 4129}};
constexpr MenuItemDef kSetting[] = {{0, 0, 4103}, {1, 0, 4127}, {2, 0, 4128}, {0, 1, 4105}};
// Cells may stay empty: these two items take cells 0 and 5 of the six.
constexpr MenuItemDef kMaintenance[] = {{0, 0, 4136}, {2, 1, 4137}};
constexpr MenuItemDef kSystem[] = {{0, 0, 4110}, {1, 0, 4104}, {0, 1, 4117}, {2, 1, 4040}};

// The order here sets each strip's position, and with it the layout images it uses.
constexpr MenuStripDef kStrips[] = {
    {u"@Menu.Main.Strip.Paper", kPaper},     {u"@Menu.Main.Strip.Management", kManagement},
    {u"@Menu.Main.Strip.Setting", kSetting}, {u"@Menu.Main.Strip.Maintenance", kMaintenance},
    {u"@Menu.Main.Strip.System", kSystem},
};

}  // namespace

CMenuMain::CMenuMain(int firstStrip) : CMenuBase(0, u"@Menu.Main.Title")
{
    AddStrips(kStrips, [](std::uint32_t) { return true; });
    // Needs the strips to be added first. With five strips, 4 selects the last, while -1 or 5
    // falls back to 0. No window exists yet, so nothing has to be invalidated.
    SetCurrentStrip(firstStrip >= 0 && firstStrip < int(Strips().size()) ? firstStrip : 0);
}

bool CMenuMain::Open(HWND parent, int firstStrip)
{
    auto* menu = new CMenuMain(firstStrip);
    return menu->Create(parent, kMainMenuId, u"PageMainMenu", WS_POPUP | WS_VISIBLE);
}

void CMenuMain::OnMenuClosed()
{
    SaveSystemRecordIfChanged();
    if (CSystem* system = System()) {
        system->SendSettings(PushScope::ChangedOnly);
        (void)system->EnsureLogOn();
    }
}
