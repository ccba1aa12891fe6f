/*
 * Accepts the repeated password only if it equals the first one character for character, and
 * overwrites its own copy of the first when the page is destroyed.
 */
#include "pages/users/CPageKeypadPasswordRepeat.h"

#include "pages/users/SecretText.h"

CPageKeypadPasswordRepeat::CPageKeypadPasswordRepeat(int helpId, WStringView title, WStringView first)
    : CPageKeypadPassword(helpId, title), m_first(first)
{
}

CPageKeypadPasswordRepeat::~CPageKeypadPasswordRepeat() { ClearSecret(m_first); }

int CPageKeypadPasswordRepeat::Validate(WString& text, int& caret)
{
    return text == m_first ? KeypadCheck::Valid : KeypadCheck::Invalid;
}
