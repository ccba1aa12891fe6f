// Feeds arbitrary bytes to the UTF-8 decoder, the code-page conversions and the formatter (as a
// format, both 8-bit and wide). Checks that decoding is stable after one round and that both
// output forms of the formatter agree.

#include "platform/text/Encoding.h"
#include "platform/text/Format.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const WString decoded = Utf8ToWide(bytes);
    if (Utf8ToWide(WideToUtf8(decoded)) != decoded) {
        std::abort();
    }
    if (WideToCp1252(Cp1252ToWide(bytes)) != bytes) {
        std::abort();
    }
    if (WideToCp1252(decoded).size() > decoded.size()) {
        std::abort();
    }

    // Arguments whose every conversion reads the same in both output forms.
    const WString wide = u"d\u00E9f";
    const auto ansi = FormatAnsi(bytes, 65, 66u, wide, "abc", u'x', 3);
    const auto wideOut = Format(Cp1252ToWide(bytes), 65, 66u, wide, "abc", u'x', 3);
    if (ansi.has_value() != wideOut.has_value() || (ansi && Cp1252ToWide(*ansi) != *wideOut)) {
        std::abort();
    }
    return 0;
}
