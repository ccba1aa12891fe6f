#pragma once

// The rule for account names. An account's name becomes the name of its folder in the users
// folder (blanks turned into "_") and of its log-on file on a USB stick, so a name must never
// lead out of that folder or clash with another account's folder.

#include "platform/text/WideString.h"

// False for names that are empty, "." or "..", hold any of \ / : * ? " < > | or a control
// character, begin or end with a blank or a dot, or equal "Default" without regard to case (the
// default user's folder).
bool IsSafeAccountName(WStringView name);
// The folder name of a created account: the name with every blank replaced by "_".
WString AccountFolderName(WStringView name);
