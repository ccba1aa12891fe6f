/*
 * Sorts each parameter of the Settings command by its prefix into the operation, the key or the
 * value; whatever fits none of these goes to Fail.
 */
#include "updater/CSettingsOptions.h"

#include "platform/text/CaseFold.h"

void CSettingsOptions::Fail(WString text)
{
    // Only the first error keeps its text; parsing goes on after it, so later options still fill
    // their fields.
    if (valid != 0)
        errorText = std::move(text);
    valid = 0;
}

void CSettingsOptions::ParseParam(WStringView parameter, bool isOption, bool /*isLast*/)
{
    if (isOption && parameter.starts_with(u"c:")) {
        // The prefix must be in lower case, the word behind it need not be: "c:Write_New" gives
        // WriteNew.
        const WStringView word = parameter.substr(2);
        if (platform::EqualsNoCase(word, u"write_always"))
            operation = SettingsOperation::WriteAlways;
        else if (platform::EqualsNoCase(word, u"write_modify"))
            operation = SettingsOperation::WriteModify;
        else if (platform::EqualsNoCase(word, u"write_new"))
            operation = SettingsOperation::WriteNew;
        else if (platform::EqualsNoCase(word, u"remove"))
            operation = SettingsOperation::Remove;
        else
            Fail(u"Settings Error: Unknown command: " + WString(word));
    } else if (isOption && parameter.starts_with(u"l:")) {
        key = parameter.substr(2);
    } else if (isOption && parameter.starts_with(u"v:")) {
        value = parameter.substr(2);
    } else {
        Fail(u"Settings Error: Unknown parameter: " + WString(parameter));
    }
}
