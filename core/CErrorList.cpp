/*
 * Keeps the ink conditions and tells the windows about changes by posted commands. OnInkLevel adds
 * an item for a low level and then runs Update, in which each item reads its level again and
 * resolved ones are dropped. Add and Update both work out the worst level before they notify the
 * list window.
 */
#include "core/CErrorList.h"

#include "core/IWindowMessenger.h"
#include "core/texts/Texts.h"

namespace {

// First index is the kind, second the level, so the order must follow the ERROR_KIND and
// ERROR_LEVEL values.
const WChar* const kInkTexts[2][3] = {
    {u"@ErrorLevel.InkImprinter.Error.Text", u"@ErrorLevel.InkImprinter.Warning.Text", u"@ErrorLevel.Resolved"},
    {u"@ErrorLevel.InkEndorser.Error.Text", u"@ErrorLevel.InkEndorser.Warning.Text", u"@ErrorLevel.Resolved"},
};

}  // namespace

std::int32_t CErrorItem::GetSeverity() const
{
    // Turns the scale round: levels fall with urgency (error is 0), severities rise with it (error
    // is 2).
    switch (m_level) {
    case ERROR_LEVEL_ERROR:
        return 2;
    case ERROR_LEVEL_WARNING:
        return 1;
    default:
        return 0;
    }
}

CInkItem::CInkItem(std::int32_t kind, bool isError, IInkStatus* ink)
    : CErrorItem(kind, isError ? ERROR_LEVEL_ERROR : ERROR_LEVEL_WARNING), m_ink(ink)
{
}

void CInkItem::GetItemText(WString& out) const
{
    // Any kind but the endorser reads as imprinter and a level outside 0 to 2 as resolved, which
    // keeps both indices inside the table.
    const int kind = m_kind == ERROR_KIND_INK_ENDORSER ? 1 : 0;
    const int level = m_level >= 0 && m_level <= 2 ? m_level : ERROR_LEVEL_RESOLVED;
    out = GetText(kInkTexts[kind][level]);
}

int CInkItem::Action(HWND parent)
{
    if (m_ink != nullptr) {
        m_ink->OpenInkLevelPage(parent);
    }
    return 0;
}

int CInkItem::Refresh()
{
    // Without an ink source the level counts as 0, so the item stays as an error. Otherwise 10
    // resolves it, 9 to 1 make a warning and 0 an error.
    const std::int32_t percent = m_ink != nullptr ? m_ink->GetInkLevel(m_kind) : 0;
    if (percent > kInkWarningPercent) {
        m_level = ERROR_LEVEL_RESOLVED;
        return 1;
    }
    m_level = percent > 0 ? ERROR_LEVEL_WARNING : ERROR_LEVEL_ERROR;
    return 0;
}

void CErrorList::Add(std::unique_ptr<CErrorItem> item)
{
    if (item == nullptr) {
        return;
    }
    // The old item goes before the place is sought. One match is enough, as this step keeps each
    // kind unique.
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if ((*it)->GetKind() == item->GetKind()) {
            m_items.erase(it);
            break;
        }
    }
    auto position = m_items.begin();
    while (position != m_items.end()) {
        const CErrorItem& other = **position;
        // Stops at the first item that is less urgent, or equally urgent with a higher kind. An
        // imprinter warning (level 1, kind 0) thus goes behind an endorser error (0, 1) but ahead
        // of an endorser warning (1, 1).
        if (other.GetLevel() > item->GetLevel() ||
            (other.GetLevel() == item->GetLevel() && other.GetKind() > item->GetKind())) {
            break;
        }
        ++position;
    }
    m_items.insert(position, std::move(item));
    WorkOutWorstLevel();
    NotifyListWindow();
}

void CErrorList::Update()
{
    bool removed = false;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if ((*it)->Refresh() == 1) {
            it = m_items.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    WorkOutWorstLevel();
    if (removed) {
        NotifyListWindow();
    }
}

void CErrorList::OnInkLevel(std::int32_t kind, std::int32_t percent, IInkStatus* ink)
{
    if (percent <= kInkWarningPercent) {
        const bool isError = percent == 0;
        if (kind == ERROR_KIND_INK_ENDORSER) {
            Add(std::make_unique<CInkEndorserItem>(isError, ink));
        } else {
            Add(std::make_unique<CInkImprinterItem>(isError, ink));
        }
    }
    // Also runs for a level above the limit, which is how a refilled ink's item leaves the list.
    // Items ask `ink` and not `percent`, so the source has to hold the new level already.
    Update();
}

void CErrorList::WorkOutWorstLevel()
{
    std::int32_t worst = 0;
    for (const auto& item : m_items) {
        if (item->GetLevel() == ERROR_LEVEL_ERROR) {
            worst = 2;
            break;
        }
        if (item->GetLevel() == ERROR_LEVEL_WARNING) {
            worst = 1;
        }
    }
    // Posts only on a change, so repeated ink reports do not flood the main window. The new value
    // is stored first and is kept even without a messenger.
    if (worst != m_worstLevel) {
        m_worstLevel = worst;
        if (m_messenger != nullptr) {
            m_messenger->PostToMainWindow(CmdId::ErrorLevelChanged, 0);
        }
    }
}

void CErrorList::NotifyListWindow()
{
    if (m_listWindow != 0 && m_messenger != nullptr) {
        m_messenger->PostToWindow(m_listWindow, CmdId::ErrorListChanged, 0);
    }
}
