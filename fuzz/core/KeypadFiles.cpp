// Reads arbitrary bytes as a keypad key file and as a composition file, and types every
// character of the input through the composition.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/texts/CKeyTranslation.h"
#include "core/texts/CKeypadLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    CKeypadLayout layout;
    layout.SetData(bytes);
    for (int i = 0; i < layout.KeyCount(); ++i) {
        const CKeypadKey key = layout.Key(i);
        for (std::uint32_t state : {0u, 2u, 4u, 6u, 8u, 10u}) {
            (void)key.GetCode(state);
            (void)key.IsDisabled(state);
        }
    }
    CKeyTranslation translation;
    translation.SetData(bytes);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        (void)translation.Feed(static_cast<WChar>(data[i] | (data[i + 1] << 8)));
    }
    return 0;
}
