/*
 * Decides whether an error layout serves a given code and composes the texts shown with it. The
 * operator's own title and information text take precedence; otherwise the text table is asked
 * with keys built from the codes, and a default comes last.
 */
#include "core/profiles/CErrorLayout.h"

#include "core/texts/Texts.h"

namespace {

WString Decimal(std::uint32_t value)
{
    // The digits are plain ASCII, so copying them one by one into wide characters is exact.
    const std::string digits = std::to_string(value);
    return WString(digits.begin(), digits.end());
}

WString CodeTitleKey(std::uint32_t code) { return u"@ErrorCode." + Decimal(code) + u".Title"; }

constexpr WStringView kDefaultTitleKey = u"@ErrorCode.Default.Title";

}  // namespace

CErrorLayout::CErrorLayout() : m_menuButtons{2004, 2005}, m_stateDisplays{0, 4804, 4801, 4802, 4808, 4807, 4803} {}

// A listed code gives a higher result than a layout open to any code, so the more specific match
// has the greater number.
int CErrorLayout::MatchCode(std::uint32_t code) const
{
    if (m_codes.IsEmpty()) {
        return 1;
    }
    for (std::uint32_t listed : m_codes) {
        if (listed == code) {
            return 2;
        }
    }
    return 0;
}

bool CErrorLayout::HasContentId(std::uint32_t id) const
{
    for (const CContentCells& page : m_pages) {
        if (page.Contains(id)) {
            return true;
        }
    }
    return false;
}

WString CErrorLayout::GetTitle() const
{
    if (!m_title.empty()) {
        return m_title;
    }
    // The codes are tried in list order, and those without a title text are skipped.
    for (std::uint32_t code : m_codes) {
        WString text = GetText(CodeTitleKey(code));
        if (!text.empty()) {
            return text;
        }
    }
    return GetText(kDefaultTitleKey);
}

WString CErrorLayout::FormatCodeTitle(std::uint32_t code, std::uint32_t subCode) const
{
    WString title = m_title;
    if (title.empty()) {
        // The title comes from the code passed in, not from the layout's list as in GetTitle.
        title = GetText(CodeTitleKey(code));
    }
    if (title.empty()) {
        title = GetText(kDefaultTitleKey);
    }
    // With the title "Jam", code 12 and sub-code 3 give "Jam: 12.3", and sub-code 0 gives "Jam:
    // 12".
    title.append(u": ").append(Decimal(code));
    if (subCode != 0) {
        title.append(u".").append(Decimal(subCode));
    }
    return title;
}

WString CErrorLayout::GetInfoText(std::uint32_t code, std::uint32_t subCode, WStringView defaultText) const
{
    if (!m_infoText.empty()) {
        return m_infoText;
    }
    // Code 12 with sub-code 0 reads "@ErrorCode.12.1.Info", the same text as sub-code 1.
    WString text = LookupText(u"@ErrorCode." + Decimal(code) + u"." + Decimal(subCode == 0 ? 1 : subCode) + u".Info");
    if (!text.empty()) {
        return text;
    }
    return WString(defaultText);
}

WString CErrorLayout::FormatErrorImageName(std::uint32_t code, std::uint32_t subCode)
{
    // Sub-code 0 stays 0 here, unlike in GetInfoText: code 12 gives "Errors\12_0.vod".
    return u"Errors\\" + Decimal(code) + u"_" + Decimal(subCode) + u".vod";
}

bool CErrorLayout::Differs(const CErrorLayout& other) const
{
    // Equal counts are established first, so the loops below can index both lists with one range.
    // They compare by position: the same codes in another order count as a difference.
    if (m_title != other.m_title || m_infoText != other.m_infoText || m_codes.Count() != other.m_codes.Count() ||
        m_pages.Count() != other.m_pages.Count()) {
        return true;
    }
    for (std::int32_t i = 0; i < m_codes.Count(); ++i) {
        if (m_codes[i] != other.m_codes[i]) {
            return true;
        }
    }
    for (std::int32_t i = 0; i < m_pages.Count(); ++i) {
        if (!(m_pages[i] == other.m_pages[i])) {
            return true;
        }
    }
    return false;
}
