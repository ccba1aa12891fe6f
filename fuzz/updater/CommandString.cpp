// Splits arbitrary UTF-16 text as a script command's options and feeds it to every option class
// and to the Updater's own command line.

#include "updater/CFileAccessOptions.h"
#include "updater/CIpAddressOptions.h"
#include "updater/CSettingsOptions.h"
#include "updater/CUpdaterCommandLineInfo.h"
#include "updater/ParseCommandString.h"

#include "platform/text/Encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const WString text = platform::Utf16LeToWide(std::span<const std::uint8_t>(data, size));
    std::size_t units = 0;
    // Splitting may drop separators but must not invent text: the parameters together can hold at
    // most as many units as the input. From 10 units, parameters of 4 and 5 pass, while a sum of
    // 11 aborts.
    for (const WString& parameter : SplitCommandString(text))
        units += parameter.size();
    if (units > text.size())
        std::abort();

    CFileAccessOptions fileAccess;
    CIpAddressOptions ipAddress;
    CSettingsOptions settings;
    CUpdaterCommandLineInfo commandLine;
    // The length alone decides the return value, so each option class must give the same answer.
    // Unusable options show in the valid and errorText members instead.
    const bool fits = text.size() <= kMaxCommandLine;
    if (ParseCommandString(text, fileAccess) != fits || ParseCommandString(text, ipAddress) != fits ||
        ParseCommandString(text, settings) != fits || ParseCommandString(text, commandLine) != fits)
        std::abort();
    // An error text must be present exactly when valid is 0. Equal sides mean a breach: valid 0
    // with an empty text compares true with true and aborts.
    if ((fileAccess.valid == 0) == fileAccess.errorText.empty() ||
        (ipAddress.valid == 0) == ipAddress.errorText.empty() || (settings.valid == 0) == settings.errorText.empty())
        std::abort();
    return 0;
}
