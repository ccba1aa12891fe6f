/*
 * Finds the version note in an ELF file and decodes it into a VersionRecord. The public read
 * functions open a file and hand the descriptor to ReadFromDescriptor, which maps the file and
 * passes its bytes to ParseVersionRecord. That walks the section headers first and the program
 * headers second, gives each note area to ScanNotes, and ScanNotes gives the first matching note
 * to ParseDescriptor. Offsets and sizes taken from the file are checked through Reader before the
 * bytes they point at are used.
 */
#include "platform/sys/VersionRecord.h"

#include "platform/fs/PathResolver.h"
#include "platform/sys/VersionNote.h"
#include "platform/text/Encoding.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::uint32_t kSectionNote = 7;  // SHT_NOTE
constexpr std::uint32_t kSegmentNote = 4;  // PT_NOTE

// Little-endian reads that fail instead of leaving the image.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> image) : m_image(image) {}
    bool Has(std::uint64_t offset, std::uint64_t size) const
    {
        // Subtracting instead of adding keeps a huge offset or size from wrapping around. In an
        // image of 100 bytes, offset 96 with size 8 fails because 8 > 100 - 96.
        return offset <= m_image.size() && size <= m_image.size() - offset;
    }
    // Puts the first byte in the lowest bits, so the bytes 34 12 read as 0x1234. `size` may be at
    // most 8, the width of the result.
    std::optional<std::uint64_t> Read(std::uint64_t offset, unsigned size) const
    {
        if (!Has(offset, size))
            return std::nullopt;
        std::uint64_t value = 0;
        for (unsigned i = 0; i < size; ++i)
            value |= static_cast<std::uint64_t>(m_image[offset + i]) << (8 * i);
        return value;
    }
    // Makes no range check of its own: the caller must have established that the range lies inside
    // the image.
    std::span<const std::uint8_t> Bytes(std::uint64_t offset, std::uint64_t size) const
    {
        return m_image.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    }

private:
    std::span<const std::uint8_t> m_image;
};

// One NUL-terminated UTF-8 text at `pos` of the descriptor, moving past it.
std::optional<WString> TakeText(std::span<const std::uint8_t> desc, std::size_t& pos)
{
    // Without a NUL before the end of the descriptor the text counts as missing and `pos` stays
    // where it was.
    for (std::size_t end = pos; end < desc.size(); ++end) {
        if (desc[end] == 0) {
            WString text = Utf8ToWide(std::string_view(reinterpret_cast<const char*>(desc.data() + pos), end - pos));
            pos = end + 1;
            return text;
        }
    }
    return std::nullopt;
}

std::optional<VersionRecord> ParseDescriptor(std::span<const std::uint8_t> desc)
{
    const Reader reader(desc);
    const auto layout = reader.Read(0, 4);
    // The minimum of 24 bytes covers the fixed fields, so the dereferenced reads below have a
    // value.
    if (!layout || *layout != kVersionNoteLayout || desc.size() < 24)
        return std::nullopt;
    VersionRecord record;
    record.productVersionMs = static_cast<std::uint32_t>(*reader.Read(4, 4));
    record.productVersionLs = static_cast<std::uint32_t>(*reader.Read(8, 4));
    record.fileVersionMs = static_cast<std::uint32_t>(*reader.Read(12, 4));
    record.fileVersionLs = static_cast<std::uint32_t>(*reader.Read(16, 4));
    record.translation.language = static_cast<std::uint16_t>(*reader.Read(20, 2));
    record.translation.codePage = static_cast<std::uint16_t>(*reader.Read(22, 2));
    std::size_t pos = 24;
    // Names and values alternate until an empty name. An empty value is kept, but a descriptor
    // that ends before the empty name is rejected as a whole, including the strings already read.
    for (;;) {
        auto name = TakeText(desc, pos);
        if (!name)
            return std::nullopt;
        if (name->empty())
            return record;
        auto value = TakeText(desc, pos);
        if (!value)
            return std::nullopt;
        record.strings.emplace_back(std::move(*name), std::move(*value));
    }
}

// Looks through one note area for the version note.
std::optional<VersionRecord> ScanNotes(const Reader& reader, std::uint64_t offset, std::uint64_t size,
                                       std::uint64_t alignment)
{
    // Checking the whole area once means that `offset + size` cannot wrap and that a position
    // below `end` lies inside the image.
    if (!reader.Has(offset, size))
        return std::nullopt;
    // Any alignment other than 8, including 0 and 1, is treated as 4.
    const std::uint64_t align = alignment == 8 ? 8 : 4;
    const auto padded = [align](std::uint64_t n) { return (n + align - 1) / align * align; };
    const std::uint64_t end = offset + size;
    std::uint64_t pos = offset;
    while (end - pos >= 12) {
        const std::uint64_t nameSize = *reader.Read(pos, 4);
        const std::uint64_t descSize = *reader.Read(pos + 4, 4);
        const std::uint64_t type = *reader.Read(pos + 8, 4);
        // The descriptor and the next note start at the area's alignment, counted from the
        // start of the note (so in 8-aligned areas the name's padding depends on the header).
        if (nameSize > end - pos - 12)
            return std::nullopt;
        // With the 12-byte owner name, 12 + 12 = 24 is already a multiple of both 4 and 8, so the
        // descriptor starts 24 bytes into the note.
        const std::uint64_t descAt = pos + padded(12 + nameSize);
        if (descAt > end || descSize > end - descAt)
            return std::nullopt;
        const auto name = reader.Bytes(pos + 12, nameSize);
        // The compared size includes the terminating NUL, so a longer owner name with the same
        // beginning does not match. The first match decides for this area: if its descriptor is
        // damaged, later notes here are not tried.
        if (type == kVersionNoteType && nameSize == sizeof kVersionNoteOwner &&
            std::memcmp(name.data(), kVersionNoteOwner, sizeof kVersionNoteOwner) == 0)
            return ParseDescriptor(reader.Bytes(descAt, descSize));
        // A step is at least 12 bytes, so the loop advances, and the check below keeps `pos` from
        // passing `end`, where `end - pos` would wrap.
        const std::uint64_t next = padded(descAt - pos + descSize);
        if (next > end - pos)
            return std::nullopt;
        pos += next;
    }
    return std::nullopt;
}

// Where a header table lies in the file, in the terms of the ELF header; used for sections and for
// segments.
struct Table {
    std::uint64_t offset = 0;
    std::uint64_t entrySize = 0;
    std::uint64_t count = 0;
};

}  // namespace

std::optional<WString> VersionRecord::String(WStringView name) const
{
    // When a name occurs more than once, the first one written wins.
    for (const auto& [key, value] : strings) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

std::optional<VersionRecord> ParseVersionRecord(std::span<const std::uint8_t> image)
{
    const Reader reader(image);
    // 64 bytes is the size of the 64-bit ELF header, so the fixed header reads below succeed for
    // both classes. The size test must come first, since the other tests read the image.
    if (image.size() < 64 ||
        std::memcmp(image.data(),
                    "\x7f"
                    "ELF",
                    4) != 0 ||
        image[5] != 1)
        return std::nullopt;  // only little-endian images
    const bool wide = image[4] == 2;
    if (!wide && image[4] != 1)
        return std::nullopt;
    // Width of the offset, size and alignment fields, which differs between the two classes along
    // with their positions.
    const unsigned word = wide ? 8 : 4;

    Table sections;
    sections.offset = *reader.Read(wide ? 0x28 : 0x20, word);
    sections.entrySize = *reader.Read(wide ? 0x3A : 0x2E, 2);
    sections.count = *reader.Read(wide ? 0x3C : 0x30, 2);
    if (sections.count == 0 && sections.offset != 0) {
        // More sections than the header can count: the real count is the first entry's size.
        sections.count = reader.Read(sections.offset + (wide ? 0x20 : 0x14), word).value_or(0);
    }
    const std::uint64_t minimumSection = wide ? 0x40 : 0x28;
    // Entries may be larger than the known header, since the loop steps by the stated size.
    // Smaller ones skip the section search and leave the segments to be tried.
    if (sections.entrySize >= minimumSection) {
        for (std::uint64_t i = 0; i < sections.count; ++i) {
            const std::uint64_t at = sections.offset + i * sections.entrySize;
            // Also bounds the loop when the count is absurd: the first header that does not fit
            // ends it.
            if (!reader.Has(at, minimumSection))
                break;
            if (*reader.Read(at + 4, 4) != kSectionNote)
                continue;
            const std::uint64_t offset = *reader.Read(at + (wide ? 0x18 : 0x10), word);
            const std::uint64_t size = *reader.Read(at + (wide ? 0x20 : 0x14), word);
            const std::uint64_t align = *reader.Read(at + (wide ? 0x30 : 0x20), word);
            if (auto record = ScanNotes(reader, offset, size, align))
                return record;
        }
    }

    // A file without section headers still has its note segments.
    Table segments;
    // Reached also when sections exist but gave no readable record, so a note may be looked at a
    // second time through its segment.
    segments.offset = *reader.Read(wide ? 0x20 : 0x1C, word);
    segments.entrySize = *reader.Read(wide ? 0x36 : 0x2A, 2);
    segments.count = *reader.Read(wide ? 0x38 : 0x2C, 2);
    const std::uint64_t minimumSegment = wide ? 0x38 : 0x20;
    if (segments.entrySize < minimumSegment)
        return std::nullopt;
    for (std::uint64_t i = 0; i < segments.count; ++i) {
        const std::uint64_t at = segments.offset + i * segments.entrySize;
        if (!reader.Has(at, minimumSegment))
            break;
        if (*reader.Read(at, 4) != kSegmentNote)
            continue;
        const std::uint64_t offset = *reader.Read(at + (wide ? 0x08 : 0x04), word);
        const std::uint64_t size = *reader.Read(at + (wide ? 0x20 : 0x10), word);
        const std::uint64_t align = *reader.Read(at + (wide ? 0x30 : 0x1C), word);
        if (auto record = ScanNotes(reader, offset, size, align))
            return record;
    }
    return std::nullopt;
}

namespace {

// Reads the record of an open file and closes it.
FsResult<VersionRecord> ReadFromDescriptor(int fd)
{
    using Result = FsResult<VersionRecord>;
    // `errno` still holds the reason of the caller's open, so no other call may come before this
    // test.
    if (fd < 0)
        return Result::Failure(Win32ErrorFromErrno(errno));
    // Zeroed so that the directory test below has a defined mode to look at when fstat fails; the
    // result is then kNoVersionRecord.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        ::close(fd);
        return Result::Failure(S_ISDIR(info.st_mode) ? ERROR_ACCESS_DENIED : kNoVersionRecord);
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    // The mapping outlives the descriptor, which can therefore be closed at once, whether or not
    // the mapping succeeded.
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED)
        return Result::Failure(ERROR_READ_FAULT);
    // The record holds its own copies of the strings, so it remains valid after the unmapping.
    auto record = ParseVersionRecord({static_cast<const std::uint8_t*>(mapped), size});
    ::munmap(mapped, size);
    if (!record)
        return Result::Failure(kNoVersionRecord);
    return Result::Success(std::move(*record));
}

}  // namespace

FsResult<VersionRecord> ReadVersionRecordOfHostFile(const std::string& hostPath)
{
    return ReadFromDescriptor(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC));
}

FsResult<VersionRecord> ReadVersionRecord(WStringView panelPath)
{
    auto resolved = ResolveInExistingFolder(panelPath);
    if (!resolved)
        return FsResult<VersionRecord>::Failure(resolved.error);
    // Resolving can succeed for a file that is not there, so existence is tested separately, and
    // before the kind of the entry.
    if (!resolved.value.exists)
        return FsResult<VersionRecord>::Failure(ERROR_FILE_NOT_FOUND);
    if (!resolved.value.IsFile())
        return FsResult<VersionRecord>::Failure(ERROR_ACCESS_DENIED);
    // Opened relative to the resolved folder without following links, so it stays inside the root.
    return ReadFromDescriptor(
        ::openat(resolved.value.parent.Get(), resolved.value.Name().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace platform
