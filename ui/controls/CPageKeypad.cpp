/*
 * Runs a dialog in which a keypad edits a text, a field mirrors it, and a check decides how the
 * field looks and whether OK works. The keypad holds the text and caret while the dialog is open.
 * It sends WM_NOTIFY before a change, which FilterEdit answers, and WM_COMMAND after it, which
 * leads to RunValidation. That method gives copies to Validate, then either rolls the keypad back
 * or passes the result on to the field, m_value and OK.
 */
#include "ui/controls/CPageKeypad.h"

#include "platform/ui/WindowApi.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr std::uint32_t kTextEditStyle = 8;  // "Button.TextEdit"

}  // namespace

CPageKeypad::CPageKeypad(int mode, int translationIndex, int helpId, WStringView title)
    : CPageCfgDlgBase(0, kDialogId, helpId, title),
      m_style(&ThemeLayouts().KeypadStyle(mode & 0xFF)),
      m_mode(mode),
      m_field(kTextEditStyle | ButtonStyle::Visible, m_style->valueImage),
      m_keypad(mode & 0xFF, translationIndex)
{
    m_field.Options().editMode = true;
    m_field.Options().password = (mode & kMasked) != 0;
    m_valid = m_field.HeightStyle().State(ButtonState::Default).text;
    m_valid.Overlay(m_style->valueText);
    m_invalid = m_field.HeightStyle().State(ButtonState::Default).text;
    m_invalid.Overlay(m_style->illegalValueText);
}

void CPageKeypad::OnInitPage()
{
    m_keypad.SetResetText(m_initial);
    m_keypad.SetText(m_value);
    // SetText clamps the caret but does not move it, so a new keypad's caret would stay at 0; this
    // puts it behind the last character.
    m_keypad.SetCaret(int(m_value.size()));
    const RECT& rect = m_style->rect;
    (void)m_keypad.Create(*this, rect.left, rect.top, rect.right, rect.bottom, kKeypadId);
    (void)m_field.CreateWithText(*this, kValueId, std::nullopt);
    m_field.SetTextAndNumber(m_value, int(m_value.size()));
    m_field.SetSuffix(m_unit);
    RunValidation();
}

void CPageKeypad::OnPaintPage(platform::CDC& dc) { m_field.Paint(dc); }

void CPageKeypad::ShowStyle(bool invalid)
{
    m_invalidShown = invalid;
    const CTextStyle& style = invalid ? m_invalid : m_valid;
    m_field.HeightStyle().State(ButtonState::Default).text = style;
    m_field.HeightStyle().State(ButtonState::Pressed).text = style;
}

void CPageKeypad::RunValidation()
{
    WString text = m_keypad.Text();
    int caret = m_keypad.Caret();
    const int result = Validate(text, caret);
    // Without bit 0 the edit is undone in the keypad, while m_value and the field still hold the
    // previous text.
    if ((result & 1) == 0) {
        m_keypad.RestoreLast();
        return;
    }
    // A rewritten text goes back as the new accepted state, and before the caret, because SetCaret
    // clamps to the text's length.
    if (text != m_keypad.Text() || caret != m_keypad.Caret()) {
        m_keypad.SetText(text);
        m_keypad.SetCaret(caret);
    }
    const bool invalid = (result & 2) != 0;
    ShowStyle(invalid);
    m_field.SetTextAndNumber(text, caret);
    if (m_field.GetSafeHwnd() != 0) {
        platform::InvalidateRect(m_field.GetSafeHwnd(), nullptr, false);
    }
    // Stored even when invalid, so ValueText may hold such a text after a cancel.
    m_value = text;
    OkButton().Enable(!invalid);
}

bool CPageKeypad::OnCommand(UINT id, UINT code, HWND control)
{
    if (id == kKeypadId && code == kKeypadChanged) {
        RunValidation();
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

LRESULT CPageKeypad::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && wParam == kKeypadId && lParam != 0) {
        // lParam points to the keypad's own block, so what FilterEdit writes there reaches the
        // keypad when the call returns.
        auto& block = *reinterpret_cast<KeypadNotify*>(lParam);
        return block.header.code == kKeypadNotifyCode && FilterEdit(block) ? 1 : 0;
    }
    return CPageCfgDlgBase::OnMessage(message, wParam, lParam);
}
