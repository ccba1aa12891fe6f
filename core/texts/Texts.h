#pragma once

// The one way the program turns a text or "@" language key into the text shown. Keys are looked
// up in the current language database (the CTextResources made current by the system object);
// without one, or for a missing key, a key gives the empty text, never the key itself.

#include "platform/text/WideString.h"

// A text beginning with "@": its text in the current language (empty when missing); any other
// text unchanged. Every line feed of the result becomes a blank.
WString GetText(WStringView key);
// The same without replacing line feeds, for texts drawn over several lines.
WString LookupText(WStringView key);
// No lookup: line feeds become blanks.
WString FlattenText(WStringView text);
// The text unchanged.
WString CopyText(WStringView text);
// Whether a language database is loaded now (stored error codes are checked against it only
// then).
bool IsLanguageLoaded();
