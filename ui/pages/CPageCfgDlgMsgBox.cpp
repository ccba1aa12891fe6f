/*
 * Shows a text and a chosen set of buttons in dialog layout 0. The constructor turns the flags
 * into button modes, look and background before the window exists; OnInitPage then creates the
 * text and, where chosen, the extra button, and OnPaintPage draws the text.
 */
#include "ui/pages/CPageCfgDlgMsgBox.h"

#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/util/CFolderTable.h"
#include "platform/ui/WindowApi.h"
#include "ui/theme/CImageRef.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr std::uint32_t kTextStyle = 9;  // "Button.TextStatic"

CThemeNode BoxNode(std::string_view name) { return CThemeNode(ThemeLayouts().Database(), name); }

}  // namespace

// NodeName reads m_flags while the members are still being initialised, so m_flags has to stay
// declared before m_textButton.
CPageCfgDlgMsgBox::CPageCfgDlgMsgBox(WStringView title, WStringView text, std::uint32_t flags)
    : CPageCfgDlgBase(0, kMessageBoxId, 0, title),
      m_flags(flags),
      m_text(text),
      m_textButton(kTextStyle | ButtonStyle::Visible, BoxNode(NodeName()).Child(".Text")),
      m_extra(ButtonStyle::Visible)
{
    SetLevel(kPageLevelMessageBox);
    // Flags 0x1F, for example, mask to 15 and leave only the extra button, with the error look
    // besides; values 1 to 12 keep the visible OK and Cancel of the base.
    switch (flags & MsgBoxFlags::ButtonMask) {
    case MsgBoxFlags::OkOnly:
        SetCancelMode(ButtonMode::None);
        break;
    case MsgBoxFlags::NoButtons:
        SetOkMode(ButtonMode::None);
        SetCancelMode(ButtonMode::None);
        break;
    case MsgBoxFlags::CancelOnly:
        SetOkMode(ButtonMode::None);
        break;
    case MsgBoxFlags::ExtraOnly:
        SetOkMode(ButtonMode::None);
        SetCancelMode(ButtonMode::None);
        m_extraId = kMessageExtraId;
        break;
    default:
        break;
    }
    const CImageRef background(Folder::Theme, BoxNode(NodeName()).Child(".Bkgnd.Image"));
    // A look without an image file keeps the layout's background.
    if (background.HasFile()) {
        SetBackground(background.GetFileName());
    }
}

std::string_view CPageCfgDlgMsgBox::NodeName() const
{
    return (m_flags & MsgBoxFlags::ErrorLook) != 0 ? "Layout.CfgDlg.MsgBox.Error" : "Layout.CfgDlg.MsgBox.Default";
}

WString CPageCfgDlgMsgBox::ShownText() const
{
    return (m_flags & MsgBoxFlags::KeepLineFeeds) != 0 ? LookupText(m_text) : GetText(m_text);
}

void CPageCfgDlgMsgBox::OnInitPage()
{
    const WString shown = ShownText();
    // Only a text that breaks its lines becomes a multi-line label; any other stays on one line.
    m_textButton.Options().multiLine = shown.find(u'\n') != WString::npos;
    (void)m_textButton.CreateWithText(*this, 0, shown, kMessageTextId);
    if (m_extraId != 0) {
        const POINT at = Layout().cancelTopLeft;
        (void)m_extra.CreateAt(*this, at.x, at.y, m_extraId);
    }
}

void CPageCfgDlgMsgBox::OnPaintPage(platform::CDC& dc) { m_textButton.Paint(dc); }

void CPageCfgDlgMsgBox::SetMessageText(WStringView text)
{
    m_text = WString(text);
    m_textButton.SetText(ShownText());
    // Before creation the text is only stored, and OnInitPage looks it up again. A null window
    // must not reach InvalidateRect, which in Win32 would redraw all windows.
    if (GetSafeHwnd() != 0) {
        (void)platform::InvalidateRect(GetSafeHwnd(), nullptr, false);
    }
}
