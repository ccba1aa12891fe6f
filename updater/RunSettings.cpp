#include "updater/RunSettings.h"

#include "updater/CSettingsOptions.h"
#include "updater/ParseCommandString.h"

#include "foundation/files/CConfigFile.h"
#include "platform/fs/Win32Error.h"

int RunSettings(IUpdateHost& host, WStringView commandLine)
{
    CSettingsOptions options;
    if (!ParseCommandString(commandLine, options)) {
        host.PostLine(u"Settings Error: Command line too long.");
        return 0;
    }
    if (options.valid == 0) {
        host.PostLine(options.errorText);
        return 0;
    }
    if (options.operation == SettingsOperation::None)
        return 1;
    // A line without a key would be written as "=value", which no reader takes back.
    if (options.key.empty()) {
        host.PostLine(u"Settings Error: No key given.");
        return 0;
    }

    const WString path(kInstallationSettingsPath);
    CConfigFile settings(ProgramFlavor::Updater);
    // A missing file starts empty and is created by the save. A file that is there but cannot be
    // read is left alone: saving over it would keep only this one key.
    if (!settings.Load(path) && settings.LastLoadError() != 0 && !platform::IsMissingError(settings.LastLoadError())) {
        PostLineFormat(host, u"[%08X] Can't read: %s", settings.LastLoadError(), path);
        return 0;
    }
    const bool exists = settings.HasKey(options.key);
    switch (options.operation) {
    case SettingsOperation::WriteAlways:
        settings.SetText(options.key, options.value);
        break;
    case SettingsOperation::WriteModify:
        if (exists)
            settings.SetText(options.key, options.value);
        break;
    case SettingsOperation::WriteNew:
        if (!exists)
            settings.SetText(options.key, options.value);
        break;
    case SettingsOperation::Remove:
        (void)settings.RemoveKey(options.key);
        break;
    case SettingsOperation::None:
        break;
    }
    if (!settings.Save(path)) {
        PostLineFormat(host, u"[%08X] Can't save: %s", settings.LastSaveError(), path);
        return 0;
    }
    return 1;
}
