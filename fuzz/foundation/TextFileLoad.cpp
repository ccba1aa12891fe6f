// Decodes arbitrary bytes as a text file in every encoding of both builds, walks its lines, and
// reads the result as a configuration file with every getter and a value read as written; then
// saves nothing but checks that the configuration text round-trips through its own parser.

#include "foundation/files/CConfigFile.h"
#include "foundation/files/CTextFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

struct Rect {
    std::int32_t left, top, right, bottom;
};

constexpr const char16_t* kKeys[] = {u"", u"UdpHostIp", u"Key", u"Name", u"Creation.User", u"=", u"a"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    for (const ProgramFlavor flavor : {ProgramFlavor::Main, ProgramFlavor::Updater}) {
        for (const TextEncoding forced :
             {TextEncoding::None, TextEncoding::Ansi, TextEncoding::Utf8, TextEncoding::Utf16Le}) {
            TextEncoding used = TextEncoding::None;
            const WString text = CTextFile::Decode(bytes, forced, flavor, used);
            CTextFile file(flavor);
            file.Insert(text);
            (void)file.Seek(0, 0);
            WString line;
            std::size_t lines = 0;
            while (file.ReadLine(line))
                if (++lines > text.size() + 1)
                    std::abort();

            CConfigFile config(flavor);
            config.AddLines(text);
            for (const char16_t* key : kKeys) {
                std::int32_t n = 0;
                Rect rect{};
                char buffer[32];
                (void)config.GetInt(key, n);
                (void)config.GetIntDefault(key, 5);
                (void)config.GetRect(key, rect);
                (void)config.GetMultiByte(key, buffer, sizeof(buffer));
                (void)config.GetTextDefault(key, u"");
            }
            // A value read as written is a piece of one line of the text.
            WString written;
            if (CConfigFile::FindValueAsWritten(text, u"Account.Password", written) &&
                (text.find(written) == WString::npos || written.find(u'\n') != WString::npos))
                std::abort();
            // What a save would write parses back to the same pairs.
            CConfigFile reread(flavor);
            reread.AddLines(config.BuildText());
            if (flavor == ProgramFlavor::Updater && reread.BuildText() != config.BuildText())
                std::abort();
        }
    }
    return 0;
}
