#pragma once

// Which account may use which operator function, beyond the command state: the least account
// type that opens each configuration page and that runs each service function. The main menu
// and the service menu keep their own rule in the command state (2006 for administrators and
// above, 4040 for the service account); every page that an operator function opens has a row
// here, so that a cell of a stored or imported layout cannot give an account a page that its
// menus would not.

#include <cstdint>

struct AccessRight {
    std::uint32_t id;
    std::int32_t minimumType;  // USER_TYPE_NONE: every account
    bool page;                 // a configuration page opened by the dispatcher
};

// The rows, sorted by identifier.
const AccessRight* AccessRightsBegin();
const AccessRight* AccessRightsEnd();

// The row of an operator function, or nullptr (no condition beyond the command state).
const AccessRight* FindAccessRight(std::uint32_t id);
// Whether an operator function opens a configuration page (or the service menu).
bool IsCommandPage(std::uint32_t id);
// Whether an account of `type` may use the function (true for functions without a row).
bool IsAllowedForAccountType(std::uint32_t id, std::int32_t type);
