/*
 * Ties a function command to its content id row and composes the display name that profiles use as
 * well.
 */
#include "core/profiles/CFunctionKey.h"

#include "core/ContentIdTable.h"
#include "core/texts/Texts.h"

CFunctionKey::CFunctionKey(std::uint32_t contentId, std::string key)
    : m_contentId(contentId), m_info(FindContentId(contentId)), m_key(std::move(key))
{
    // Longer keys are cut to the seven characters that m_key may hold.
    if (m_key.size() > 7) {
        m_key.resize(7);
    }
}

WString CFunctionKey::GetDisplayText(int style) const { return ComposeDisplayName(style, m_name, m_contentId); }

WString ComposeDisplayName(int style, const WString& ownName, std::uint32_t contentId)
{
    if (style == 1) {
        return ownName;
    }
    const ContentIdInfo* info = FindContentId(contentId);
    // An id without a row or label key gives an empty label instead of failing.
    const WString label = info != nullptr && info->labelKey != nullptr ? GetText(info->labelKey) : WString();
    if (style == 2) {
        return ownName.empty() ? label : ownName;
    }
    if (style == 3 && !ownName.empty()) {
        // The label "Copy" and the name "Mine" give "Copy (Mine)".
        return label + u" (" + ownName + u")";
    }
    return label;
}
