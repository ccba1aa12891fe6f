#include "platform/sys/Resources.h"

// The linker defines these around the section when any resource put entries into it; without
// resources they stay null.
extern "C" {
extern const platform::ResourceEntry __start_bw_resources[] __attribute__((weak));
extern const platform::ResourceEntry __stop_bw_resources[] __attribute__((weak));
}

namespace platform {

std::optional<std::span<const std::uint8_t>> FindResource(std::string_view type, std::uint32_t id)
{
    if (__start_bw_resources == nullptr || __stop_bw_resources == nullptr)
        return std::nullopt;
    for (const ResourceEntry* entry = __start_bw_resources; entry < __stop_bw_resources; ++entry) {
        if (entry->id == id && entry->type != nullptr && type == entry->type)
            return std::span<const std::uint8_t>(entry->begin, static_cast<std::size_t>(entry->end - entry->begin));
    }
    return std::nullopt;
}

}  // namespace platform
