// Reads arbitrary bytes as a keyed record blob: Attach must refuse every unsound index, and the
// getters of an attached blob must stay inside it.

#include "foundation/files/CKeyBlob.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's size, so that a read past the end is caught.
    const std::vector<std::uint8_t> blob(data, data + size);
    CKeyBlob view;
    if (!view.Attach(blob.data(), blob.size()))
        return 0;
    static const char* const names[] = {"", "A", "AIP", "LE", "UDP", "Version", "Name", "zzzzzzzzzzzzzzzzzzzzzzz"};
    for (const char* name : names) {
        std::int32_t n = 0;
        std::uint32_t u = 0;
        (void)view.GetInt(name, n);
        (void)view.GetUInt(name, u);
        (void)view.GetIntDefault(name, n, 7);
        WString text;
        (void)view.GetTextDefault(name, text, u"x");
        std::uint8_t bytes[64];
        for (std::size_t length : {std::size_t(1), std::size_t(4), std::size_t(16), sizeof(bytes)})
            (void)view.GetBytes(name, bytes, length);
    }
    return 0;
}
