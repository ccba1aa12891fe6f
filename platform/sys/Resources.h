#pragma once

// Resources built into the program: binary files (the Updater's two "VOD" images) that the build
// puts into the executable, found by their type and numeric identifier. A program gets them from
// the CMake function bw_embed_resource (cmake/ProgramRecords.cmake), which generates one source
// file with BW_EMBED_RESOURCE per resource. Every resource adds an entry to the section
// "bw_resources", which the linker gathers into one table.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

struct ResourceEntry {
    const char* type;
    const std::uint8_t* begin;
    const std::uint8_t* end;
    std::uint32_t id;
};

// The bytes of the resource with exactly this type name and identifier; nullopt when the
// program holds none.
std::optional<std::span<const std::uint8_t>> FindResource(std::string_view type, std::uint32_t id);

}  // namespace platform

// Embeds the file `path` (a string literal holding an absolute path without quotes or
// backslashes) under `type` (a string literal) and `id`. `symbol` is a name unique in the
// program.
#define BW_EMBED_RESOURCE(symbol, type, id, path)                                                                      \
    asm(".pushsection .rodata.bw_resource." #symbol ",\"a\",%progbits\n"                                               \
        ".balign 16\n"                                                                                                 \
        ".globl " #symbol "_begin\n"                                                                                   \
        ".hidden " #symbol "_begin\n" #symbol "_begin:\n"                                                              \
        ".incbin \"" path "\"\n"                                                                                       \
        ".globl " #symbol "_end\n"                                                                                     \
        ".hidden " #symbol "_end\n" #symbol "_end:\n"                                                                  \
        ".byte 0\n"                                                                                                    \
        ".popsection\n");                                                                                              \
    extern "C" const std::uint8_t symbol##_begin[];                                                                    \
    extern "C" const std::uint8_t symbol##_end[];                                                                      \
    [[gnu::used, gnu::section("bw_resources")]] const ::platform::ResourceEntry symbol##_entry                         \
    {                                                                                                                  \
        type, symbol##_begin, symbol##_end, id                                                                         \
    }
