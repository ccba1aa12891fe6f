#pragma once

// ZIP archive services over zlib and minizip: standard ZIP files with Deflate members and item
// names in UTF-8. An archive handle is either a writer (settings export) or a reader (settings
// import, display and firmware packages); each is closed with the close of its kind, and a
// handle that goes out of scope unclosed is closed then, its result unreported.
//
//   writer: ZipCreate, ZipAddFile for each file, ZipClose
//   reader: UnzipOpen, UnzipCount and UnzipItemInfo or UnzipFindItem, UnzipItem, UnzipClose
//
// Paths are panel paths ("\Temp\Setting.zip"). Item names are written as given (the system uses
// relative paths with backslashes) and matched, when read, with "\" and "/" taken as the same
// separator.

#include "platform/text/WideString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// The results of the operations: Ok (0) or the reason of a failure.
enum class ZipResult : std::uint32_t {
    Ok = 0,
    BadHandle = 0x00000001,     // no handle, or one of the other kind
    BadArgument = 0x00000002,   // an index out of range, an empty name
    CannotOpen = 0x00000003,    // the archive or a file cannot be opened or created
    ReadFailed = 0x00000004,    // reading the archive or a source file failed
    WriteFailed = 0x00000005,   // writing the archive or a target file failed
    Damaged = 0x00000006,       // the archive's structure or an item's data (CRC) is damaged
    NotFound = 0x00000007,      // no item of that name
    SizeMismatch = 0x00000008,  // the buffer does not hold the item's uncompressed size
    UnsafeName = 0x00000009,    // an item name that is absolute, has a drive or a ".." part
    NameTooLong = 0x0000000A,   // a name beyond 518 bytes (writing) or 259 characters (reading)
    Unsupported = 0x0000000B,   // an encrypted item or a method other than Store and Deflate
};

inline constexpr std::uint32_t ZipCode(ZipResult result) { return static_cast<std::uint32_t>(result); }

// File attribute bit of a folder item.
inline constexpr std::uint32_t kZipAttributeFolder = 0x10;

// The information of one item. Times are the panel's file times (100 ns units since 1601-01-01,
// UTC), from the item's stored modification time; the three are equal.
struct ZipEntry {
    int index = -1;
    WString name;  // as stored, at most 259 characters
    std::uint32_t attributes = 0;
    std::uint64_t creationTime = 0;
    std::uint64_t accessTime = 0;
    std::uint64_t writeTime = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
};

class ZipArchive;
struct ZipArchiveCloser {
    void operator()(ZipArchive* archive) const;
};
using ZipHandle = std::unique_ptr<ZipArchive, ZipArchiveCloser>;

// A writer for a new archive at `path` (an existing file is replaced), or null when the file
// cannot be created.
[[nodiscard]] ZipHandle ZipCreate(const WString& path);
// Adds the content of `sourcePath` under `name` (at most 518 bytes in UTF-8), deflated, with
// the source file's modification time.
[[nodiscard]] ZipResult ZipAddFile(ZipArchive* writer, const WString& name, const WString& sourcePath);
// Writes the central directory and closes the file; the handle is gone afterwards.
[[nodiscard]] ZipResult ZipClose(ZipHandle& writer);

// A reader for the archive at `path`, or null when the file is missing or not an archive.
// `baseFolder` (a panel folder ending with a backslash) is where folder items are created.
[[nodiscard]] ZipHandle UnzipOpen(const WString& path, const WString& baseFolder);
// The number of items; 0 for none and for a handle that is not a reader.
[[nodiscard]] int UnzipCount(ZipArchive* reader);
// The information of item `index` (from 0).
[[nodiscard]] ZipResult UnzipItemInfo(ZipArchive* reader, int index, ZipEntry& entry);
// The index and information of the first item named `name` ("\" and "/" alike; without regard
// to case when `ignoreCase`), or NotFound.
[[nodiscard]] ZipResult UnzipFindItem(ZipArchive* reader, WStringView name, bool ignoreCase, int& index,
                                      ZipEntry& entry);
// Extracts item `index` to the file `targetPath`, created or replaced, with the folders its path
// needs. A folder item creates the folder of that name under the base folder instead. Damaged
// data (a CRC that does not match) is an error; the partly written file is then removed.
[[nodiscard]] ZipResult UnzipItem(ZipArchive* reader, int index, const WString& targetPath);
// Extracts item `index` into `buffer`, which must be exactly the item's uncompressed size.
[[nodiscard]] ZipResult UnzipItem(ZipArchive* reader, int index, std::span<std::uint8_t> buffer);
// Closes the archive file; the handle is gone afterwards.
[[nodiscard]] ZipResult UnzipClose(ZipHandle& reader);
// Whether the handle is a reader (close it with UnzipClose) rather than a writer (ZipClose).
[[nodiscard]] bool UnzipIsReader(const ZipArchive* archive);

// A one-line text for an error code.
WString ZipErrorText(ZipResult result);

// Whether an item name is a plain relative path: not empty, not beginning with a separator, no
// drive ("C:"), and no ".." part, with "\" and "/" both taken as separators.
[[nodiscard]] bool IsSafeItemName(WStringView name);
