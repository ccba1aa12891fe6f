/*
 * Turns the words of a FileAccess command line, handed over one per call, into plain fields for
 * the caller to read afterwards. An error does not stop the parsing: later words still set their
 * fields, while valid stays 0 and errorText keeps the first message.
 */
#include "updater/CFileAccessOptions.h"

#include "platform/text/CaseFold.h"

void CFileAccessOptions::Fail(WString text)
{
    if (valid != 0)
        errorText = std::move(text);
    valid = 0;
}

void CFileAccessOptions::ParseParam(WStringView parameter, bool isOption, bool /*isLast*/)
{
    if (!isOption) {
        // A second plain word is an error, not a replacement of the pattern.
        if (pattern.empty())
            pattern = parameter;
        else
            Fail(u"FileAccess Error: Unknown parameter: " + WString(parameter));
        return;
    }
    if (platform::EqualsNoCase(parameter, u"help") || parameter == u"?")
        help = 1;
    else if (parameter == u"r")
        recursive = 1;
    else if (parameter == u"d")
        removeFolders = 1;
    else if (parameter == u"s")
        sFlag = 1;
    else if (parameter == u"cr")
        failIfExists = 0;
    else if (parameter == u"cn")
        newerOnly = 1;
    else if (parameter.starts_with(u"c:")) {
        // "c:copy" leaves "copy", compared with case, so "c:Copy" is an unknown command.
        const WStringView word = parameter.substr(2);
        if (word == u"copy")
            operation = FileOperation::Copy;
        else if (word == u"delete")
            operation = FileOperation::Delete;
        else if (word == u"move")
            operation = FileOperation::Move;
        else
            Fail(u"FileAccess Error: Unknown command: " + WString(word));
    } else {
        Fail(u"FileAccess Error: Unknown parameter: " + WString(parameter));
    }
}
