/*
 * Keeps a list of editable numbers from two sources: three settings read from the system record in
 * the constructor, and entries delivered by m_listing after OnInitPage starts it. Both kinds go
 * into m_items through AddItem, but rows are built only when the listing completes. An item holds
 * the number last read or written (value) beside the one on display (shownValue), and a difference
 * between them is what marks it as changed. EditItem alters shownValue alone; OnOk then works
 * through the differences, controller entries first and panel settings second.
 */
#include "pages/service/CPageCfgDlgHardwareConfig.h"

#include "core/CSystem.h"
#include "core/texts/CUnitValue.h"
#include "foundation/link/CCommandText.h"
#include "foundation/util/CommandIds.h"
#include "pages/common/NumberKeypad.h"
#include "platform/text/Format.h"
#include "ui/controls/CListEntry.h"
#include "ui/controls/CPageKeypadNum02.h"

#include <algorithm>
#include <limits>

namespace {

// Plain numbers: the unit kind of the value fields' numbers.
constexpr std::int32_t kPlainNumber = 0x10000;

CHardwareConfigItem PanelItem(std::int32_t identifier, const char16_t* name, std::int32_t value, std::int32_t minimum,
                              std::int32_t defaultValue, std::int32_t maximum)
{
    CHardwareConfigItem item;
    item.identifier = identifier;
    item.name = name;
    item.value = value;
    item.minimum = minimum;
    item.defaultValue = defaultValue;
    item.maximum = maximum;
    return item;
}

// Clamps to the largest signed number, so a stored 4000000000 is shown as 2147483647 instead of
// turning negative.
std::int32_t AsShown(std::uint32_t value)
{
    return std::int32_t(std::min<std::uint32_t>(value, std::uint32_t(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace

CPageCfgDlgHardwareConfig::CPageCfgDlgHardwareConfig()
    : CPageListbox(kListStyle, kDialogId, u"@CfgDlg.Hardware.Config.Title", kDialogId),
      m_listing(&AnswerValues::hardwareConfig, kListingTimer)
{
    (void)List().AddRowButton(kEditButtonId);
    // These numbers stand when there is no system: both switches show 0 and the debounce time
    // shows 50.
    std::int32_t model = 0;
    std::int32_t noUndo = 0;
    std::int32_t debounce = kDebounceMinimum;
    if (CSystem* system = CSystem::Instance()) {
        const SystemRecord& record = system->SystemData().Record();
        model = record.modelFlag.Load();
        noUndo = record.noPresetUndo;
        debounce = AsShown(record.debounceTime);
    }
    // The panel's items are added before the listing starts, so they take indices 0 to 2 and head
    // the list, ahead of the scanner's entries.
    AddItem(PanelItem(kUdpProtocol, u"UDP Protocol", model, 0, 0, 1));
    AddItem(PanelItem(kNoPresetUndo, u"Disable button last state", noUndo, 0, 0, 1));
    // The buttons take 50 to 1000 ms; a stored value outside is shown as read and kept unless
    // it is edited.
    AddItem(PanelItem(kDebounceTime, u"Button debounce time", debounce, kDebounceMinimum, kDebounceMinimum,
                      kDebounceMaximum));
}

CPageCfgDlgHardwareConfig::~CPageCfgDlgHardwareConfig() = default;

WString CPageCfgDlgHardwareConfig::RowText(const CHardwareConfigItem& item)
{
    // The scanner's name is an argument, never a format.
    return platform::Format(u"%s\t%d", item.name, item.shownValue).value_or(item.name);
}

// An item starts out unchanged because shownValue is copied from value. The copy must come before
// RowText, which formats shownValue.
void CPageCfgDlgHardwareConfig::AddItem(CHardwareConfigItem item)
{
    item.shownValue = item.value;
    item.rowText = RowText(item);
    m_items.push_back(std::move(item));
}

void CPageCfgDlgHardwareConfig::OnInitPage()
{
    CPageListbox::OnInitPage();
    // Progress comes back through this page's window: OnCommand passes on the listing's
    // notifications and OnTimer its timer.
    m_listing.Start(
        GetSafeHwnd(), "HWCTEXT:0", [this](CHardwareConfigItem&& item) { AddItem(std::move(item)); },
        [this] { OnListingComplete(); });
}

void CPageCfgDlgHardwareConfig::OnDestroy()
{
    // The listing's callbacks capture this page, so it is stopped before the base class handles
    // the destruction.
    m_listing.Stop();
    CPageListbox::OnDestroy();
}

void CPageCfgDlgHardwareConfig::OnListingComplete()
{
    // The number given to a row is its item's index in m_items. Items are only ever appended, so
    // that index stays valid for EditItem.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        (void)List().AddEntry(std::make_unique<CListEntry>(m_items[i].rowText, std::int32_t(i)));
    }
    List().SetSelection(0);
    List().UpdateRows();
    (void)platform::ShowWindow(GetSafeHwnd(), SW_SHOW);
}

bool CPageCfgDlgHardwareConfig::OnCommand(UINT id, UINT code, HWND control)
{
    if (id == CmdId::HardwareConfig) {
        m_listing.OnNotified();
        return true;
    }
    return CPageListbox::OnCommand(id, code, control);
}

void CPageCfgDlgHardwareConfig::OnTimer(UINT_PTR id)
{
    if (!m_listing.OnTimer(id)) {
        CPageListbox::OnTimer(id);
    }
}

LRESULT CPageCfgDlgHardwareConfig::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && wParam == kListControlId && lParam != 0) {
        // The cast relies on the list control sending a ListRowNotify; the control id and the null
        // pointer are checked before it.
        const auto& notify = *reinterpret_cast<const ListRowNotify*>(lParam);
        if (std::uint32_t(notify.header.code) == kEditButtonId) {
            EditItem(notify.value);
        }
        // Notifications from the list with other codes are answered here too and do not reach the
        // base class.
        return 1;
    }
    return CPageListbox::OnMessage(message, wParam, lParam);
}

// Runs the keypad with the item's own limits and default, then stores the result as the shown
// number. Nothing is sent or saved here, so the edit stays pending until OnOk.
void CPageCfgDlgHardwareConfig::EditItem(int index)
{
    if (index < 0 || std::size_t(index) >= m_items.size()) {
        return;
    }
    // This reference must not be used once the keypad has returned: an item appended meanwhile can
    // move the vector's storage and leave it dangling.
    const CHardwareConfigItem& shown = m_items[std::size_t(index)];
    const KeypadNumberArgs args{shown.shownValue, CUnitValue(kPlainNumber, 1.0f), HelpId(), shown.name};
    const auto typed = RunNumberKeypad<CPageKeypadNum02>(GetSafeHwnd(), shown.minimum, shown.maximum,
                                                         shown.defaultValue, args);
    if (!typed) {
        return;
    }
    // The modal run may have let other messages through; find the item again.
    if (std::size_t(index) >= m_items.size()) {
        return;
    }
    CHardwareConfigItem& item = m_items[std::size_t(index)];
    item.shownValue = *typed;
    item.rowText = RowText(item);
    // The row is found by the number stored in it, not by its position, so the update does not
    // depend on the order of the rows.
    for (int i = 0; i < List().Count(); ++i) {
        if (List().EntryAt(i)->Value() == index) {
            (void)List().SetEntryText(i, item.rowText);
        }
    }
}

bool CPageCfgDlgHardwareConfig::WriteControllerEntries()
{
    CSystem* system = CSystem::Instance();
    bool allSent = true;
    for (CHardwareConfigItem& item : m_items) {
        // Negative identifiers are the panel's own items and are left to ApplyPanelItems. An entry
        // edited from 5 to 8 and back to 5 counts as unchanged and is not sent.
        if (item.identifier < 0 || item.shownValue == item.value) {
            continue;
        }
        CCommandText command("WHWC:");
        command.AddNumber(item.identifier);
        command.AddNumber(item.shownValue);
        if (system != nullptr && system->Send(command.Text())) {
            item.value = item.shownValue;  // written: a second OK does not send it again
        } else {
            // A refusal does not end the loop, so the remaining entries are still tried. This
            // entry keeps its difference and is picked up by the next OK; a missing system counts
            // as a refusal as well.
            allSent = false;
        }
    }
    return allSent;
}

void CPageCfgDlgHardwareConfig::ApplyPanelItems()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    SystemRecord& record = system->SystemData().Record();
    // Yields an item only if it was edited, so an untouched setting is not written back. This
    // matters for a debounce time that AsShown clamped: the record keeps its real number.
    const auto changed = [this](std::int32_t identifier) -> CHardwareConfigItem* {
        for (CHardwareConfigItem& item : m_items) {
            if (item.identifier == identifier && item.shownValue != item.value) {
                return &item;
            }
        }
        return nullptr;
    };
    if (CHardwareConfigItem* item = changed(kNoPresetUndo)) {
        record.noPresetUndo = item->shownValue != 0 ? 1 : 0;
        item->value = item->shownValue;
    }
    if (CHardwareConfigItem* item = changed(kDebounceTime)) {
        // The lower bound of 0 keeps a negative number from wrapping in the unsigned field, where
        // -1 would become 4294967295.
        record.debounceTime = std::uint32_t(std::max(item->shownValue, 0));
        item->value = item->shownValue;
    }
    // Last: the switch moves the link on which later commands are queued.
    if (CHardwareConfigItem* item = changed(kUdpProtocol)) {
        system->ScanHost().SetScannerModel(item->shownValue != 0 ? 1 : 0);
        item->value = item->shownValue;
    }
}

int CPageCfgDlgHardwareConfig::OnOk()
{
    if (!WriteControllerEntries()) {
        // What the link refused stays changed and the page open: OK again sends only that. The
        // panel's items wait for that OK, so the link is not switched before every entry went out
        // on the link it was read from.
        return 0;
    }
    ApplyPanelItems();
    return 1;
}
