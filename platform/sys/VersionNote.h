#pragma once

// The version record that every program of the system carries: an ELF note written at build
// time, which ReadVersionRecord (VersionRecord.h) reads back from any executable file. A program
// gets it from the CMake function bw_version_note (cmake/ProgramRecords.cmake), which generates one
// source file with BW_VERSION_NOTE.
//
// The note: owner "Brindlewick", type kVersionNoteType, in the allocated note section
// ".note.brindlewick.version". Its descriptor, little-endian, 4-byte aligned:
//   u32 layout (1)
//   u32 product version, most significant word: major << 16 | minor
//   u32 product version, least significant word: build << 16
//   u32, u32 file version, the same two words
//   u16 language, u16 code page (the translation entry, e.g. 0x0409, 0x04B0)
//   string values: name NUL value NUL (UTF-8), repeated, ended by an empty name
//   zero padding to 4 bytes

#include <cstdint>

namespace platform {

inline constexpr char kVersionNoteOwner[] = "Brindlewick";
inline constexpr std::uint32_t kVersionNoteType = 1;
inline constexpr std::uint32_t kVersionNoteLayout = 1;

}  // namespace platform

// Emits the note. major, minor, build, language and codePage are integer literals;
// productVersion is a string literal (the "ProductVersion" string value).
#define BW_VERSION_NOTE(major, minor, build, language, codePage, productVersion)                                       \
    asm(".pushsection .note.brindlewick.version,\"a\",%note\n"                                                         \
        ".balign 4\n"                                                                                                  \
        ".long 12\n"                                                                                                   \
        ".long 2f - 1f\n"                                                                                              \
        ".long 1\n"                                                                                                    \
        ".asciz \"Brindlewick\"\n"                                                                                     \
        "1:\n"                                                                                                         \
        ".long 1\n"                                                                                                    \
        ".long ((" #major ") << 16) | (" #minor ")\n"                                                                  \
        ".long (" #build ") << 16\n"                                                                                   \
        ".long ((" #major ") << 16) | (" #minor ")\n"                                                                  \
        ".long (" #build ") << 16\n"                                                                                   \
        ".short " #language "\n"                                                                                       \
        ".short " #codePage "\n"                                                                                       \
        ".asciz \"ProductVersion\"\n"                                                                                  \
        ".asciz " #productVersion "\n"                                                                                 \
        ".byte 0\n"                                                                                                    \
        ".balign 4\n"                                                                                                  \
        "2:\n"                                                                                                         \
        ".popsection\n")
