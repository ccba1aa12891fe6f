#pragma once

// The keypad dialog of a new user name (the path keypad): OK only for a name that the user
// store would take as a new account.

#include "ui/controls/CPageKeypad.h"

class CPageKeypadUserName : public CPageKeypad {
public:
    CPageKeypadUserName(int helpId, WStringView title);

protected:
    // Invalid for an empty name, a name ending in a blank, and every name the user store refuses
    // for a new account (taken, also in another letter case or with "_" for a blank, or one that
    // would leave the users' folder).
    int Validate(WString& text, int& caret) override;
};
