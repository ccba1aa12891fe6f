/*
 * Loads the update script from the first candidate folder that yields one, and records that folder
 * with the text.
 */
#include "updater/UpdateScript.h"

#include "foundation/files/CTextFile.h"

namespace {

bool LoadFrom(WStringView folder, WStringView name, UpdateScript& script)
{
    CTextFile file(ProgramFlavor::Updater);
    if (!file.Load(WString(folder) + WString(name)))
        return false;
    // Reached only after a successful load, so a folder without a script leaves the caller's
    // struct unchanged.
    script.text = file.Text();
    script.baseFolder = folder;
    return true;
}

}  // namespace

bool LoadUpdateScript(bool restartMode, UpdateScript& script)
{
    if (restartMode)
        return LoadFrom(kRestartScriptFolder, kRestartScriptName, script);
    for (WStringView folder : kStickScriptFolders)
        if (LoadFrom(folder, kStickScriptName, script))
            return true;
    return false;
}
