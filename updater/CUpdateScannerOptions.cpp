/*
 * Records the two switches in either letter case and keeps the text of the first unknown option
 * only, while later options are still read.
 */
#include "updater/CUpdateScannerOptions.h"

#include "platform/text/CaseFold.h"

void CUpdateScannerOptions::ParseParam(WStringView parameter, bool isOption, bool /*isLast*/)
{
    if (!isOption)
        return;
    if (platform::EqualsNoCase(parameter, u"f")) {
        force = true;
    } else if (platform::EqualsNoCase(parameter, u"q")) {
        query = true;
    } else if (valid) {
        valid = false;
        errorText = u"UpdateScanner Error: Unknown parameter: " + WString(parameter);
    }
}
