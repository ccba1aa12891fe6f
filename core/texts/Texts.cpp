/*
 * Resolves texts and "@" language keys into strings to show: LookupText asks the current language
 * database, and GetText passes its answer through FlattenText.
 */
#include "core/texts/Texts.h"

#include "core/texts/CTextResources.h"

WString LookupText(WStringView key)
{
    // The empty text is tested first because front() needs at least one character.
    if (key.empty() || key.front() != u'@') {
        return WString(key);
    }
    const CTextResources* texts = CTextResources::Current();
    if (texts == nullptr) {
        return {};
    }
    return WString(texts->FindText(key));
}

WString FlattenText(WStringView text)
{
    WString result(text);
    for (WChar& ch : result) {
        if (ch == u'\n') {
            ch = u' ';
        }
    }
    return result;
}

WString GetText(WStringView key) { return FlattenText(LookupText(key)); }

WString CopyText(WStringView text) { return WString(text); }

bool IsLanguageLoaded()
{
    const CTextResources* texts = CTextResources::Current();
    return texts != nullptr && texts->IsLoaded();
}
