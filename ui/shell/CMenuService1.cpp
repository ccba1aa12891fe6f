/*
 * Builds the service menu and keeps its stick functions enabled or disabled to match the system's
 * stick state. A periodic timer runs from OnCreate to OnDestroy, and each tick applies the rules
 * to the buttons that exist at that moment. The page factory opens the menu through a registered
 * callback.
 */
#include "ui/shell/CMenuService1.h"

#include "core/CSystem.h"
#include "core/ContentIds.h"
#include "platform/ui/WindowApi.h"
#include "ui/pages/CPageFactory.h"

namespace {

// These identifiers serve both the item tables and the later checks, which find their items by the
// same value.
constexpr std::uint32_t kSettingsImport = 4302;
constexpr std::uint32_t kSettingsExport = 4301;
constexpr std::uint32_t kLogExport = 4310;
constexpr std::uint32_t kScannerIdPage = 4134;

// Column, row: content identifier.
constexpr MenuItemDef kGeneral[] = {
    {0, 0, Cid::Update}, {0, 1, kSettingsImport}, {1, 1, kSettingsExport}, {2, 1, kLogExport}};
constexpr MenuItemDef kCalibration[] = {{0, 0, Cid::CalibrateTouch}, {1, 0, 4115}};
constexpr MenuItemDef kHardware[] = {{0, 0, 4124}, {1, 0, 4133}, {2, 0, kScannerIdPage}, {0, 1, 4125}, {1, 1, 4126}};

constexpr MenuStripDef kStrips[] = {
    {u"@Menu.Service1.Strip.General", kGeneral},
    {u"@Menu.Service1.Strip.Calibration", kCalibration},
    {u"@Menu.Service1.Strip.Hardware", kHardware},
};

}  // namespace

CMenuService1::CMenuService1() : CMenuBase(0, u"@Menu.Service1.Title")
{
    const CSystem* system = System();
    // Without a system the scanner page counts as absent. Its item is then left out and its cell
    // stays empty; the other hardware items keep their places.
    const bool scannerIdPage = system != nullptr && system->ScannerModel().HasScannerIdPage();
    AddStrips(kStrips, [scannerIdPage](std::uint32_t id) { return id != kScannerIdPage || scannerIdPage; });
}

HWND CMenuService1::Open(HWND parent)
{
    auto* menu = new CMenuService1;
    if (!menu->Create(parent, kServiceMenuId, u"PageService1Menu", WS_POPUP | WS_VISIBLE)) {
        return 0;
    }
    return menu->GetSafeHwnd();
}

int CMenuService1::OnCreate()
{
    if (CMenuBase::OnCreate() != 0) {
        return -1;
    }
    // The timer needs the window handle, so this follows the base creation.
    m_timers.SetWindow(GetSafeHwnd());
    (void)m_timers.Start(kStickStateTimer, kStickStatePeriod, WndTimerPeriodic);
    return 0;
}

void CMenuService1::OnDestroy()
{
    // Stopped before the base class handles the destruction, so the timer does not outlast the
    // window.
    m_timers.Stop(kStickStateTimer);
    CMenuBase::OnDestroy();
}

void CMenuService1::OnTimer(UINT_PTR id)
{
    if (id == kStickStateTimer) {
        ApplyStickState();
    }
}

void CMenuService1::ApplyStickState()
{
    const CSystem* system = System();
    if (system == nullptr) {
        return;
    }
    const StickState& stick = system->Stick();
    // The exports need just a stick in use, and index 0 counts as one. A stick at index 0 with
    // neither an update nor a settings archive enables both exports and disables the update and
    // the import.
    const struct {
        std::uint32_t id;
        bool enabled;
    } rules[] = {{Cid::Update, stick.hasUpdate},
                 {kSettingsExport, stick.index >= 0},
                 {kLogExport, stick.index >= 0},
                 {kSettingsImport, stick.hasSettingZip}};
    for (const auto& rule : rules) {
        CMenuItem* item = FindItem(rule.id);
        // An item has no button until its strip is first shown; one made later gets its state at
        // the next tick.
        if (item != nullptr && item->Button().GetSafeHwnd() != 0) {
            item->Button().Enable(rule.enabled);
        }
    }
}

// Unlike the main menu, closing this one sends no settings and asks for no log-on.
void CMenuService1::OnMenuClosed() { SaveSystemRecordIfChanged(); }

void RegisterShellPages(CPageFactory& factory)
{
    (void)factory.Register(Cid::ServiceMenu, [](HWND parent) { return CMenuService1::Open(parent); });
}
