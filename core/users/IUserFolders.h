#pragma once

// Where an account's files lie: the user store answers it, the profiles ask it for the folder of
// their owner's pair.

#include "platform/text/WideString.h"

class IUserFolders {
public:
    virtual ~IUserFolders() = default;
    // The account's folder (ending with a backslash); empty for an unknown name or an account
    // without a folder. The empty name is the default user.
    virtual WString GetUserFolder(WStringView name) const = 0;
};
