#pragma once

// The scanner controller's hardware-configuration entries (named numbers with limits, listed by
// the scanner when the page opens) and three settings of the panel itself, one row each ("name
// <tab> value"); the row button edits the selected row with the integer keypad. OK writes every
// changed controller entry back ("WHWC:") and then applies the panel's settings; Cancel discards.
// The page waits hidden behind the busy page until the listing is complete.

#include "foundation/link/AnswerRecords.h"
#include "pages/service/CListingReceiver.h"
#include "ui/pages/CPageListbox.h"

#include <cstdint>
#include <vector>

class CPageCfgDlgHardwareConfig final : public CPageListbox {
public:
    static constexpr int kDialogId = 2552;
    static constexpr int kListStyle = 3;
    static constexpr std::uint32_t kEditButtonId = 2406;
    static constexpr UINT_PTR kListingTimer = 1;

    // The panel's own items (negative identifiers).
    static constexpr std::int32_t kUdpProtocol = -100;
    static constexpr std::int32_t kNoPresetUndo = -101;
    static constexpr std::int32_t kDebounceTime = -102;
    // The debounce time the buttons accept, in milliseconds.
    static constexpr std::int32_t kDebounceMinimum = 50;
    static constexpr std::int32_t kDebounceMaximum = 1000;

    CPageCfgDlgHardwareConfig();
    ~CPageCfgDlgHardwareConfig() override;

    const std::vector<CHardwareConfigItem>& Items() const { return m_items; }
    bool IsListingComplete() const { return m_listing.IsComplete(); }

    // The row text of an item: its name, a tab and its shown value.
    static WString RowText(const CHardwareConfigItem& item);

protected:
    void OnInitPage() override;
    int OnOk() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    void AddItem(CHardwareConfigItem item);
    void OnListingComplete();
    void EditItem(int index);
    // Sends the changed controller entries; false when the link refused one of them.
    bool WriteControllerEntries();
    void ApplyPanelItems();

    std::vector<CHardwareConfigItem> m_items;
    CListingReceiver<CHardwareConfigItem> m_listing;
};
