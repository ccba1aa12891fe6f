// The list box's entries, selection, scrolling, taps and notifications; its drawing is in
// CGdiListboxDraw.cpp.

#include "ui/controls/CGdiListbox.h"

#include "core/CSystem.h"
#include "core/ContentIdTable.h"
#include "core/texts/Texts.h"
#include "platform/ui/WindowApi.h"
#include "ui/gdi/CGdiImageStrip.h"
#include "ui/theme/CThemeLayouts.h"

#include <algorithm>

using namespace platform;

namespace {

// Keeps the entries together with two indexes, the selected entry and the first visible row, which
// taps, scroll buttons and the owner's calls move. Selection changes and check toggles reach the
// owner at once through SendToOwner, while row-button clicks are posted with a record from a
// reused pool. Adding, inserting, sorting or deleting entries touches neither the indexes nor the
// window, so a caller finishes such changes with UpdateRows. Most other changes end in Repaint,
// which does nothing until the window exists.
constexpr int kButtonStyleOfEntries = 1;  // the button style whose strip settings CID entries take
// The list's note to itself that its owner has taken a row-button notification.
constexpr UINT kNotifyTakenMessage = WM_USER + 0x101;

}  // namespace

// Members are initialised in the order of their declaration, and the scroll buttons read *m_style,
// so m_style must stay declared before them.
CGdiListbox::CGdiListbox(int styleNumber)
    : m_style(&ThemeLayouts().ListStyle(styleNumber)),
      m_styleNumber(styleNumber >= 0 && styleNumber < kStyleCount ? styleNumber : 0),
      m_scrollUp(std::uint32_t(m_style->buttonStyle), m_style->buttonImage),
      m_scrollDown(std::uint32_t(m_style->buttonStyle), m_style->buttonImage)
{
    SetLevel(kPageLevelScreen);
    m_size = m_style->size;
    m_emptyText = GetText(u"@Listbox.NoEntry");
    m_buttonStrip = m_style->buttonImage;
    const RECT& item = m_style->itemRect;
    // A style without row height or offset, or with no room below the first row's top, has no
    // rows: it shows the empty-list text and ignores taps.
    if (RectHeight(item) > 0 && m_style->itemOffset > 0 && m_size.cy >= item.top) {
        // Only whole rows count: a height of 240 with the first row at 30 and rows of 40 gives 210
        // / 40 = 5.
        m_rowsPerPage = (m_size.cy - item.top) / RectHeight(item);
    }
    m_scrollUp.SetCheckAndImageOffset(ButtonCheck::Leave, ListButtonFirstCell(ListButton::ScrollUp));
    m_scrollDown.SetCheckAndImageOffset(ButtonCheck::Leave, ListButtonFirstCell(ListButton::ScrollDown));
    m_entries.reserve(10);
}

CGdiListbox::~CGdiListbox()
{
    // The row buttons' and scroll buttons' windows are children of the list's: destroy the list
    // window while the buttons still exist.
    if (GetSafeHwnd() != 0) {
        DestroyWindow(GetSafeHwnd());
    }
}

bool CGdiListbox::Create(CPageBase& owner, int x, int y, std::uint32_t controlId)
{
    // The owner is borrowed and later used for every notification, so it must outlive the list.
    m_owner = &owner;
    m_controlId = controlId;
    SetPageRect(RECT{x, y, x + m_size.cx, y + m_size.cy});
    return CPageBase::Create(owner.GetSafeHwnd(), int(controlId), u"GdiListbox", WS_CHILD | WS_VISIBLE);
}

int CGdiListbox::OnCreate()
{
    // The mode is 1 while the scroll buttons are created and 2 before the row buttons are, so the
    // creation calls have to stay on their side of the switch.
    m_backgroundMode = 1;
    (void)m_scrollUp.CreateAt(*this, m_style->scrollUpTopLeft.x, m_style->scrollUpTopLeft.y, ListButton::ScrollUp);
    (void)m_scrollDown.CreateAt(*this, m_style->scrollDownTopLeft.x, m_style->scrollDownTopLeft.y,
                                ListButton::ScrollDown);
    m_backgroundMode = 2;
    // These were added before the window existed; AddRowButton creates later ones itself.
    for (auto& row : m_rowButtons) {
        CreateRowButton(*row);
    }
    UpdateScrollButtons();
    if (m_checkMode) {
        const RECT& cell = m_buttonStrip.rect;
        const RECT& item = m_style->itemRect;
        // Centres the box in the row: top 30, row height 40 and cell height 24 give 30 + 16 / 2 =
        // 38.
        const int top = item.top + (RectHeight(item) - RectHeight(cell)) / 2;
        m_checkRect = RECT{item.left, top, item.left + RectWidth(cell), top + RectHeight(cell)};
    }
    return 0;
}

void CGdiListbox::CreateRowButton(CListRowButton& row)
{
    // Hidden until a selected row places it.
    row.Button().Show(false);
    (void)row.Button().CreateAt(*this, row.X(), row.Y(), row.Id());
}

// ---- Entries ----

int CGdiListbox::AddEntry(std::unique_ptr<CListEntry> entry)
{
    // A null entry is refused here, so the other methods can use the stored pointers without a
    // check.
    if (entry == nullptr) {
        return -1;
    }
    m_entries.push_back(std::move(entry));
    return int(m_entries.size()) - 1;
}

// The selection is an index, so after a change of order it can stand for another entry.
void CGdiListbox::SortEntries() { (void)SortListEntries(m_entries); }

int CGdiListbox::AddRowButton(std::uint32_t id)
{
    const int index = int(m_rowButtons.size());
    // Each further button stands one offset to the left: from 200 with an offset of 30 they are at
    // 200, 170 and 140.
    const int x = m_style->editTopLeft.x - index * m_style->editOffset;
    m_rowButtons.push_back(std::make_unique<CListRowButton>(*m_style, id, x, m_style->editTopLeft.y));
    if (GetSafeHwnd() != 0) {
        CreateRowButton(*m_rowButtons.back());
    }
    m_rowButtonsLeft = -1;
    return index;
}

// Destroys the entries, so pointers obtained from EntryAt or FindEntry end here. The selected
// index stays until UpdateRows clears it; meanwhile the bounds check in EntryAt makes it read as
// no entry.
void CGdiListbox::DeleteAllEntries() { m_entries.clear(); }

void CGdiListbox::SetEmptyText(WStringView text) { m_emptyText = GetText(text); }

int CGdiListbox::InsertEntry(int index, std::unique_ptr<CListEntry> entry)
{
    if (entry == nullptr) {
        return -1;
    }
    // A negative index inserts at the front and one past the end appends: 7 in a list of three
    // becomes 3. The selected index is not shifted along.
    const std::size_t at = index < 0 ? 0 : std::min(std::size_t(index), m_entries.size());
    m_entries.insert(m_entries.begin() + std::ptrdiff_t(at), std::move(entry));
    return int(at);
}

std::unique_ptr<CListEntry> CGdiListbox::ContentIdEntry(std::uint32_t contentId)
{
    return CListEntry::FromCid(contentId, kButtonStyleOfEntries, std::int32_t(contentId));
}

int CGdiListbox::FillFromContentIds(std::uint32_t firstId, std::uint32_t lastId, std::uint32_t allowedMask,
                                    std::uint32_t placementMask, int insertAt)
{
    const CSystem* system = CSystem::Instance();
    const int rows = GetContentIdCount();
    int position = insertAt;
    for (int i = 0; i < rows; ++i) {
        const ContentIdInfo* row = GetContentIdByIndex(i);
        // Without a system object the scanner model is not asked, and the id range and the two
        // masks alone decide.
        if (row == nullptr || row->id < firstId || row->id > lastId || (row->allowedStates & allowedMask) == 0 ||
            (row->placement & placementMask) == 0 ||
            (system != nullptr && !system->ScannerModel().IsAvailable(row->id))) {
            continue;
        }
        auto entry = ContentIdEntry(row->id);
        if (position < 0) {
            m_entries.push_back(std::move(entry));
        } else if (std::size_t(position) <= m_entries.size()) {
            // Moving the position on keeps table order: inserting X and Y at 1 into A, B gives A,
            // X, Y, B.
            m_entries.insert(m_entries.begin() + position, std::move(entry));
            ++position;
        } else {
            // The list does not grow on this path, so once one entry is past the end all later
            // ones are too.
            ++position;  // past the end: the entry is dropped
        }
    }
    return rows;
}

void CGdiListbox::UpdateRows()
{
    for (auto& entry : m_entries) {
        // A symbol fitted to another rectangle is forgotten, so that it is not drawn at the old
        // size.
        if (!(entry->FittedFor() == m_style->itemIconRect)) {
            entry->ClearFit();
        }
    }
    // The highest first row that still fills a page: 12 entries at 5 rows give 7, and a list
    // shorter than a page gives 0.
    const int lastPage = std::max(0, Count() - m_rowsPerPage);
    if (m_selected >= Count()) {
        // The owner gets no notification when the selection is lost this way.
        m_selected = -1;
        HideRowButtons();
        m_first = lastPage;
    } else if (m_first > lastPage) {
        m_first = lastPage;
    }
    UpdateScrollButtons();
    Repaint();
}

CListEntry* CGdiListbox::EntryAt(int index)
{
    // Callers pass m_selected without checking it, since -1 yields nullptr like any other index
    // outside the list.
    return index >= 0 && index < Count() ? m_entries[std::size_t(index)].get() : nullptr;
}

const CListEntry* CGdiListbox::EntryAt(int index) const
{
    return index >= 0 && index < Count() ? m_entries[std::size_t(index)].get() : nullptr;
}

CListEntry* CGdiListbox::FindEntry(std::int32_t value)
{
    for (auto& entry : m_entries) {
        if (entry->Value() == value) {
            return entry.get();
        }
    }
    return nullptr;
}

bool CGdiListbox::SetEntryText(int index, WStringView text)
{
    CListEntry* entry = EntryAt(index);
    if (entry == nullptr) {
        return false;
    }
    entry->SetText(WString(text));
    Repaint();
    return true;
}

// ---- Selection and scrolling ----

void CGdiListbox::SetSelection(int index)
{
    const bool hasWindow = GetSafeHwnd() != 0;
    if (index < 0 || index >= Count()) {
        // Clearing the selection sends nothing to the owner.
        m_selected = -1;
        if (hasWindow) {
            HideRowButtons();
            Repaint();
        }
        return;
    }
    if (!hasWindow) {
        // Before the window exists the selection is only stored and scrolled to, without a
        // notification.
        m_selected = index;
        ScrollTo(index - m_rowsPerPage / 2);
        return;
    }
    if (index == m_selected) {
        return;
    }
    m_selected = index;
    if (index < m_first || index >= m_first + m_rowsPerPage) {
        // Brings the entry to the middle of the page: index 10 with 5 rows asks for first row 8.
        // ScrollTo limits this at both ends.
        ScrollTo(index - m_rowsPerPage / 2);
    }
    // Sent after m_selected is set, because the owner's handler runs inside this call and may read
    // the new selection. It may also change the list, so nothing below relies on the index any
    // more.
    SendToOwner(ListCode::SelectionChanged);
    // The row buttons wait for the next paint to place them.
    HideRowButtons();
    Repaint();
}

bool CGdiListbox::SelectValue(std::int32_t value)
{
    for (int i = 0; i < Count(); ++i) {
        if (m_entries[std::size_t(i)]->Value() == value) {
            SetSelection(i);
            return true;
        }
    }
    return false;
}

std::int32_t CGdiListbox::GetSelectedValue() const
{
    const CListEntry* entry = EntryAt(m_selected);
    // No selection also gives 0, so an entry with value 0 can be told apart only by
    // GetSelectedIndex.
    return entry != nullptr ? entry->Value() : 0;
}

WString CGdiListbox::GetSelectedText() const
{
    const CListEntry* entry = EntryAt(m_selected);
    return entry != nullptr ? entry->Text() : WString();
}

CListEntry* CGdiListbox::GetSelectedEntry() { return EntryAt(m_selected); }

void CGdiListbox::ScrollTo(int row)
{
    // The inner maximum keeps the upper limit from falling below the lower one, which std::clamp
    // does not allow. The scroll buttons rely on this limit and simply pass one row more or less.
    const int first = std::clamp(row, 0, std::max(0, Count() - m_rowsPerPage));
    if (first == m_first) {
        return;
    }
    m_first = first;
    UpdateScrollButtons();
    Repaint();
}

CListRowButton* CGdiListbox::RowButtonAt(int index)
{
    return index >= 0 && std::size_t(index) < m_rowButtons.size() ? m_rowButtons[std::size_t(index)].get() : nullptr;
}

void CGdiListbox::HideRowButtons()
{
    for (auto& row : m_rowButtons) {
        row->Button().Show(false);
    }
}

void CGdiListbox::UpdateScrollButtons()
{
    m_scrollUp.Show(m_first > 0);
    // Hidden once the last entry is in view: first row 7 with 5 rows and 12 entries gives 12 < 12.
    m_scrollDown.Show(m_first + m_rowsPerPage < Count());
}

void CGdiListbox::Repaint()
{
    if (GetSafeHwnd() != 0) {
        InvalidateRect(GetSafeHwnd(), nullptr, false);
        // Paints at once instead of waiting for the message loop, so the new state is on screen
        // when the caller continues.
        UpdateWindow(GetSafeHwnd());
    }
}

// ---- Taps and notifications ----

void CGdiListbox::OnTouchDown(int x, int y)
{
    const RECT& item = m_style->itemRect;
    // A positive row count also implies a positive row offset, so the division below cannot be by
    // zero.
    if (x >= item.right || m_rowsPerPage <= 0) {
        return;
    }
    // With top 30 and offset 40, y = 95 gives row 1. A tap at y = 10 gives -20 / 40 = 0 and so
    // still counts as row 0.
    const int row = (y - item.top) / m_style->itemOffset;  // truncates towards zero
    if (row < 0 || row >= m_rowsPerPage) {
        return;
    }
    // A tap on a row below the last entry passes an index outside the list and thereby clears the
    // selection.
    SetSelection(m_first + row);
    // m_checkRect belongs to row 0, but only its right edge is used, and that is the same for
    // every row.
    if (!m_checkMode || x >= m_checkRect.right) {
        return;
    }
    // Looked up only now, since the owner's handler may have changed the entries or the selection
    // during SetSelection.
    CListEntry* entry = GetSelectedEntry();
    // Only 0 and 1 toggle; an entry with any other check value is selected but keeps that value.
    if (entry != nullptr && (entry->Check() == 0 || entry->Check() == 1)) {
        entry->SetCheck(1 - entry->Check());
        SendToOwner(ListCode::CheckChanged);
        Repaint();
    }
}

void CGdiListbox::SendToOwner(UINT code)
{
    const HWND owner = m_owner != nullptr ? m_owner->GetSafeHwnd() : 0;
    if (owner != 0 && IsWindow(owner)) {
        // Returns only after the owner's handler has finished, so handlers can call back into the
        // list while one of its methods is still running.
        SendMessage(owner, WM_COMMAND, MakeCommandWParam(m_controlId, code), LPARAM(GetSafeHwnd()));
    }
}

void CGdiListbox::PostRowNotify(std::uint32_t buttonId)
{
    const HWND owner = m_owner != nullptr ? m_owner->GetSafeHwnd() : 0;
    const CListEntry* entry = EntryAt(m_selected);
    if (entry == nullptr || owner == 0 || !IsWindow(owner)) {
        return;
    }
    // Taken records are recovered first, so the pool grows only when every record is still in use.
    ReclaimNotifyRecords();
    if (m_notifyFree.empty()) {
        // Each record is allocated on its own, so its address, which travels in the message, stays
        // valid when the vector grows.
        m_notifyRecords.push_back(std::make_unique<ListRowNotify>());
        m_notifyFree.push_back(m_notifyRecords.back().get());
    }
    ListRowNotify& record = *m_notifyFree.back();
    record.header.hwndFrom = GetSafeHwnd();
    record.header.idFrom = m_controlId;
    record.header.code = int(buttonId);
    // The entry's data is copied, so the owner can read it even if the entry is deleted before the
    // message arrives.
    record.index = m_selected;
    record.symbolCellBase = entry->SymbolCellBase();
    record.value = entry->Value();
    record.text = entry->Text();
    // The record leaves the free list only after a successful post; on failure it is still there
    // for the next tap.
    if (!PostMessage(owner, WM_NOTIFY, WPARAM(m_controlId), LPARAM(&record))) {
        return;
    }
    m_notifyFree.pop_back();
    m_notifyPosted.push_back(&record);
    // Messages are taken in the order they were posted: when this note arrives, the owner has
    // taken the notification, and its handler has returned unless it runs a nested loop.
    (void)PostMessage(GetSafeHwnd(), kNotifyTakenMessage, 0, LPARAM(&record));
}

void CGdiListbox::OnNotifyTaken(const ListRowNotify* record)
{
    const auto posted = std::find(m_notifyPosted.begin(), m_notifyPosted.end(), record);
    if (posted == m_notifyPosted.end()) {
        return;
    }
    // Goes to the taken records rather than straight to the free ones, since the owner's handler
    // may still be reading it in a nested loop. The pointer is copied before the erase invalidates
    // the iterator.
    m_notifyTaken.push_back(*posted);
    m_notifyPosted.erase(posted);
    ReclaimNotifyRecords();
}

void CGdiListbox::ReclaimNotifyRecords()
{
    // While the owner is inside a handler the taken records wait; the next tap or the next note
    // tries again.
    if (m_owner != nullptr && m_owner->IsInHandler()) {
        return;
    }
    m_notifyFree.insert(m_notifyFree.end(), m_notifyTaken.begin(), m_notifyTaken.end());
    m_notifyTaken.clear();
}

bool CGdiListbox::OnCommand(UINT id, UINT code, HWND control)
{
    if (code != BN_CLICKED) {
        return CPageBase::OnCommand(id, code, control);
    }
    // The scroll buttons are handled before the general test, because ListButtonFirstCell is used
    // with their ids too.
    if (id == ListButton::ScrollUp) {
        ScrollTo(m_first - 1);
    } else if (id == ListButton::ScrollDown) {
        ScrollTo(m_first + 1);
    } else if (ListButtonFirstCell(id) >= 0) {
        PostRowNotify(id);
    } else {
        return CPageBase::OnCommand(id, code, control);
    }
    return true;
}

LRESULT CGdiListbox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kNotifyTakenMessage) {
        OnNotifyTaken(reinterpret_cast<const ListRowNotify*>(lParam));
        return 0;
    }
    // The second of two quick taps can arrive as a double click, and without this case it would
    // neither select nor toggle.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        OnTouchDown(PointX(lParam), PointY(lParam));
        return 0;
    }
    return CPageBase::OnMessage(message, wParam, lParam);
}
