#pragma once

// The password keypad dialog: a masked entry on the first alphanumeric keypad; with an expected
// text, OK only once the entry matches it exactly.

#include "ui/controls/CPageKeypad.h"

class CPageKeypadPassword : public CPageKeypad {
public:
    CPageKeypadPassword(int helpId, WStringView title);

    // Empty (the default): every entry is valid.
    void SetExpectedText(WStringView text) { m_expected = WString(text); }

protected:
    int Validate(WString& text, int& caret) override;

private:
    WString m_expected;
};
