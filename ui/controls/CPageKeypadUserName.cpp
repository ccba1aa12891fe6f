/*
 * Keeps OK disabled until the user store accepts the name, without refusing any edit.
 */
#include "ui/controls/CPageKeypadUserName.h"

#include "core/CSystem.h"

namespace {

constexpr int kPathLayout = 3;

}  // namespace

CPageKeypadUserName::CPageKeypadUserName(int helpId, WStringView title) : CPageKeypad(kPathLayout, 0, helpId, title) {}

int CPageKeypadUserName::Validate(WString& text, int& caret)
{
    // Invalid still accepts the edit, so a blank can be typed in the middle of a name although it
    // disables OK for the moment.
    if (text.empty() || text.back() == u' ') {
        return KeypadCheck::Invalid;
    }
    const CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return KeypadCheck::Invalid;
    }
    return const_cast<CSystem*>(system)->Users().CheckNewAccountName(text) == AccountNameCheck::Ok
               ? KeypadCheck::Valid
               : KeypadCheck::Invalid;
}
