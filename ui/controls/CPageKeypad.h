#pragma once

// The keypad dialog: a value field showing the text being typed, the keypad, OK and Cancel, and
// a validation hook that colours the value and enables OK. The variants enter an integer
// (CPageKeypadNum02), a fixed-point number (CPageKeypadNum01), a new user name
// (CPageKeypadUserName) and a password (CPageKeypadPassword).
//
// A keypad dialog is a local modal object of the page that needs a value (RunModal gives
// kModalOk or kModalCancel); the caller then reads ValueText. User-interface thread only.

#include "ui/controls/CGdiButton.h"
#include "ui/controls/GdiKeyPadButton.h"
#include "ui/pages/CPageCfgDlgBase.h"
#include "ui/theme/CTextStyle.h"

#include <cstdint>

class CKeypadStyle;

// Validation results: bit 0 accepts the edit, bit 1 marks the value invalid (OK disabled).
namespace KeypadCheck {
inline constexpr int Refused = 0;
inline constexpr int Valid = 1;
inline constexpr int Invalid = 3;
}  // namespace KeypadCheck

class CPageKeypad : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2501;
    static constexpr UINT kKeypadId = 1000;
    static constexpr UINT kValueId = 1001;
    static constexpr int kMasked = 0x100;  // mode bit: the entry shows "*" for each character

    // `mode`: the keypad layout 0 to 5 in the low byte, kMasked for a masked entry.
    CPageKeypad(int mode, int translationIndex, int helpId, WStringView title);

    // Set before the run: the value shown and edited, what the Clear key restores, and the unit
    // text shown behind the value.
    void SetValueText(WStringView text) { m_value = WString(text); }
    void SetInitialText(WStringView text) { m_initial = WString(text); }
    void SetUnitText(WStringView text) { m_unit = WString(text); }
    const WString& ValueText() const { return m_value; }
    const WString& InitialText() const { return m_initial; }
    const WString& UnitText() const { return m_unit; }

    int Mode() const { return m_mode; }
    GdiKeyPadButton& Keypad() { return m_keypad; }
    CGdiButton& ValueField() { return m_field; }
    // Whether the value shows in the invalid style.
    bool IsValueInvalid() const { return m_invalidShown; }

protected:
    // Checks, and may rewrite, the keypad's text and caret: KeypadCheck::Valid in the base.
    virtual int Validate(WString& text, int& caret) { return KeypadCheck::Valid; }
    // The keypad's request before a change; true refuses it (after rewriting the block, see
    // GdiKeyPadButton). The base lets every change pass.
    virtual bool FilterEdit(KeypadNotify& block) { return false; }

    void OnInitPage() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    const CKeypadStyle& KeypadStyle() const { return *m_style; }

private:
    void RunValidation();
    void ShowStyle(bool invalid);

    WString m_value;
    WString m_initial;
    WString m_unit;
    const CKeypadStyle* m_style;
    int m_mode;
    CGdiButton m_field;
    GdiKeyPadButton m_keypad;
    CTextStyle m_valid;
    CTextStyle m_invalid;
    bool m_invalidShown = false;
};
