/*
 * Joins script paths as plain text: "a.txt" under "\Upd\" gives "\Upd\a.txt", and an empty path
 * gives the base folder itself.
 */
#include "updater/CScriptBlock.h"

WString ResolveScriptPath(WStringView baseFolder, WStringView path)
{
    if (!path.empty() && path.front() == u'\\')
        return WString(path);
    return WString(baseFolder) + WString(path);
}

WString WithTrailingBackslash(WStringView path)
{
    WString out(path);
    if (out.empty() || out.back() != u'\\')
        out += u'\\';
    return out;
}
