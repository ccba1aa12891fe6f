/*
 * Shows the two texts of an error layout and lets the operator type each one on a modal keypad. A
 * click on a field passes the matching string of the layout by reference to Type, which overwrites
 * it on the keypad's OK and redraws both fields through ShowTexts. The strings change at once, not
 * when this page closes, so undoing them is up to the owner of the layout.
 */
#include "pages/layout/CPageCfgDlgLayoutErrorRen.h"

#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "ui/controls/CPageKeypad.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr std::uint32_t kValueStyle = 6;
constexpr int kAlphaKeypad = 0;

CThemeNode PageNode() { return CThemeNode(ThemeLayouts().Database(), CPageCfgDlgLayoutErrorRen::kNode); }

// The default wording is for display only: the stored string stays empty, so an empty text can
// still be told from a typed one.
WString Shown(const WString& text) { return text.empty() ? GetText(u"@Text.Entry.Default") : text; }

}  // namespace

CPageCfgDlgLayoutErrorRen::CPageCfgDlgLayoutErrorRen(CErrorLayout& layout, WStringView subtitle)
    : CPageCfgDlgBase(2, kDialogId, kDialogId, u""),
      m_layout(layout),
      m_title(1001, 1002, PageNode().Child(".Info"), kValueStyle, ButtonStyle::Visible),
      m_description(1003, 1004, PageNode().Child(".Description"), kValueStyle, ButtonStyle::Visible)
{
    SetSubtitleText(subtitle);
    m_title.SetKind(ValueKind::FreeText);
    m_description.SetKind(ValueKind::FreeText);
    m_description.ValueButton().Options().fixedFontSize = true;
}

void CPageCfgDlgLayoutErrorRen::OnInitPage()
{
    (void)m_title.Create(*this, GetText(u"@CfgDlg.LayoutErrorRen.Info"));
    (void)m_description.Create(*this, GetText(u"@CfgDlg.LayoutErrorRen.Description"));
    ShowTexts();
}

void CPageCfgDlgLayoutErrorRen::ShowTexts()
{
    m_title.SetText(Shown(m_layout.m_title));
    m_description.SetText(Shown(m_layout.m_infoText));
}

void CPageCfgDlgLayoutErrorRen::OnPaintPage(platform::CDC& dc)
{
    m_title.Paint(dc);
    m_description.Paint(dc);
}

bool CPageCfgDlgLayoutErrorRen::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED && id == m_title.ValueId()) {
        Type(m_layout.m_title, u"@CfgDlg.LayoutErrorRen.Info.Title");
        return true;
    }
    if (code == BN_CLICKED && id == m_description.ValueId()) {
        Type(m_layout.m_infoText, u"@CfgDlg.LayoutErrorRen.Description.Title");
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

// The keypad starts from the stored text rather than the displayed one, so an empty title opens an
// empty keypad, not one holding the default wording. Leaving it without OK keeps the string, and
// confirming an empty text brings the default wording back.
void CPageCfgDlgLayoutErrorRen::Type(WString& text, const char16_t* titleKey)
{
    CPageKeypad keypad(kAlphaKeypad, 0, HelpId(), GetTitleText() + u" : " + GetText(titleKey));
    keypad.SetValueText(text);
    keypad.SetInitialText(text);
    if (keypad.RunModal(GetSafeHwnd()) == kModalOk) {
        text = keypad.ValueText();
        ShowTexts();
    }
}
