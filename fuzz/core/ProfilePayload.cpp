// Reads arbitrary bytes as a stored profile (keyed record or older fixed layout): the reader must
// stay inside the payload and never build records without end, and what it read must write and
// read back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/profiles/CProfileData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's size, so that a read past the end is caught.
    const std::vector<std::uint8_t> payload(data, data + size);
    CProfileData profile;
    if (profile.ReadPayload(payload.data(), payload.size()) == ProfileReadResult::Defaults) {
        return 0;
    }
    std::vector<std::uint8_t> written;
    if (!profile.WritePayload(written)) {
        std::abort();
    }
    CProfileData again;
    if (again.ReadPayload(written.data(), written.size()) != ProfileReadResult::Read || again.Differs(profile)) {
        std::abort();
    }
    return 0;
}
