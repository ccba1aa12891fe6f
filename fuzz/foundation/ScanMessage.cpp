// Feeds arbitrary bytes to the message parser of both programs and reads every field of every
// message that completes: nothing may be read or written outside the parser's buffer, every
// field is zero-terminated inside it, and the kind string stays within the field limit.

#include "foundation/link/CScanMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Check(const CScanMessage& message)
{
    const std::string kinds = message.KindString();
    if (kinds.size() >= CScanMessage::MaxFields || message.KindsEqual(kinds) == false) {
        std::abort();
    }
    for (std::size_t k = 0; k <= CScanMessage::MaxFields; ++k) {
        const std::string_view field = message.Field(k);
        const char* text = message.FieldText(k);
        if (field.size() != message.FieldLength(k) || std::strlen(text) > field.size()) {
            std::abort();
        }
        volatile std::int32_t number = message.FieldNumber(k);
        (void)number;
        for (const char c : field) {
            volatile char touched = c;
            (void)touched;
        }
    }
}

void Parse(const std::uint8_t* data, std::size_t size, std::size_t capacity)
{
    CScanMessage message(capacity);
    for (std::size_t i = 0; i < size; ++i) {
        if (message.PutByte(data[i])) {
            Check(message);
        }
    }
    // The parser must also start cleanly on the next frame after whatever came before, once a
    // counted text that may still be open (never longer than the buffer) has taken its bytes.
    for (std::size_t i = 0; i < CScanMessage::TextCapacity; ++i) {
        (void)message.PutByte('x');
    }
    const char next[] = "\nPSTATUS:2\r";
    bool complete = false;
    for (const char c : std::string_view(next)) {
        complete = message.PutByte(static_cast<std::uint8_t>(c));
    }
    if (!complete || message.HasError() || message.Name() != "PSTATUS" || message.FieldNumber(1) != 2) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Parse(data, size, CScanMessage::TextCapacity);
    Parse(data, size, CScanMessage::UpdaterTextCapacity);
    return 0;
}
