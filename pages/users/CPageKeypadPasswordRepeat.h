#pragma once

// The second keypad of a new password: OK only for exactly the first entry, also when that
// entry was empty.

#include "ui/controls/CPageKeypadPassword.h"

class CPageKeypadPasswordRepeat final : public CPageKeypadPassword {
public:
    CPageKeypadPasswordRepeat(int helpId, WStringView title, WStringView first);
    ~CPageKeypadPasswordRepeat() override;

protected:
    int Validate(WString& text, int& caret) override;

private:
    WString m_first;
};
