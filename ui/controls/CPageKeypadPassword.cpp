/*
 * Accepts every edit but disables OK while a non-empty expected text differs from the entry.
 */
#include "ui/controls/CPageKeypadPassword.h"

CPageKeypadPassword::CPageKeypadPassword(int helpId, WStringView title) : CPageKeypad(kMasked | 0, 0, helpId, title) {}

int CPageKeypadPassword::Validate(WString& text, int& caret)
{
    return !m_expected.empty() && text != m_expected ? KeypadCheck::Invalid : KeypadCheck::Valid;
}
