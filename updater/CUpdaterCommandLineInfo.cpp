/*
 * Turns each option into a field by its prefix and derives the program's folder from the module
 * path.
 */
#include "updater/CUpdaterCommandLineInfo.h"

void CUpdaterCommandLineInfo::ParseParam(WStringView parameter, bool isOption, bool /*isLast*/)
{
    if (!isOption)
        return;
    // Only the beginning counts, so "new" matches "ne"; the first match wins.
    if (parameter.starts_with(u"pid:"))
        ReadUnsigned(parameter.substr(4), callerProcessId);
    else if (parameter.starts_with(u"si"))
        baseOnly = 1;
    else if (parameter.starts_with(u"noip"))
        ipChangeAllowed = 0;
    else if (parameter.starts_with(u"ne"))
        newerOnly = 1;
    else if (parameter.starts_with(u"ludp"))
        linkLog = 1;
    else if (parameter.starts_with(u"reboot:"))
        ReadUnsigned(parameter.substr(7), restartValue);
}

void CUpdaterCommandLineInfo::SetProgramFolderFromModule(WStringView modulePath)
{
    const std::size_t last = modulePath.rfind(u'\\');
    // For "\Windows\Updater.exe" last is 8, and the 9 characters kept are "\Windows\"; a path
    // without a backslash gives an empty folder.
    programFolder = last == WStringView::npos ? WString() : WString(modulePath.substr(0, last + 1));
}
