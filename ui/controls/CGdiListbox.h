#pragma once

// The scrolling list of the configuration pages: rows drawn from a theme list style
// ("Listbox.Listbox01" to "Listbox.Listbox05"), entries with a text and an optional symbol (or a
// check box in check mode), a selected row on which the row buttons appear, and scroll-up and
// scroll-down buttons. It is a child page of its owner, so that its own buttons ask it for their
// background.
//
// What the owner gets:
// - WM_COMMAND (list id, code ListCode::SelectionChanged), sent when a tap or SetSelection moved
//   the selection to another entry;
// - WM_COMMAND (list id, code ListCode::CheckChanged), sent when a tap toggled a check;
// - WM_NOTIFY (list id, address of a ListRowNotify), posted when a row button is clicked. Each
//   tap has its own record owned by the list, with the entry's data copied. A record stays as it
//   is until the owner has handled its notification (also through a modal run in that handler),
//   however many taps come in the meantime; only then does a later tap reuse it.
// Nothing is sent or posted to an owner without a window.
//
// User-interface thread only.

#include "ui/controls/CGdiButton.h"
#include "ui/controls/CListEntry.h"
#include "ui/controls/CListRowButton.h"
#include "ui/pages/CPageBase.h"
#include "ui/theme/CImageRef.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CGdiImageStrip;
class CListStyle;

namespace ListCode {
inline constexpr UINT SelectionChanged = 1;  // the platform's list selection change
inline constexpr UINT CheckChanged = 10;
}  // namespace ListCode

// The record of a row-button tap: the header names the list (window, control id) and, as its
// code, the row button's id.
struct ListRowNotify {
    NMHDR header;
    std::int32_t index = -1;
    std::int32_t symbolCellBase = 0;
    std::int32_t value = 0;
    WString text;
};

class CGdiListbox : public CPageBase {
public:
    static constexpr int kStyleCount = 5;

    // `styleNumber` 0 to 4 (others take style 0).
    explicit CGdiListbox(int styleNumber);
    ~CGdiListbox() override;

    // Set before Create: each row shows a check box instead of its symbol.
    void SetCheckMode(bool on) { m_checkMode = on; }
    bool CheckMode() const { return m_checkMode; }

    // Creates the list as a visible child of `owner` at (x, y) with the style's size.
    using CPageBase::Create;
    [[nodiscard]] bool Create(CPageBase& owner, int x, int y, std::uint32_t controlId);
    std::uint32_t ControlId() const { return m_controlId; }

    // ---- Entries ----

    // Appends an entry; its index.
    int AddEntry(std::unique_ptr<CListEntry> entry);
    // Inserts an entry before `index` (at the end past it); its index.
    int InsertEntry(int index, std::unique_ptr<CListEntry> entry);
    // The entry of a content identifier as FillFromContentIds makes it.
    static std::unique_ptr<CListEntry> ContentIdEntry(std::uint32_t contentId);
    void SortEntries();
    // Appends a row button (2403 to 2406); its index.
    int AddRowButton(std::uint32_t id);
    void DeleteAllEntries();
    // An entry for every table row in first..last that the scanner model offers and that shares
    // a bit with `allowedMask` in its allowed states and with `placementMask` in its placement:
    // appended when `insertAt` is negative, else inserted there (one after another; dropped past
    // the end). The number of table rows.
    int FillFromContentIds(std::uint32_t firstId, std::uint32_t lastId, std::uint32_t allowedMask,
                           std::uint32_t placementMask, int insertAt);
    // After entries changed: a selection past the end is cleared and the last page shown; the
    // first visible row is kept on a full page; repaints.
    void UpdateRows();

    int Count() const { return int(m_entries.size()); }
    CListEntry* EntryAt(int index);
    const CListEntry* EntryAt(int index) const;
    // The first entry with that value, or nullptr.
    CListEntry* FindEntry(std::int32_t value);
    // Replaces an entry's text and repaints; false for an index outside the list.
    bool SetEntryText(int index, WStringView text);

    // ---- Selection and scrolling ----

    void SetSelection(int index);
    // Selects the first entry with that value; false when none has it.
    bool SelectValue(std::int32_t value);
    int GetSelectedIndex() const { return m_selected; }
    std::int32_t GetSelectedValue() const;
    WString GetSelectedText() const;
    CListEntry* GetSelectedEntry();
    void ScrollTo(int row);
    int FirstVisibleRow() const { return m_first; }
    int RowsPerPage() const { return m_rowsPerPage; }

    // Paints the list onto the owner's context at the list's place.
    void Paint(platform::CDC& dc);

    CGdiButton& ScrollUpButton() { return m_scrollUp; }
    CGdiButton& ScrollDownButton() { return m_scrollDown; }
    CListRowButton* RowButtonAt(int index);
    // The check box rectangle of row 0 (check mode, after creation).
    const RECT& CheckBoxRect() const { return m_checkRect; }
    const CListStyle& Style() const { return *m_style; }
    // "@Listbox.NoEntry" translated when the list was made, unless its owner chose another.
    const WString& EmptyText() const { return m_emptyText; }
    // The text shown while the list has no entry (a key is translated now; empty: none).
    void SetEmptyText(WStringView text);

    WString GetBackgroundRef(WStringView textTag, const RECT& rect) const override;

protected:
    int OnCreate() override;
    void OnPaint() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnTouchDown(int x, int y);
    void LayoutRowButtons();
    void CreateRowButton(CListRowButton& row);
    void HideRowButtons();
    void UpdateScrollButtons();
    void Repaint();
    void PostRowNotify(std::uint32_t buttonId);
    // The list's own note, posted behind a row-button notification: the owner has taken it.
    void OnNotifyTaken(const ListRowNotify* record);
    // Frees the taken records once the owner runs none of its handlers (so none still reads one).
    void ReclaimNotifyRecords();
    void SendToOwner(UINT code);
    // Draws the rows onto `dc` with the list's top-left at (x, y).
    void DrawList(platform::CDC& dc, int x, int y);
    void DrawRow(platform::CDC& dc, int row);
    void DrawSymbol(platform::CDC& dc, CListEntry& entry, int dy, bool selected);
    void FitSymbol(CListEntry& entry);

    CPageBase* m_owner = nullptr;  // borrowed
    bool m_checkMode = false;
    SIZE m_size{};
    WString m_emptyText;
    ListEntries m_entries;
    std::vector<std::unique_ptr<CListRowButton>> m_rowButtons;
    const CListStyle* m_style;
    CImageRef m_buttonStrip;
    std::unique_ptr<CGdiImageStrip> m_backgroundStrip;  // loaded at the first paint
    std::unique_ptr<CGdiImageStrip> m_buttonStripImage;
    int m_styleNumber;
    int m_selected = -1;
    int m_first = 0;
    int m_rowsPerPage = 0;
    int m_rowButtonsLeft = -1;
    RECT m_checkRect{};
    int m_backgroundMode = 0;
    std::uint32_t m_controlId = 0;
    CGdiButton m_scrollUp;
    CGdiButton m_scrollDown;
    // The row-button records: every one made, those free for the next tap, those posted and not
    // yet taken (in posting order) and those taken whose handling may still run.
    std::vector<std::unique_ptr<ListRowNotify>> m_notifyRecords;
    std::vector<ListRowNotify*> m_notifyFree;
    std::deque<ListRowNotify*> m_notifyPosted;
    std::vector<ListRowNotify*> m_notifyTaken;
};
