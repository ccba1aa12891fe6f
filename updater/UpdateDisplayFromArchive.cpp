#include "updater/UpdateDisplayFromArchive.h"

// The package reader is not part of this build yet: the command reports that and fails, so a
// script takes its failure branch instead of believing the display was updated.
int UpdateDisplayFromArchive(IUpdateHost& host, WStringView source, WStringView /*destination*/, bool /*newerOnly*/,
                             IFileTimes& /*times*/)
{
    host.PostLine(u"Can't update display: display packages are not supported yet: " + WString(source));
    return 0;
}
