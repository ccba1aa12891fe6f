// The version-record reader takes executables from update packages: it must never read outside
// the image, whatever the image holds.
#include "platform/sys/VersionRecord.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto record = platform::ParseVersionRecord({data, size});
    if (record) {
        (void)record->Major();
        (void)record->String(u"ProductVersion");
    }
    return 0;
}
