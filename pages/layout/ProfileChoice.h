#pragma once

// The list page of a profile field of the layout copy pages: one row per entry of the field (a
// profile number and its display name, shown as the field shows it) with the profile's symbol, the
// field's profile selected.

#include "platform/text/WideString.h"

class CGdiValueField;
class CPageCfgDlgBase;

// Runs the list over `page`; on OK the field takes the chosen number and true is returned.
bool ChooseProfileInto(CPageCfgDlgBase& page, CGdiValueField& field, WStringView titleKey);
